/*
 * Decides which fields of a parameter record go into the Object of each request and answer, and in
 * what order. Rows are kept as readable name lists, then resolved once, on the first lookup, into
 * writer functions taken from the form of the whole record, and stored under the process name.
 * Writing follows the row found for that name. Reading ignores the rows and accepts any field of
 * the form, whatever the process. The lists of names and kinds handed to callers come from the
 * same tables, so they cannot drift from what is written.
 */
#include "common/RequestVocabulary.h"

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <unordered_map>

#include "common/RecordForms.h"

using namespace recordforms;

namespace {

using R = Cparameter_t;
using WriteFn = void (*)(std::string& out, std::string_view name, const R& record);

// Every field of the record as it travels in Object: written under this
// spelling, read under its upper-case form. The read-only names are
// accepted from peers but written by no row.
const RecordForm<R>& ParameterForm() {
  // The flags are nameInLine, strictNodes and stopOnNested. An unknown element is printed with its
  // name and skipped, while any node that is not an element, even blank text, ends the reading
  // with 1. A nested schema that stopped early does not stop the parameters: it is appended to
  // SCHEMA_INFO with the children it had read.
  static const RecordForm<R> form{"processParameterError", true, true, false, {
      Child<&R::SCHEMA_INFO>("Schema_Info"),
      Child<&R::DOCUMENT>("Document"),
      Child<&R::SECTION>("SECTION"),
      Child<&R::SECTION_NAMELIST>("Section_NameList"),
      Child<&R::XMLNODE>("XMLNode"),
      Child<&R::KNOWLEDGE_DOCUMENT>("Knowledge_Document"),
      Child<&R::DISPLAY>("Display"),
      Child<&R::START_POSITION>("Start_Position"),
      Child<&R::COUNTER>("Counter"),
      Child<&R::DIRECTION>("Direction"),
      Child<&R::PRIMARY_KEY>("Primary_Key"),
      Child<&R::ORDER>("Order"),
      Child<&R::SORTING_KEY_TYPE>("Sorting_Key_Type"),
      Child<&R::FLAG>("Flag"),
      Child<&R::XML_PIVOT_NODE>("XML_Pivot_Node"),
      Child<&R::MINDF>("MinDF"),
      Child<&R::MAXDF>("MaxDF"),
      Child<&R::DELIMITER>("delimiter"),
      Child<&R::TARGET_SECTION>("Target_Section"),
      Child<&R::SCHEMA_TEXT>("SCHEMA_TEXT"),
      Child<&R::USER_AREA_TEXT>("User_Area_Text"),
      Child<&R::TOP_DOCUMENT_NO>("Top_Document_No"),
      Child<&R::TABLE_NAME>("Table_Name"),
      Child<&R::SPACE_OPERATOR>("Space_Operator"),
      Child<&R::QUERY>("Query"),
      Child<&R::TERM_EXPANSION>("Term_Expansion"),
      Child<&R::REMOVE_CHARS_WORD>("Remove_Chars_Word"),
      Child<&R::THESAURUS_LEVEL>("Thesaurus_Level"),
      Child<&R::EXTENDED_QUERY>("Extended_Query"),
      Child<&R::STOPWORD>("Stopword"),
      Child<&R::TERM>("Term"),
      Child<&R::ESTIMATED_TOTAL_DF>("Estimated_Total_Df"),
      Child<&R::INTEGRATE>("Integrate"),
      Child<&R::SET_ID>("Set_ID"),
      Child<&R::SET_ID_LISTS>("Set_ID_Lists"),
      Child<&R::TOTAL_DF>("Total_Df"),
      Child<&R::DOCUMENT_GROUP>("Document_Group"),
      Child<&R::RETURN_VALUE>("Return_Value"),
      Child<&R::METHOD>("Method"),
      Child<&R::SIMILARITY_VALUE>("Similarity_Value"),
      Child<&R::SERVICE_TIME>("Service_Time"),
      Child<&R::SERVER_TYPE>("Server_Type"),
      Child<&R::SERVER_VERSION>("Server_Version"),
      Child<&R::DB_DESCRIPTION>("DB_Description"),
      Child<&R::DB_NAME>("DB_Name"),
      Child<&R::ELEMENT_NAME>("Element_Name"),
      Child<&R::ATTRIBUTE_NAME>("Attribute_Name"),
      Child<&R::SYSTEM_SECTION_NAME>("System_Section_Name"),
      Child<&R::ERRCODE>("Errcode"),
      Child<&R::ERRMSG>("Errmsg"),
      Child<&R::PLOX_TEXT>("PLOX_text"),
      Child<&R::GROUP_COUNT>("Group_Count"),
      Child<&R::SELECTION_LIST>("SELECTION_LIST"),
      Child<&R::JOIN_CONDITION_LIST>("JOIN_CONDITION_LIST"),
      Child<&R::SECTION_NAMELIST2>("SECTION_NAMELIST2"),
      Child<&R::SECTION_NAMELIST3>("SECTION_NAMELIST3"),
      Child<&R::GROUPBY_SECTION_NAMELIST>("GROUPBY_SECTION_NAMELIST"),
      Child<&R::ORDERBY_SECTION_NAMELIST>("ORDERBY_SECTION_NAMELIST"),
      Child<&R::ORDERING_TYPELIST>("ORDERING_TYPELIST"),
      Child<&R::DISTINCT>("Distinct"),
      Child<&R::QUERY_TYPE>("Query_Type"),
      Child<&R::RESULT_TABLE_NAME>("Result_Table_Name"),
      Child<&R::SEQUENCE_TYPE>("Sequence_Type"),
      Child<&R::SEQUENCE_GROUP>("Sequence_Group"),
  }};
  return form;
}

// One element of a row: the field whose spelling matches `name`, written
// under `name`, or a writer of its own for the rows that send less than the
// whole list.
struct Element {
  // Leaves write null, which tells Resolve to look the field up by name. The constructor has to
  // stay implicit, or the bare strings in the rows would not convert.
  Element(const char* n) : name(n) {}  // NOLINT: rows read as plain names
  // With a writer given, the name is only the tag to write and is not looked up in the form.
  Element(const char* n, WriteFn w) : name(n), write(w) {}
  const char* name;
  WriteFn write = nullptr;
};

// Writes one Document element even when the record holds several, and none for an empty list, so
// the front() call never meets an empty vector. The form's own writer would send every entry.
void FirstDocument(std::string& out, std::string_view name, const R& p) {
  if (!p.DOCUMENT.empty()) WriteValue(out, name, p.DOCUMENT.front());
}

// For any other QUERY_TYPE, or without a schema, the element is left out entirely rather than sent
// empty.
void FirstSchemaOfQueryType4(std::string& out, std::string_view name, const R& p) {
  if (p.QUERY_TYPE == 4 && !p.SCHEMA_INFO.empty())
    WriteValue(out, name, p.SCHEMA_INFO.front());
}

// Filled by position in the table below: kind, request, answer, then the two flags. A flag set to
// false means that no row is stored, which differs from an empty list: an empty row is found and
// writes nothing, a missing one makes WriteObjectElements return 1.
struct Kind {
  const char* kind;
  std::vector<Element> request;
  std::vector<Element> answer;
  bool answerKnown = true;  // PROCESS_MAP's answer has no row of its own
  bool requestKnown = true;
};

// This and the lists below are shared by several kinds, so an edit changes all of them; this one
// serves both the plain and the bulk fetch. They are set up with this file's globals and copied
// when Kinds() first runs, so nothing here should be called from another file's static
// initializers.
const std::vector<Element> kDocumentsFromResult = {
    "Display", "Set_ID", "Flag", "Start_Position", "Counter", "Section_NameList"};
// Answer of five kinds: the two fetches from a result, the fetches by ids and by primary key, and
// GET_DOCUMENT_ID_WITH_DOCUMENT.
const std::vector<Element> kDocumentsAnswer = {"Set_ID", "Document", "Service_Time"};
const std::vector<Element> kSetAnswer = {"Set_ID", "Total_Df", "Estimated_Total_Df",
                                         "Service_Time"};
// Used where an answer carries nodes without a Set_ID. GET_XML_NODES_FROM_RESULT and
// GET_XML_NODES_WITH_IDS send the Set_ID as well and so spell out their own rows.
const std::vector<Element> kNodesAnswer = {"XMLNode", "Service_Time"};
const std::vector<Element> kGroupsAnswer = {"Total_Df", "Estimated_Total_Df",
                                            "Document_Group", "Service_Time"};
const std::vector<Element> kServiceTime = {"Service_Time"};
const std::vector<Element> kKeywordAnswer = {"Return_Value", "Service_Time"};

// Request and answer elements of every kind, in the order they travel. A
// list field writes one element per entry; every other field exactly once.
const std::vector<Kind>& Kinds() {
  // The spelling in a row is the tag that is sent, and only its letters have to match a field, not
  // their case. GET_SET_INFO therefore sends <Set_Id> while RETRIEVE_IN_RESULT sends <Set_ID>,
  // both from the SET_ID member. Tidying the case here would change the XML on the wire.
  static const std::vector<Kind> kinds = {
      {"CHECK_STATUS", {},
       {"Flag", "Server_Type", "Server_Version", "DB_Description", "Service_Time"}},
      {"CHECK_DIRTY_SET", {"Set_ID"}, {"Flag"}},
      {"GET_DB_INFO", {"Flag"},
       {"Schema_Info", "Server_Type", "User_Area_Text", "DB_Name", "DB_Description",
        "Service_Time"}},
      {"GET_META_INFO_QUERY", {"Set_Id"},
       {"Query", "Extended_Query", "Stopword", "Term", "Table_Name", "Space_Operator",
        "Method", "Service_Time"}},
      {"GET_SET_INFO", {"Set_Id"},
       {"Query", "Extended_Query", "Stopword", "Term", "Table_Name", "Space_Operator",
        "Method", "Total_Df", "Estimated_Total_Df", "Service_Time"}},
      {"RETRIEVE",
       {"Table_Name", "Space_Operator", "Method", "Query", "Term_Expansion",
        "Thesaurus_Level", "Remove_Chars_Word", "Order", "Integrate", "Display"},
       {"Set_ID", "Total_Df", "Estimated_Total_Df", "Extended_Query", "Document_Group",
        "Service_Time"}},
      {"RETRIEVE_SIMILAR_DOCUMENTS",
       {"Query", "Method", "Table_Name", "Section_NameList", "Similarity_Value", "Set_ID"},
       kSetAnswer},
      {"RETRIEVE_IN_RESULT",
       {"Set_ID", "Query", "Method", "Thesaurus_Level", "Integrate"},
       {"Set_ID", "Total_Df", "Estimated_Total_Df", "Document_Group", "Service_Time"}},
      {"GET_DOCUMENTS_FROM_RESULT", kDocumentsFromResult, kDocumentsAnswer},
      {"GET_BULK_DOCUMENTS_FROM_RESULT", kDocumentsFromResult, kDocumentsAnswer},
      {"GET_XML_NODES_FROM_RESULT",
       {"Display", "Set_ID", "Start_Position", "Counter", "Flag", "Element_Name",
        "Attribute_Name", "System_Section_Name", "Section_NameList"},
       {"Set_ID", "XMLNode", "Service_Time"}},
      {"GET_DOCUMENTS_WITH_IDS",
       {"Display", "Set_ID", "Flag", "Document", "Section_NameList"}, kDocumentsAnswer},
      {"GET_XML_NODES_WITH_IDS",
       {"Display", "Set_ID", "Flag", "Element_Name", "Attribute_Name",
        "System_Section_Name", "XMLNode", "Section_NameList"},
       {"Set_ID", "XMLNode", "Service_Time"}},
      {"GET_XML_TREE",
       {"Element_Name", "Attribute_Name", "System_Section_Name", "XML_Pivot_Node"},
       kNodesAnswer},
      {"GET_DOCUMENTS_WITH_PRIMARY_KEY",
       {"Direction", "Primary_Key", "Counter", "Table_Name", "Section_NameList"},
       kDocumentsAnswer},
      {"GET_DOCUMENT_ID_WITH_DOCUMENT",
       {{"Document", &FirstDocument}, "Table_Name"}, kDocumentsAnswer},
      {"SORT_BY_SECTION", {"Set_ID", "Section_NameList", "Order", "Sorting_Key_Type"},
       kSetAnswer},
      {"BROWSE_ALL_DOCUMENTS", {"Table_Name", "Order"}, kSetAnswer},
      {"CALCULATE", {"Query", "Table_Name", "Section_NameList"}, kKeywordAnswer},
      {"APPEND_DOCUMENT", {"Document"}, {"Document", "Service_Time"}},
      {"APPEND_DOCUMENT_ONLY", {"Document"}, {"Document", "Service_Time"}},
      {"INDEX_BULK_DOCUMENT", {"Table_Name", "Counter"}, kServiceTime},
      {"APPEND_XML_NODE", {"XMLNode", "XML_Pivot_Node", "Direction"}, kNodesAnswer},
      {"UPDATE_DOCUMENT", {"Document"}, {"Document", "Service_Time"}},
      {"UPDATE_XML_NODE", {"XMLNode"}, kNodesAnswer},
      {"DELETE_DOCUMENT", {"Document"}, kServiceTime},
      {"DELETE_XML_NODE", {"XMLNode"}, {"Total_Df", "Service_Time"}},
      {"MOVE_XML_NODE", {"XMLNode", "XML_Pivot_Node", "Direction"}, kServiceTime},
      {"REPRODUCE_XML_NODE",
       {"XMLNode", "Element_Name", "Attribute_Name", "System_Section_Name", "Method"},
       kNodesAnswer},
      {"GET_XML_NODES_INFO",
       {"Display", "Set_ID", "Direction", "XML_Pivot_Node", "Counter", "Flag",
        "Element_Name", "Attribute_Name", "System_Section_Name", "Section_NameList"},
       kNodesAnswer},
      {"RETRIEVE_DOCUMENTS_WITH_FOREIGN_KEY",
       {"Document", "Section_NameList", "Table_Name", "Target_Section", "Order"},
       {"Set_ID", "Total_Df", "Service_Time"}},
      {"GET_CATEGORY",
       {"Table_Name", "Section_NameList", "Query", "MinDF", "MaxDF", "Target_Section",
        "delimiter", "Top_Document_No"},
       {"Set_ID", "Total_Df", "Knowledge_Document", "Service_Time"}},
      {"GET_MAX_SECTION_VALUE_LIST",
       {"Set_ID", "Target_Section", "Counter", "Section_NameList"},
       {"Document", "Service_Time"}},
      {"PROCESS_DATABASE_SCHEMA", {"SCHEMA_TEXT"}, kServiceTime},
      // The server names this answer PROCESS_MAP_RESPONSE, for which there
      // is no row: it travels with an empty Object.
      {"PROCESS_MAP", {"PLOX_text"}, {}, false},
      {"GET_MAPINFO", {}, {"PLOX_text", "Service_Time"}},
      {"MULTIPLE_RETRIEVE",
       {"Table_Name", "Group_Count", "Space_Operator", "Method", "Query",
        "Term_Expansion", "Thesaurus_Level", "Remove_Chars_Word", "Order"},
       kGroupsAnswer},
      {"MULTIPLE_RETRIEVE_IN_RESULT", {"Query", "Set_ID_Lists", "Thesaurus_Level"},
       kGroupsAnswer},
      {"SAVE_USER_LOG", {"User_Area_Text"}, {}},
      {"GET_REALTIME_KEYWORD", {"Counter"}, kKeywordAnswer},
      {"GET_TOP_KEYWORD", {"Counter"}, kKeywordAnswer},
      {"ZORB_RETRIEVE", {"Query"},
       {"Set_ID", "Total_Df", "Service_Time", "Query_Type", "Result_Table_Name",
        "Distinct", "Table_Name", "Section_NameList",
        {"Schema_Info", &FirstSchemaOfQueryType4}}},
      {"ZORB_GET_DOCUMENTS_FROM_RESULT",
       {"Set_ID", "Total_Df", "Start_Position", "Counter", "Result_Table_Name",
        "Query_Type", "Distinct", "Section_NameList"},
       {"Document", "Service_Time"}},
      {"DO_SEQUENCE", {"Sequence_Type", "Flag", "Sequence_Group"},
       {"Sequence_Group", "Service_Time"}},
      // Known to the client API, written by no row.
      {"GET_TABLE_INFO", {}, {}, false, false},
  };
  return kinds;
}

// Names that answer no request kind of their own.
const std::vector<std::pair<const char*, std::vector<Element>>>& OtherNames() {
  // These names become keys as they stand, without the _RESPONSE ending that is added for kinds.
  // PROCESSMAP_RESPONSE is spelled without the inner underscore, so a lookup of
  // PROCESS_MAP_RESPONSE does not find it.
  static const std::vector<std::pair<const char*, std::vector<Element>>> names = {
      // A document fetch that lost a member answers the documents that
      // arrived beside the member's error; every other error answer has
      // none, so it carries only the two.
      {"ERROR", {"Errcode", "Errmsg", "Document"}},
      {"SAVE_LOG_RESPONSE", {"Service_Time"}},
      {"PROCESSMAP_RESPONSE", {"Service_Time"}},
  };
  return names;
}

// The name is kept beside the writer because the tag follows the row's spelling, not the form's.
struct Resolved {
  std::string name;
  WriteFn write;
};

using Rows = std::unordered_map<std::string, std::vector<Resolved>>;

// Turns a row's names into writers, keeping their order. For Set_Id the upper-case form SET_ID
// matches the form's Set_ID, whose writer is taken together with the row's own spelling.
std::vector<Resolved> Resolve(const std::vector<Element>& elements) {
  const RecordForm<R>& form = ParameterForm();
  std::vector<Resolved> resolved;
  for (const Element& e : elements) {
    WriteFn write = e.write;
    std::string upper = e.name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const ChildForm<R>& field : form.children) {
      // The null test does two jobs: it keeps a writer that the row brought along, and it lets the
      // first matching field win, since the loop does not break.
      if (write == nullptr && NameMatches(upper, field.name)) write = field.write;
    }
    if (write == nullptr) {
      // A row naming no field is a fault of this table, found by the tests.
      std::cerr << "request vocabulary: no field for " << e.name << std::endl;
      // All rows are resolved together, so one misspelled name ends the process at the first
      // lookup of any kind, not just when its own row is used.
      std::abort();
    }
    resolved.push_back({e.name, write});
  }
  return resolved;
}

