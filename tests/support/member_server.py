#!/usr/bin/env python3
"""Stand-in member search server for tests (Python 3, standard library only).

It speaks the client protocol on its own codec, independent of the C++ one,
so a mistake shared by both halves cannot hide: one framed request per TCP
connection (50-byte NUL-padded decimal length header, then the text and its
NUL), one framed answer, then the connection is closed.

Usage
    member_server.py FIXTURE.json [--port N] [--bind ADDR] [--log FILE]

C++ tests start it through MemberStandIn (tests/support/MemberStandIn.h),
which writes the fixture, reads the port and the log and stops it; people
can talk to it with build/bin/tarvino_client.

It listens on ADDR (default 127.0.0.1) and port N (default 0: a free port),
prints one line "LISTENING <port>" on standard output once it accepts, and
serves until SIGTERM or SIGINT. The fixture file is read again whenever its
modification time changes, so a test may rewrite it (faults included)
between requests; result sets survive a reload.

Fixture JSON (every key optional)
    {
      "version": "3.1.30",            version written in every answer
      "server_type": 1,               CHECK_STATUS / GET_DB_INFO Server_Type
      "server_version": "3.1.30",     CHECK_STATUS Server_Version
      "db_name": "news",              GET_DB_INFO DB_Name
      "db_description": "...",        DB_Description of both
      "user_area_text": "",           GET_DB_INFO User_Area_Text
      "server_id": 0,                 Server_Id written in documents
      "first_set_id": 1,              first result-set number handed out
      "dirty_sets": [3],              set ids CHECK_DIRTY_SET reports dirty
                                      (besides every set made before the
                                      documents last changed: see Loading)
      "service_time": 0,              Service_Time of every answer that has one
      "extended_query": "...",        RETRIEVE Extended_Query (default: Query)
      "schemas": [{
          "schema_name": "news", "alias": "", "volume_dir": "",
          "schema_type": false, "aux_flag": false, "total_document_no": 0,
          "tables": [{"name": "t1", "alias": "", "id": 1, "document_no": 0}],
          "basic_sections": [{"name": "title", "data_type": "", "index_type": "",
                              "default_value": "", "alias": "", "stemming": false,
                              "hanja": false, "stopword": false, "bigram": false}],
          "virtual_sections": [{"name": "v", "alias": "", "original": ["title"],
                                "index_type": "", "stemming": false, ...}],
          "union_sections": [{"name": "u", "alias": "", "sections": ["title"]}],
          "primary_sections": ["id"]
      }],
      "documents": [{
          "id": 1, "table": "t1", "table_id": 1, "weight": 0.5,
          "primary_key": "k1", "sections": {"title": "text", "body": "..."}
      }],
      "faults": {"RETRIEVE": {...}, "*": {...}}
    }
A document's "table_id" defaults to the id of its "table" in the schemas.

Matching. RETRIEVE takes the documents of the requested tables
("_TARVINO_ALL_TABLES_" or no table: all) whose section values contain every
blank-separated word of Query (case-insensitive; an empty query matches all),
in fixture order for Method 0 and by descending weight otherwise, and stores
them as a new result set; RETRIEVE_IN_RESULT filters a stored set the same
way; SORT_BY_SECTION sorts a stored set by the named sections (Sorting_Key_Type
1 numeric, else lower-cased text; Order true descending) into a new set;
BROWSE_ALL_DOCUMENTS stores every document of the requested tables, in
fixture order, as a new set and answers its Set_ID and totals;
GET_BULK_DOCUMENTS_FROM_RESULT answers Counter documents of a set from
Start_Position (0: to the end); GET_DOCUMENTS_WITH_IDS answers the documents
named by Table_Id and Document_Id, in request order (a Set_ID other than 0
must name a stored set, as the member's own part of a distributed set).
Documents carry only the
sections of Section_NameList when it is not empty. An unknown set id is
answered ERROR -60009; an unknown request kind ERROR -1202.

Loading. APPEND_DOCUMENT_ONLY stores each Document (a new id: one above the
highest in use) and answers it; GET_DOCUMENT_ID_WITH_DOCUMENT answers the
documents of the requested tables whose sections equal the request's first
Document's sections (only the schema's primary sections, when it names some
that the request carries); DELETE_DOCUMENT and UPDATE_DOCUMENT remove or
replace the sections of the documents named by Table_Id and Document_Id
(ERROR -60010 for an unknown one); INDEX_BULK_DOCUMENT only answers. Changed
documents survive a fixture reload and are found by RETRIEVE. A change of
the documents, by one of these requests or by a fixture whose "documents"
differ from the last one read, makes CHECK_DIRTY_SET report every set made
before it as dirty, as a member's own changed index would: a distributed
server then searches again instead of serving its stored result.

Faults: "faults" maps a request kind (or "*" for every kind) to switches:
    "error": -2001, "errmsg": "text"   answer ERROR with that code and text
    "close": true                      close the connection without answering
    "delay": 1.5                       wait that many seconds, then answer
    "trickle": 0.2                     send the answer one byte at a time,
                                       that many seconds apart
    "reverse": true                    answer the documents in reverse order
    "drop": 0                          leave out the document at that index
    "version": "3.2.30"                write this version in the answer
    "raw": "text"                      send this text as the answer body
    "total_df": 5000                   report this Total_Df (and Estimated)
    "estimated_total_df": 7000         report this Estimated_Total_Df
    "times": 1                         apply to the first N requests only
The switches of the request kind win over those of "*".

Log (--log): one JSON object per line for every request received, written
and flushed before the answer:
    {"seq": 1, "time": 1700000000.123, "peer": "127.0.0.1",
     "kind": "RETRIEVE", "version": "3.1.30_DTARVINO",
     "request": {"TABLE_NAME": ["t1"], "QUERY": "...", ...},
     "faults": ["delay"]}
"request" holds the Object's fields under their upper-case names: texts
decoded from Base64, numbers as numbers, flags as booleans, records as
objects, list fields as lists. A text that does not parse as a message is
logged with "kind": null and "error": the parser's text.
"""