const Rows& AllRows() {
  // Built by the first caller, with concurrent callers waiting for it, and never changed
  // afterwards, so lookups need no lock.
  static const Rows rows = [] {
    Rows built;
    for (const Kind& k : Kinds()) {
      if (k.requestKnown) built[k.kind] = Resolve(k.request);
      // RETRIEVE gives the keys RETRIEVE and RETRIEVE_RESPONSE. A new kind gets both unless its
      // flags say otherwise.
      if (k.answerKnown) built[std::string(k.kind) + "_RESPONSE"] = Resolve(k.answer);
    }
    // Runs last and assigns, so a name equal to one of the keys above would replace that row.
    for (const auto& [name, elements] : OtherNames()) built[name] = Resolve(elements);
    return built;
  }();
  return rows;
}

}  // namespace

// Appends the elements of the row for process, without the surrounding Object tag. The name has to
// match a key exactly, case included. For an unknown name nothing is appended to out, and the
// caller has to look at the 1 to tell this from an empty row.
int WriteObjectElements(std::string& out, const std::string& process,
                        const Cparameter_t& record) {
  const Rows& rows = AllRows();
  const auto row = rows.find(process);
  if (row == rows.end()) {
    std::cout << "Unknown Process Request" << std::endl;
    return 1;
  }
  // Single fields are sent even at their default value, while an empty list sends nothing, so the
  // receiver cannot tell an empty list from one that was left out.
  for (const Resolved& e : row->second) e.write(out, e.name, record);
  return 0;
}