import argparse
import base64
import json
import os
import signal
import socket
import socketserver
import sys
import threading
import time
import xml.etree.ElementTree as ET

HEADER_SIZE = 50
MAX_BODY = 64 << 20
PROTOCOL_VERSION = "3.1.30"

# ---------------------------------------------------------------- codec ---
# Value kinds of the protocol's elements. A dict value is a nested record;
# a list around a kind marks a field that repeats.
T, I, F, B = "text", "int", "float", "flag"

SECTION = {"SECTION_NAME": T, "SECTION_VALUE": T, "OFFSET_LIST": [I],
           "LENGTH_LIST": [I], "INDEX_TYPE": T, "HANJA": B}
DOCUMENT = {"DOCUMENT_ID": I, "TABLE_ID": I, "SERVER_ID": I, "WEIGHT": F,
            "PRIMARY_KEY": T, "SECTION": [SECTION]}
SYSTEM_SECTION = {"NODE_ID": I, "TITLE": T, "LEVEL": I, "TYPE": T,
                  "PARENT_NODE_ID": I, "LEFT_NODE_ID": I, "RIGHT_NODE_ID": I,
                  "FIRST_CHILD_NODE_ID": I, "ORDER": I, "DATE": T}
XML_NODE = {"SEARCH_FLAG": B, "TABLE_ID": I, "PRIMARY_KEY": T,
            "SECTION": [SECTION], "SYSTEM_SECTION": SYSTEM_SECTION}
FLAGS4 = {"STEMMING": B, "HANJA": B, "STOPWORD": B, "BIGRAM": B}
SCHEMA_INFO = {
    "VOLUME_DIR": T, "SCHEMA_NAME": T, "ALIAS": T, "SCHEMA_TYPE": B,
    "AUX_FLAG": B, "TOTAL_DOCUMENT_NO": I,
    "TABLE_INFO": [{"TABLE_NAME": T, "ALIAS": T, "TABLE_ID": I,
                    "DOCUMENT_NO": I}],
    "BASIC_SECTION": [dict({"SECTION_NAME": T, "DATA_TYPE": T,
                            "INDEX_TYPE": T, "DEFAULT_VALUE": T, "ALIAS": T},
                           **FLAGS4)],
    "VIRTUAL_SECTION": [dict({"VIRTUAL_SECTION_NAME": T, "ALIAS": T,
                              "ORIGINAL_SECTION_NAMELIST": [T],
                              "INDEX_TYPE": T}, **FLAGS4)],
    "UNION_SECTION": [{"UNION_SECTION_NAME": T, "ALIAS": T,
                       "SECTION_NAMELIST": [T]}],
    "PRIMARY_SECTION": [{"PRIMARY_SECTION_NAME": T}],
}
OBJECT = {
    "SCHEMA_INFO": [SCHEMA_INFO], "DOCUMENT": [DOCUMENT],
    "SECTION": [SECTION], "SECTION_NAMELIST": [T], "XMLNODE": [XML_NODE],
    "KNOWLEDGE_DOCUMENT": [{"KNOWLEDGE_DATA": T, "WEIGHT": F}],
    "DISPLAY": [{"SECTION_NAME": T, "HIGHLIGHT_METHOD": I, "START_TAG": T,
                 "END_TAG": T, "SUMMARY_METHOD": I, "SUMMARY_LENGTH": I,
                 "STATEMENT_NO": I, "STATEMENT_LENGTH": I,
                 "QUERY_SECTION_LIST": [T]}],
    "START_POSITION": I, "COUNTER": I, "DIRECTION": I, "PRIMARY_KEY": T,
    "ORDER": B, "SORTING_KEY_TYPE": I, "FLAG": B, "XML_PIVOT_NODE": XML_NODE,
    "MINDF": I, "MAXDF": I, "DELIMITER": T, "TARGET_SECTION": T,
    "SCHEMA_TEXT": T, "USER_AREA_TEXT": T, "TOP_DOCUMENT_NO": I,
    "TABLE_NAME": [T], "SPACE_OPERATOR": I, "QUERY": T, "TERM_EXPANSION": I,
    "REMOVE_CHARS_WORD": I, "THESAURUS_LEVEL": [I], "EXTENDED_QUERY": T,
    "STOPWORD": [SECTION], "TERM": [SECTION], "ESTIMATED_TOTAL_DF": I,
    "INTEGRATE": {"IS_USED": B, "SORTING_KEY_TYPE": I,
                  "SECTION_NAMELIST": [T], "DISPLAYSECTION_NAMELIST": [T],
                  "ORDER": B, "GROUP_TYPE": I, "COUNTER": I},
    "SET_ID": I, "SET_ID_LISTS": [I], "TOTAL_DF": I,
    "DOCUMENT_GROUP": [{"SET_ID": I, "DF_PER_GROUP": I, "GROUP_BY_KEY": T,
                        "ESTIMATED_DF_PER_GROUP": I, "DOCUMENT": [DOCUMENT]}],
    "RETURN_VALUE": [T], "METHOD": I, "SIMILARITY_VALUE": F,
    "SERVICE_TIME": I, "SERVER_TYPE": I, "SERVER_VERSION": T,
    "DB_DESCRIPTION": T, "DB_NAME": T, "ELEMENT_NAME": T,
    "ATTRIBUTE_NAME": T, "SYSTEM_SECTION_NAME": T, "ERRCODE": I,
    "ERRMSG": T, "PLOX_TEXT": T, "GROUP_COUNT": [I],
    "SELECTION_LIST": [T], "JOIN_CONDITION_LIST": [T],
    "SECTION_NAMELIST2": [T], "SECTION_NAMELIST3": [T],
    "GROUPBY_SECTION_NAMELIST": [T], "ORDERBY_SECTION_NAMELIST": [T],
    "ORDERING_TYPELIST": [B], "DISTINCT": B, "QUERY_TYPE": I,
    "RESULT_TABLE_NAME": T, "SEQUENCE_TYPE": I,
    "SEQUENCE_GROUP": [{"TABLE_NAME": T,
                        "SEQUENCE": [{"SEQUENCE_NAME": T,
                                      "SEQUENCE_VALUE": I}]}],
}


def _number(text, kind):
    text = (text or "").strip()
    try:
        return float(text) if kind == F else int(text)
    except ValueError:
        return 0


def decode_value(elem, kind):
    if isinstance(kind, dict):
        return decode_record(elem, kind)
    text = elem.text
    if kind == T:
        return base64.b64decode(text or "").decode("utf-8", "replace")
    if kind == B:
        return text == "TRUE"
    return _number(text, kind)