// Takes no process name, so fields that do not belong to the request at hand are filled too. On a
// result of 1, the fields read before the stop remain set in the record.
int ReadObjectElements(TarvinoDomParser& dom, const xercesc::DOMNode* object,
                       Cparameter_t& record) {
  return ReadRecord(dom, object, record, ParameterForm());
}

// Names come in the row's order and spelling. An empty result has two meanings that only known
// separates: SAVE_USER_LOG_RESPONSE has an empty row and sets it to true, PROCESS_MAP_RESPONSE has
// none and sets it to false. Callers that don't care may pass null.
std::vector<std::string> ObjectElementNames(const std::string& process, bool* known) {
  const Rows& rows = AllRows();
  const auto row = rows.find(process);
  if (known != nullptr) *known = row != rows.end();
  std::vector<std::string> names;
  if (row != rows.end()) {
    for (const Resolved& e : row->second) names.push_back(e.name);
  }
  return names;
}

const std::vector<std::string>& RequestKinds() {
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> names;
    // Taken from Kinds() and not from the rows, so the table's order is kept, answers are left
    // out, and GET_TABLE_INFO is listed although WriteObjectElements returns 1 for it.
    for (const Kind& k : Kinds()) names.emplace_back(k.kind);
    return names;
  }();
  return kinds;
}