def decode_record(elem, schema):
    """Reads an element's children by upper-cased name; unknown ones are
    kept under their name as raw text so the log shows them."""
    out = {}
    for child in elem:
        name = child.tag.upper()
        kind = schema.get(name)
        if kind is None:
            out.setdefault("?" + name, []).append(child.text)
        elif isinstance(kind, list):
            out.setdefault(name, []).append(decode_value(child, kind[0]))
        else:
            out[name] = decode_value(child, kind)
    return out


def parse_message(text):
    """Returns (version, process, object dict) of a message text."""
    root = ET.fromstring(text)
    if root.tag.upper() != "MESSAGE":
        raise ValueError("root element is " + root.tag)
    version, process, obj = None, "", {}
    for part in root:
        name = part.tag.upper()
        if name == "HEADER":
            for v in part:
                if v.tag.upper() == "VERSION":
                    version = v.text or ""
        elif name == "BODY":
            for p in part:
                if p.tag.upper() == "PROCESS":
                    process = p.text or ""
                elif p.tag.upper() == "OBJECT":
                    obj.update(decode_record(p, OBJECT))
    return version, process, obj


def atom(name, value):
    """One element in the compact written form."""
    if isinstance(value, bool):
        text = "TRUE" if value else "FALSE"
    elif isinstance(value, float):
        text = "%.8f" % value
    elif isinstance(value, int):
        text = str(value)
    else:
        text = base64.b64encode(str(value).encode("utf-8")).decode("ascii")
    return "<%s>%s</%s>" % (name, text, name)


def section_xml(name, value):
    return ("<Section>" + atom("Section_Name", name) +
            atom("Section_Value", value) + atom("Index_Type", "") +
            atom("Hanja", False) + "</Section>")


def document_xml(doc, server_id, names):
    sections = doc.get("sections", {})
    if names:
        picked = [(n, sections[n]) for n in names if n in sections]
    else:
        picked = list(sections.items())
    return ("<Document>" + atom("Document_Id", int(doc.get("id", 0))) +
            atom("Table_Id", int(doc["table_id"])) +
            atom("Server_Id", int(server_id)) +
            atom("Weight", float(doc.get("weight", 0.0))) +
            atom("Primary_Key", doc.get("primary_key", "")) +
            "".join(section_xml(n, v) for n, v in picked) + "</Document>")


def flags4(s):
    return "".join(atom(n, bool(s.get(k, False))) for n, k in (
        ("Stemming", "stemming"), ("Hanja", "hanja"),
        ("Stopword", "stopword"), ("Bigram", "bigram")))


def schema_xml(s):
    out = ["<Schema_Info>", atom("Volume_Dir", s.get("volume_dir", "")),
           atom("Schema_Name", s.get("schema_name", "")),
           atom("Alias", s.get("alias", "")),
           atom("Schema_Type", bool(s.get("schema_type", False))),
           atom("Aux_Flag", bool(s.get("aux_flag", False))),
           atom("Total_Document_No", int(s.get("total_document_no", 0)))]
    for t in s.get("tables", []):
        out.append("<Table_Info>" + atom("Table_Name", t.get("name", "")) +
                   atom("Alias", t.get("alias", "")) +
                   atom("Table_Id", int(t.get("id", 0))) +
                   atom("Document_No", int(t.get("document_no", 0))) +
                   "</Table_Info>")
    for b in s.get("basic_sections", []):
        out.append("<Basic_Section>" + atom("Section_Name", b.get("name", "")) +
                   atom("Data_Type", b.get("data_type", "")) +
                   atom("Index_Type", b.get("index_type", "")) +
                   atom("Default_Value", b.get("default_value", "")) +
                   atom("Alias", b.get("alias", "")) + flags4(b) +
                   "</Basic_Section>")
    for v in s.get("virtual_sections", []):
        out.append("<Virtual_Section>" +
                   atom("Virtual_Section_Name", v.get("name", "")) +
                   atom("Alias", v.get("alias", "")) +
                   "".join(atom("Original_Section_NameList", o)
                           for o in v.get("original", [])) +
                   atom("Index_Type", v.get("index_type", "")) + flags4(v) +
                   "</Virtual_Section>")
    for u in s.get("union_sections", []):
        out.append("<Union_Section>" +
                   atom("Union_Section_Name", u.get("name", "")) +
                   atom("Alias", u.get("alias", "")) +
                   "".join(atom("Section_NameList", n)
                           for n in u.get("sections", [])) +
                   "</Union_Section>")
    for p in s.get("primary_sections", []):
        out.append("<Primary_Section>" + atom("Primary_Section_Name", p) +
                   "</Primary_Section>")
    out.append("</Schema_Info>")
    return "".join(out)


def message_xml(version, process, body):
    return ("<Message><Header><Version>" + version +
            "</Version></Header><Body><Process>" + process +
            "</Process><Object>" + body + "</Object></Body></Message>")


# -------------------------------------------------------------- serving ---
class SetError(Exception):
    pass


class DocumentError(Exception):
    pass


class Member:
    def __init__(self, fixture_path, log_path):
        self.fixture_path = fixture_path
        self.fixture_mtime = None
        self.fixture = {}
        self.lock = threading.Lock()
        self.sets = {}
        self.next_set = None
        self.seq = 0
        self.fault_uses = {}
        # Documents changed by requests, replayed over every fixture reload.
        self.changes = []
        # Counts the changes of the documents; each set keeps the count it
        # was made under, so CHECK_DIRTY_SET can tell it was made before one.
        self.generation = 0
        self.set_generation = {}
        self.fixture_documents = None
        self.last_id = None
        self.log = open(log_path, "a", encoding="utf-8") if log_path else None
        self.reload()

    def reload(self):
        st = os.stat(self.fixture_path)
        mtime = (st.st_ino, st.st_mtime_ns, st.st_size)
        if mtime == self.fixture_mtime:
            return
        with open(self.fixture_path, encoding="utf-8") as f:
            fixture = json.load(f)
        documents = json.dumps(fixture.get("documents", []), sort_keys=True)
        if self.fixture_documents not in (None, documents):
            self.generation += 1
        self.fixture_documents = documents
        table_ids = {}
        for s in fixture.get("schemas", []):
            for t in s.get("tables", []):
                table_ids[t.get("name")] = int(t.get("id", 0))
        for d in fixture.get("documents", []):
            d.setdefault("table_id", table_ids.get(d.get("table"), 0))
        fixture.setdefault("documents", [])
        self.fixture, self.fixture_mtime = fixture, mtime
        self.last_id = None
        for change in self.changes:
            change()
        if self.next_set is None:
            self.next_set = int(fixture.get("first_set_id", 1))
        self.fault_uses = {}

    def faults_for(self, kind):
        """The switches in force for one request of this kind; counts it."""
        table = self.fixture.get("faults", {})
        merged = dict(table.get("*", {}))
        merged.update(table.get(kind, {}))
        times = merged.pop("times", None)
        if times is not None:
            used = self.fault_uses.get(kind, 0)
            self.fault_uses[kind] = used + 1
            if used >= int(times):
                return {}
        return merged

    def write_log(self, entry):
        if self.log:
            self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
            self.log.flush()

    def new_set(self, doc_indices):
        sid = self.next_set
        self.next_set += 1
        self.sets[sid] = list(doc_indices)
        self.set_generation[sid] = self.generation
        return sid

    def stored(self, sid):
        if sid not in self.sets:
            raise SetError()
        return self.sets[sid]

    # Each handler returns the answer's Object text.
    def matches(self, idx, words):
        doc = self.fixture["documents"][idx]
        values = " ".join(doc.get("sections", {}).values()).lower()
        return all(w in values for w in words)

    def ranked(self, indices, method):
        if method == 0:
            return sorted(indices)
        docs = self.fixture["documents"]
        return sorted(indices, key=lambda i: -float(docs[i].get("weight", 0)))

    def totals(self, count, faults):
        total = int(faults.get("total_df", count))
        est = int(faults.get("estimated_total_df", total))
        return atom("Total_Df", total) + atom("Estimated_Total_Df", est)

    def set_answer(self, hits, faults):
        """Stores hits as a new set; its Set_ID and totals."""
        return atom("Set_ID", self.new_set(hits)) + self.totals(len(hits), faults)

    def do_retrieve(self, req, faults):
        docs = self.fixture.get("documents", [])
        tables = req.get("TABLE_NAME", [])
        every = not tables or "_TARVINO_ALL_TABLES_" in tables
        words = (req.get("QUERY") or "").lower().split()
        hits = [i for i, d in enumerate(docs)
                if (every or d.get("table") in tables)
                and self.matches(i, words)]
        hits = self.ranked(hits, req.get("METHOD", 0))
        sid = self.new_set(hits)
        out = atom("Set_ID", sid) + self.totals(len(hits), faults)
        out += atom("Extended_Query",
                    self.fixture.get("extended_query", req.get("QUERY", "")))
        if req.get("INTEGRATE", {}).get("IS_USED"):
            out += ("<Document_Group>" + atom("Set_Id", sid) +
                    atom("Df_Per_Group", len(hits)) +
                    atom("Group_By_Key", "") +
                    atom("Estimated_Df_Per_Group", len(hits)) +
                    self.documents_xml(hits, [], faults) + "</Document_Group>")
        return out

    def do_browse(self, req, faults):
        tables = req.get("TABLE_NAME", [])
        docs = self.fixture.get("documents", [])
        return self.set_answer(
            [i for i, d in enumerate(docs) if d.get("table") in tables], faults)

    def do_retrieve_in_result(self, req, faults):
        source = self.stored(req.get("SET_ID", 0))
        words = (req.get("QUERY") or "").lower().split()
        return self.set_answer([i for i in source if self.matches(i, words)],
                               faults)

    def do_sort(self, req, faults):
        source = self.stored(req.get("SET_ID", 0))
        names = req.get("SECTION_NAMELIST", [])
        numeric = req.get("SORTING_KEY_TYPE", 0) == 1
        docs = self.fixture["documents"]

        def key(i):
            values = docs[i].get("sections", {})
            if numeric:
                return [_number(values.get(n, ""), F) for n in names]
            return [values.get(n, "").lower() for n in names]
        return self.set_answer(
            sorted(source, key=key, reverse=bool(req.get("ORDER"))), faults)

    def documents_xml(self, indices, names, faults):
        indices = list(indices)
        if faults.get("reverse"):
            indices.reverse()
        if "drop" in faults and 0 <= int(faults["drop"]) < len(indices):
            del indices[int(faults["drop"])]
        docs = self.fixture["documents"]
        sid = self.fixture.get("server_id", 0)
        return "".join(document_xml(docs[i], sid, names) for i in indices)

    def do_bulk(self, req, faults):
        sid = req.get("SET_ID", 0)
        hits = self.stored(sid)
        start = req.get("START_POSITION", 0)
        count = req.get("COUNTER", 0)
        page = hits[start:start + count] if count else hits[start:]
        return (atom("Set_ID", sid) +
                self.documents_xml(page, req.get("SECTION_NAMELIST", []),
                                   faults) + atom("Service_Time", 0))

    def do_with_ids(self, req, faults):
        if req.get("SET_ID", 0):
            self.stored(req["SET_ID"])
        docs = self.fixture.get("documents", [])
        wanted = []
        for d in req.get("DOCUMENT", []):
            for i, doc in enumerate(docs):
                if (int(doc.get("id", 0)) == d.get("DOCUMENT_ID") and
                        int(doc["table_id"]) == d.get("TABLE_ID")):
                    wanted.append(i)
                    break
        return (atom("Set_ID", req.get("SET_ID", 0)) +
                self.documents_xml(wanted, req.get("SECTION_NAMELIST", []),
                                   faults))

    def do_dirty(self, req, faults):
        sid = req.get("SET_ID", 0)
        changed = self.set_generation.get(sid, self.generation) < self.generation
        return atom("Flag", changed or sid in self.fixture.get("dirty_sets", []))

    def do_status(self, req, faults):
        f = self.fixture
        return (atom("Flag", True) + atom("Server_Type", f.get("server_type", 1)) +
                atom("Server_Version", f.get("server_version", PROTOCOL_VERSION)) +
                atom("DB_Description", f.get("db_description", "")))

    def do_db_info(self, req, faults):
        f = self.fixture
        return ("".join(schema_xml(s) for s in f.get("schemas", [])) +
                atom("Server_Type", f.get("server_type", 1)) +
                atom("User_Area_Text", f.get("user_area_text", "")) +
                atom("DB_Name", f.get("db_name", "")) +
                atom("DB_Description", f.get("db_description", "")))

    # ---- documents sent by a loader: kept, and found by later searches ---
    def table_name_of(self, table_id):
        for s in self.fixture.get("schemas", []):
            for t in s.get("tables", []):
                if int(t.get("id", 0)) == table_id:
                    return t.get("name")
        return None

    def find_document(self, table_id, doc_id):
        for i, d in enumerate(self.fixture["documents"]):
            if int(d["table_id"]) == table_id and int(d.get("id", 0)) == doc_id:
                return i
        raise DocumentError()

    def next_document_id(self):
        # Kept, so loading many documents does not rescan them all each time.
        if self.last_id is None:
            self.last_id = max([int(x.get("id", 0))
                                for x in self.fixture["documents"]] + [0])
        self.last_id += 1
        return self.last_id

    def record_change(self, change):
        self.changes.append(change)
        self.generation += 1
        change()

    def do_append(self, req, faults):
        out = ""
        for d in req.get("DOCUMENT", []):
            table_id = d.get("TABLE_ID", 0)
            stored = {"id": self.next_document_id(),
                      "table": self.table_name_of(table_id),
                      "table_id": table_id,
                      "sections": {x.get("SECTION_NAME", ""): x.get("SECTION_VALUE", "")
                                   for x in d.get("SECTION", [])}}
            self.record_change(
                lambda doc=stored: self.fixture["documents"].append(dict(doc)))
            out += document_xml(stored, self.fixture.get("server_id", 0), [])
        return out

    def do_lookup(self, req, faults):
        """The stored documents of the tables whose sections hold the
        request's values: its primary sections when the table's schema
        names some and the request carries them, else all its sections."""
        tables = req.get("TABLE_NAME", [])
        every = not tables or "_TARVINO_ALL_TABLES_" in tables
        wanted = {}
        for d in req.get("DOCUMENT", [])[:1]:
            wanted = {x.get("SECTION_NAME", ""): x.get("SECTION_VALUE", "")
                      for x in d.get("SECTION", [])}
        keys = set()
        for s in self.fixture.get("schemas", []):
            if every or any(t.get("name") in tables for t in s.get("tables", [])):
                keys.update(k for k in s.get("primary_sections", []) if k in wanted)
        if keys:
            wanted = {k: wanted[k] for k in keys}
        hits = [i for i, d in enumerate(self.fixture["documents"])
                if (every or d.get("table") in tables) and
                all(d.get("sections", {}).get(k) == v for k, v in wanted.items())]
        return self.documents_xml(hits, [], faults)

    def do_delete(self, req, faults):
        for d in req.get("DOCUMENT", []):
            i = self.find_document(d.get("TABLE_ID", 0), d.get("DOCUMENT_ID", 0))
            key = self.fixture["documents"][i]

            def drop(tid=int(key["table_id"]), did=int(key.get("id", 0))):
                self.fixture["documents"][:] = [
                    x for x in self.fixture["documents"]
                    if (int(x["table_id"]), int(x.get("id", 0))) != (tid, did)]
            self.record_change(drop)
        return ""

    def do_update(self, req, faults):
        out = ""
        for d in req.get("DOCUMENT", []):
            tid, did = d.get("TABLE_ID", 0), d.get("DOCUMENT_ID", 0)
            i = self.find_document(tid, did)
            sections = {x.get("SECTION_NAME", ""): x.get("SECTION_VALUE", "")
                        for x in d.get("SECTION", [])}

            def replace(tid=tid, did=did, sections=sections):
                for x in self.fixture["documents"]:
                    if (int(x["table_id"]), int(x.get("id", 0))) == (tid, did):
                        x["sections"] = dict(sections)
            self.record_change(replace)
            out += document_xml(self.fixture["documents"][i],
                                self.fixture.get("server_id", 0), [])
        return out

    def do_index_bulk(self, req, faults):
        return ""

    HANDLERS = {
        "CHECK_STATUS": (do_status, True),
        "GET_DB_INFO": (do_db_info, True),
        "RETRIEVE": (do_retrieve, True),
        "RETRIEVE_IN_RESULT": (do_retrieve_in_result, True),
        "SORT_BY_SECTION": (do_sort, True),
        "BROWSE_ALL_DOCUMENTS": (do_browse, True),
        "GET_BULK_DOCUMENTS_FROM_RESULT": (do_bulk, False),
        "GET_DOCUMENTS_WITH_IDS": (do_with_ids, True),
        "CHECK_DIRTY_SET": (do_dirty, False),
        "APPEND_DOCUMENT_ONLY": (do_append, True),
        "GET_DOCUMENT_ID_WITH_DOCUMENT": (do_lookup, True),
        "DELETE_DOCUMENT": (do_delete, True),
        "UPDATE_DOCUMENT": (do_update, True),
        "INDEX_BULK_DOCUMENT": (do_index_bulk, True),
    }

    def answer(self, text, peer):
        """Returns ((delay seconds, seconds between the answer's bytes),
        answer text or None to close)."""
        with self.lock:
            self.reload()
            self.seq += 1
            entry = {"seq": self.seq, "time": time.time(), "peer": peer}
            try:
                version, kind, req = parse_message(text)
            except (ET.ParseError, ValueError) as e:
                entry.update(kind=None, error=str(e))
                self.write_log(entry)
                return (0, 0), None
            faults = self.faults_for(kind)
            entry.update(kind=kind, version=version, request=req,
                         faults=sorted(faults))
            self.write_log(entry)
            delay = (float(faults.get("delay", 0)),
                     float(faults.get("trickle", 0)))
            if faults.get("close"):
                return delay, None
            if "raw" in faults:
                return delay, faults["raw"]
            out_version = faults.get("version",
                                     self.fixture.get("version", PROTOCOL_VERSION))
            if "error" in faults:
                return delay, self.error(out_version, faults["error"],
                                         faults.get("errmsg", "stand-in error"))
            handler = self.HANDLERS.get(kind)
            if handler is None:
                return delay, self.error(out_version, -1202,
                                         "Unknown request " + kind)
            try:
                body = handler[0](self, req, faults)
            except SetError:
                return delay, self.error(out_version, -60009,
                                         "No such result set")
            except DocumentError:
                return delay, self.error(out_version, -60010,
                                         "No such document")
            # Most answers end with the time they took; the bulk answer
            # carries it itself and CHECK_DIRTY_SET has none.
            if handler[1]:
                body += atom("Service_Time",
                             int(self.fixture.get("service_time", 0)))
            return delay, message_xml(out_version, kind + "_RESPONSE", body)

    @staticmethod
    def error(version, code, text):
        return message_xml(version, "ERROR",
                           atom("Errcode", int(code)) + atom("Errmsg", text))


def recv_exact(sock, n):
    data = bytearray()
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            break
        data += chunk
    return bytes(data)


def read_frame(sock):
    header = recv_exact(sock, HEADER_SIZE)
    digits = header.split(b"\0", 1)[0]
    if not digits.isdigit() or not 0 < int(digits) <= MAX_BODY:
        return None
    body = recv_exact(sock, int(digits))
    return body.split(b"\0", 1)[0].decode("utf-8", "replace")


def frame_bytes(text):
    body = text.encode("utf-8") + b"\0"
    return str(len(body)).encode("ascii").ljust(HEADER_SIZE, b"\0") + body


def write_frame(sock, text):
    sock.sendall(frame_bytes(text))


def trickle_frame(sock, text, seconds):
    """A slow peer: one byte, then a pause, until the frame is out or the
    reader has gone."""
    for i, byte in enumerate(frame_bytes(text)):
        if i:
            time.sleep(seconds)
        sock.sendall(bytes([byte]))


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.settimeout(30)
        try:
            text = read_frame(sock)
        except OSError:
            return
        if text is None:
            return
        (delay, trickle), reply = self.server.member.answer(
            text, self.client_address[0])
        if delay:
            time.sleep(delay)
        if reply is not None:
            try:
                if trickle:
                    trickle_frame(sock, reply, trickle)
                else:
                    write_frame(sock, reply)
            except OSError:
                pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 128


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("fixture")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--log")
    args = ap.parse_args()
    server = Server((args.bind, args.port), Handler)
    server.member = Member(args.fixture, args.log)

    def stop(signo, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print("LISTENING %d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.1)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
