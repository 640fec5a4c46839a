/*
 * Checks which elements each process name writes into a message's Object, and that the reader
 * turns them back into the same values. The row table drives the main test: a filled record is
 * written through Message, the element names are compared with the row, and the text is parsed and
 * written again. The notation and the filled record depend on each other, because Expand counts
 * two elements for an "each" entry and Filled supplies two entries for those lists. The remaining
 * tests cover rows whose output depends on the record, equality of the values themselves, and how
 * lenient the reader is about names and order.
 */
#include "common/RequestVocabulary.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Message.h"
#include "common/StrX.h"

namespace {

// The vocabulary as the protocol's users know it: request kind, request
// elements, answer elements ("-" for an answer that has no row). "each X"
// is one element per list entry, "first X" the first entry only.
struct Row {
  // The request uses this name as it stands; the answer is written under the same name with
  // "_RESPONSE" appended.
  const char* kind;
  // The order and spelling of the names count, since both are compared exactly. Set_ID and Set_Id
  // are therefore different entries here, although the reader takes either.
  const char* request;
  const char* answer;
};
// Rows must stay in the order of RequestKinds(), because the two lists are compared as whole
// vectors. GET_TABLE_INFO keeps its place for that reason, although neither of its sides writes
// any element.
const Row kRows[] = {
    {"CHECK_STATUS", "", "Flag, Server_Type, Server_Version, DB_Description, Service_Time"},
    {"CHECK_DIRTY_SET", "Set_ID", "Flag"},
    {"GET_DB_INFO", "Flag", "each Schema_Info, Server_Type, User_Area_Text, DB_Name, DB_Description, Service_Time"},
    {"GET_META_INFO_QUERY", "Set_Id", "Query, Extended_Query, each Stopword, each Term, each Table_Name, Space_Operator, Method, Service_Time"},
    {"GET_SET_INFO", "Set_Id", "Query, Extended_Query, each Stopword, each Term, each Table_Name, Space_Operator, Method, Total_Df, Estimated_Total_Df, Service_Time"},
    {"RETRIEVE", "each Table_Name, Space_Operator, Method, Query, Term_Expansion, each Thesaurus_Level, Remove_Chars_Word, Order, Integrate, each Display", "Set_ID, Total_Df, Estimated_Total_Df, Extended_Query, each Document_Group, Service_Time"},
    {"RETRIEVE_SIMILAR_DOCUMENTS", "Query, Method, each Table_Name, each Section_NameList, Similarity_Value, Set_ID", "Set_ID, Total_Df, Estimated_Total_Df, Service_Time"},
    {"RETRIEVE_IN_RESULT", "Set_ID, Query, Method, each Thesaurus_Level, Integrate", "Set_ID, Total_Df, Estimated_Total_Df, each Document_Group, Service_Time"},
    {"GET_DOCUMENTS_FROM_RESULT", "each Display, Set_ID, Flag, Start_Position, Counter, each Section_NameList", "Set_ID, each Document, Service_Time"},
    {"GET_BULK_DOCUMENTS_FROM_RESULT", "each Display, Set_ID, Flag, Start_Position, Counter, each Section_NameList", "Set_ID, each Document, Service_Time"},
    {"GET_XML_NODES_FROM_RESULT", "each Display, Set_ID, Start_Position, Counter, Flag, Element_Name, Attribute_Name, System_Section_Name, each Section_NameList", "Set_ID, each XMLNode, Service_Time"},
    {"GET_DOCUMENTS_WITH_IDS", "each Display, Set_ID, Flag, each Document, each Section_NameList", "Set_ID, each Document, Service_Time"},
    {"GET_XML_NODES_WITH_IDS", "each Display, Set_ID, Flag, Element_Name, Attribute_Name, System_Section_Name, each XMLNode, each Section_NameList", "Set_ID, each XMLNode, Service_Time"},
    {"GET_XML_TREE", "Element_Name, Attribute_Name, System_Section_Name, XML_Pivot_Node", "each XMLNode, Service_Time"},
    {"GET_DOCUMENTS_WITH_PRIMARY_KEY", "Direction, Primary_Key, Counter, each Table_Name, each Section_NameList", "Set_ID, each Document, Service_Time"},
    {"GET_DOCUMENT_ID_WITH_DOCUMENT", "first Document, each Table_Name", "Set_ID, each Document, Service_Time"},
    {"SORT_BY_SECTION", "Set_ID, each Section_NameList, Order, Sorting_Key_Type", "Set_ID, Total_Df, Estimated_Total_Df, Service_Time"},
    {"BROWSE_ALL_DOCUMENTS", "each Table_Name, Order", "Set_ID, Total_Df, Estimated_Total_Df, Service_Time"},
    {"CALCULATE", "Query, each Table_Name, each Section_NameList", "each Return_Value, Service_Time"},
    {"APPEND_DOCUMENT", "each Document", "each Document, Service_Time"},
    {"APPEND_DOCUMENT_ONLY", "each Document", "each Document, Service_Time"},
    {"INDEX_BULK_DOCUMENT", "each Table_Name, Counter", "Service_Time"},
    {"APPEND_XML_NODE", "each XMLNode, XML_Pivot_Node, Direction", "each XMLNode, Service_Time"},
    {"UPDATE_DOCUMENT", "each Document", "each Document, Service_Time"},
    {"UPDATE_XML_NODE", "each XMLNode", "each XMLNode, Service_Time"},
    {"DELETE_DOCUMENT", "each Document", "Service_Time"},
    {"DELETE_XML_NODE", "each XMLNode", "Total_Df, Service_Time"},
    {"MOVE_XML_NODE", "each XMLNode, XML_Pivot_Node, Direction", "Service_Time"},
    {"REPRODUCE_XML_NODE", "each XMLNode, Element_Name, Attribute_Name, System_Section_Name, Method", "each XMLNode, Service_Time"},
    {"GET_XML_NODES_INFO", "each Display, Set_ID, Direction, XML_Pivot_Node, Counter, Flag, Element_Name, Attribute_Name, System_Section_Name, each Section_NameList", "each XMLNode, Service_Time"},
    {"RETRIEVE_DOCUMENTS_WITH_FOREIGN_KEY", "each Document, each Section_NameList, each Table_Name, Target_Section, Order", "Set_ID, Total_Df, Service_Time"},
    {"GET_CATEGORY", "each Table_Name, each Section_NameList, Query, MinDF, MaxDF, Target_Section, delimiter, Top_Document_No", "Set_ID, Total_Df, each Knowledge_Document, Service_Time"},
    {"GET_MAX_SECTION_VALUE_LIST", "Set_ID, Target_Section, Counter, each Section_NameList", "each Document, Service_Time"},
    {"PROCESS_DATABASE_SCHEMA", "SCHEMA_TEXT", "Service_Time"},
    {"PROCESS_MAP", "PLOX_text", "-"},
    {"GET_MAPINFO", "", "PLOX_text, Service_Time"},
    {"MULTIPLE_RETRIEVE", "each Table_Name, each Group_Count, Space_Operator, Method, Query, Term_Expansion, each Thesaurus_Level, Remove_Chars_Word, Order", "Total_Df, Estimated_Total_Df, each Document_Group, Service_Time"},
    {"MULTIPLE_RETRIEVE_IN_RESULT", "Query, each Set_ID_Lists, each Thesaurus_Level", "Total_Df, Estimated_Total_Df, each Document_Group, Service_Time"},
    {"SAVE_USER_LOG", "User_Area_Text", ""},
    {"GET_REALTIME_KEYWORD", "Counter", "each Return_Value, Service_Time"},
    {"GET_TOP_KEYWORD", "Counter", "each Return_Value, Service_Time"},
    {"ZORB_RETRIEVE", "Query", "Set_ID, Total_Df, Service_Time, Query_Type, Result_Table_Name, Distinct, each Table_Name, each Section_NameList, first Schema_Info"},
    {"ZORB_GET_DOCUMENTS_FROM_RESULT", "Set_ID, Total_Df, Start_Position, Counter, Result_Table_Name, Query_Type, Distinct, each Section_NameList", "each Document, Service_Time"},
    {"DO_SEQUENCE", "Sequence_Type, Flag, each Sequence_Group", "each Sequence_Group, Service_Time"},
    {"GET_TABLE_INFO", "-", "-"},
};

// The explicit length 7 keeps the leading NUL byte, where a string built from the literal alone
// would end at once. The other bytes are markup characters, a byte that never occurs in UTF-8, and
// one two-byte character.
std::string Bytes(const char* tag) {
  // Binary content shows that every text travels as Base64.
  return std::string(tag) + std::string("\0<&>\xFF\xC3\xA9", 7);
}

Csection_t FilledSection(const char* tag) {
  Csection_t s;
  s.Section_Name = Bytes(tag);
  s.Section_Value = Bytes("value");
  // 4000000000 is above 2147483647, so an offset read through a signed 32-bit number would not
  // come back the same.
  s.Offset_List = {1, 4000000000u};
  s.Length_List = {2, 3};
  s.Index_Type = "morph";
  s.Hanja = true;
  return s;
}

Cdocument_t FilledDocument(uint32_t id) {
  return {id, -1, 3, 0.5f, Bytes("pk"), {FilledSection("a"), FilledSection("b")}};
}

// Every field of every record away from its default, every list with two
// entries, numbers at the edges of their widths.
Cparameter_t Filled() {
  Cparameter_t p;
  // In the later entries the flags alternate, so reading one flag into its neighbour would change
  // the record. Names differ between the entries of a list for the same reason: a swapped or
  // repeated entry breaks equality.
  Cschema_info_t schema{"vol", "schema", "alias", 9, true, true,
                        {{"t1", "a1", -2, 5}, {"t2", "a2", 32767, 6}},
                        {{"s", "d", "i", "dv", "al", true, true, true, true},
                         {"s2", "d2", "i2", "dv2", "al2", false, true, false, true}},
                        {{"v", "al", {"o1", "o2"}, "i", true, false, true, false},
                         {"v2", "al2", {"o3"}, "i2", false, true, false, true}},
                        {{"u", "al", {"x", "y"}}, {"u2", "al2", {"z"}}},
                        {{"p1"}, {"p2"}}};
  p.SCHEMA_INFO = {schema, schema};
  // The two schemas must differ. SpecialRows checks that only the first one is sent, and with
  // equal copies it could not tell which one arrived.
  p.SCHEMA_INFO[1].Schema_Name = "second";
  // The ids are 1 and the largest 32-bit unsigned value. SpecialRows relies on the first being 1
  // to recognise the first document.
  p.DOCUMENT = {FilledDocument(1), FilledDocument(4294967295u)};
  p.SECTION_NAMELIST = {"title", Bytes("body")};
  // One node serves both as the two list entries and as the pivot node below, so the same nested
  // sections are tried in a list and as a single element.
  CXML_node_t node{true, -7, "npk", {FilledSection("n"), FilledSection("m")},
                   {11, "title", -3, "type", 12, 13, 14, 15, -1, "2001"}};
  p.XMLNODE = {node, node};
  p.KNOWLEDGE_DOCUMENT = {{"k1", 0.25f}, {"k2", -1.5f}};
  Cdisplay_t display{"title", 1, "<b>", "</b>", 2, 300, {"q1", "q2"}, -4, 5};
  p.DISPLAY = {display, display};
  p.START_POSITION = 4294967295u;
  p.COUNTER = 20;
  // The smallest 32-bit int is written as a subtraction because 2147483648 by itself does not fit
  // an int.
  p.DIRECTION = -2147483647 - 1;
  p.PRIMARY_KEY = Bytes("key");
  p.ORDER = true;
  p.SORTING_KEY_TYPE = 2;
  p.FLAG = true;
  p.XML_PIVOT_NODE = node;
  p.MINDF = 1;
  p.MAXDF = 2;
  p.DELIMITER = ";";
  p.TARGET_SECTION = "target";
  p.SCHEMA_TEXT = "<schema/>";
  p.USER_AREA_TEXT = "user";
  p.TOP_DOCUMENT_NO = 3;
  p.TABLE_NAME = {"1.t", "_TARVINO_ALL_TABLES_"};
  p.SPACE_OPERATOR = 4;
  p.QUERY = Bytes("query");
  p.TERM_EXPANSION = 5;
  p.REMOVE_CHARS_WORD = 6;
  p.THESAURUS_LEVEL = {-1, 2};
  p.EXTENDED_QUERY = "extended";
  p.STOPWORD = {FilledSection("s"), FilledSection("t")};
  p.TERM = {FilledSection("u"), FilledSection("v")};
  p.ESTIMATED_TOTAL_DF = 7;
  p.INTEGRATE = {true, 3, {"a", "b"}, true, 4, 5, {"c", "d"}};
  p.SET_ID = 8;
  p.TOTAL_DF = 9;
  // The groups hold two documents and one, so a reader that put a document into the wrong group
  // would be noticed.
  p.DOCUMENT_GROUP = {{1, 2, 3, "g1", {FilledDocument(5), FilledDocument(6)}},
                      {4, 5, 6, "g2", {FilledDocument(7)}}};
  p.RETURN_VALUE = {"r1", "r2"};
  p.METHOD = 10;
  p.SIMILARITY_VALUE = 0.75f;
  p.SERVICE_TIME = 11;
  p.SERVER_TYPE = 12;
  p.SERVER_VERSION = "3.1.30";
  p.DB_DESCRIPTION = "description";
  p.DB_NAME = "db";
  p.ELEMENT_NAME = "element";
  p.ATTRIBUTE_NAME = "attribute";
  p.SYSTEM_SECTION_NAME = "system";
  p.ERRCODE = -1004;
  p.ERRMSG = "message";
  p.PLOX_TEXT = "plox";
  p.GROUP_COUNT = {1, 2};
  p.SET_ID_LISTS = {3, 4};
  p.DISTINCT = true;
  // The ZORB_RETRIEVE answer row lists a Schema_Info, and that element is written for this query
  // type. With 3, as SpecialRows shows, it is left out and the row would no longer match.
  p.QUERY_TYPE = 4;
  p.RESULT_TABLE_NAME = "result";
  p.SEQUENCE_TYPE = 13;
  p.SEQUENCE_GROUP = {{"t", {{"n1", 1}, {"n2", 2}}}, {"u", {{"n3", 3}, {"n4", 4}}}};
  return p;
}

// Turns one cell of the table into the flat list of names expected in the text. "Query, each Term"
// becomes Query, Term, Term. A "-" would pass through as an ordinary name, so the caller has to
// sort it out first.
std::vector<std::string> Expand(const std::string& notation) {
  std::vector<std::string> names;
  std::stringstream in(notation);
  std::string item;
  while (std::getline(in, item, ',')) {
    // Only leading blanks are removed, which is enough for the ", " between names. For an item of
    // nothing but blanks the search gives npos, the erase clears it, and the last branch drops it.
    item.erase(0, item.find_first_not_of(' '));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The 5 below is the length of "each ", as 6 is that of "first ".
    if (item.rfind("each ", 0) == 0) {
      names.push_back(item.substr(5));
      names.push_back(item.substr(5));  // every list of the filled record has two
    } else if (item.rfind("first ", 0) == 0) {
      names.push_back(item.substr(6));
    } else if (!item.empty()) {
      names.push_back(item);
    }
  }
  return names;
}

// The names of Object's children as written, in order.
std::vector<std::string> ObjectChildren(const std::string& text) {
  // The nodes belong to this parser and end with it, so the names are copied into strings before
  // the function returns.
  TarvinoDomParser dom;
  EXPECT_EQ(0, dom.CallXercesXMLParser(text.c_str(), "XML_BUFFER"));
  // Taking the last child works only while the writer puts nothing after Body and Object. Even a
  // line break there would be a text node and would be picked instead.
  const xercesc::DOMNode* body =
      dom.GetDocument()->getDocumentElement()->getLastChild();
  const xercesc::DOMNode* object = body->getLastChild();
  // GetNodeName gives the name in upper case, hence OBJECT. The loop below asks the DOM node
  // directly, so the spelling as written is what gets compared.
  EXPECT_EQ("OBJECT", dom.GetNodeName(object));
  std::vector<std::string> names;
  // Nodes of every type are collected, so stray text between the elements would show up as an
  // extra name and fail the comparison.
  for (const xercesc::DOMNode* c = object->getFirstChild(); c; c = c->getNextSibling())
    names.push_back(StrX(c->getNodeName()).localForm());
  return names;
}

// Builds the outgoing text for one process name. For a name without a row AssembleMessage reports
// on standard output, yet the text still has an empty Object and can be parsed, which the main
// test relies on.
std::string Write(const std::string& process, const Cparameter_t& record) {
  Message m;
  // The process has to be set before assembling, as AssembleMessage receives only the record and
  // the choice of elements depends on the name.
  m.body.process = process;
  m.AssembleMessage(record);
  std::string text;
  m.GetOutdata(text);
  return text;
}

TEST(RequestVocabulary, EveryRowWritesItsElementsAndReadsThemBack) {
  std::vector<std::string> kinds;
  for (const Row& row : kRows) kinds.push_back(row.kind);
  // Comparing the whole list catches a kind that was added, removed or moved on one side only.
  EXPECT_EQ(kinds, RequestKinds());

  const Cparameter_t filled = Filled();
  for (const Row& row : kRows) {
    // Each row is tried twice. RETRIEVE, for example, is written once as RETRIEVE with its request
    // cell and once as RETRIEVE_RESPONSE with its answer cell.
    const std::pair<std::string, const char*> sides[] = {
        {row.kind, row.request}, {std::string(row.kind) + "_RESPONSE", row.answer}};
    for (const auto& [process, notation] : sides) {
      // The cell is made a std::string first, because comparing two char pointers would compare
      // addresses and not text.
      const bool known = std::string(notation) != "-";
      // Only one capture of standard output can be open at a time, so it is fetched right after
      // the write and before anything else starts another.
      testing::internal::CaptureStdout();
      const std::string text = Write(process, filled);
      const std::string printed = testing::internal::GetCapturedStdout();
      // A known name must print nothing at all, so an unexpected report fails the test just as a
      // lacking one does.
      EXPECT_EQ(known ? "" : "Unknown Process Request\n", printed) << process;
      const std::vector<std::string> expected =
          known ? Expand(notation) : std::vector<std::string>{};
      EXPECT_EQ(expected, ObjectChildren(text)) << process;

      // Whatever a row writes reads back to the same values: writing the
      // record that was read gives the same text again.
      Message reader;
      // A failed parse ends the test here, since the comparisons below would say nothing about a
      // record that was not read.
      ASSERT_EQ(0, reader.ParseMessage(text.c_str(), "XML_BUFFER")) << process;
      Cparameter_t read;
      ASSERT_EQ(0, reader.GetParameter(read));
      EXPECT_EQ(process, reader.body.process);
      // A "-" side prints its report again on this second write. It was checked above, so here it
      // is captured and thrown away.
      testing::internal::CaptureStdout();
      EXPECT_EQ(text, Write(process, read)) << process;
      testing::internal::GetCapturedStdout();
    }
  }
}

// Covers what the table cannot express: lists of other lengths than two, elements that depend on a
// value in the record, and process names that are not among the request kinds.
TEST(RequestVocabulary, SpecialRows) {
  struct Case {
    const char* process;
    Cparameter_t record;
    std::vector<std::string> children;
  };
  // Three tables give three Table_Name elements. The display and thesaurus lists stay empty and
  // write nothing, while single values such as Method are written even when they were never set.
  Cparameter_t retrieve;
  retrieve.TABLE_NAME = {"1.a", "1.b", "2.a"};
  // Two tables and three sections: with different lengths, a loop that ran over the wrong list
  // would give the wrong count.
  Cparameter_t similar;
  similar.TABLE_NAME = {"t1", "t2"};
  similar.SECTION_NAMELIST = {"a", "b", "c"};
  // The schemas are still present here, so their absence from the answer comes from the query type
  // alone. The next record is the reverse, with type 4 but no schema, and must not produce an
  // element either.
  Cparameter_t zorb3 = Filled();
  zorb3.QUERY_TYPE = 3;
  Cparameter_t zorb4_empty = Filled();
  zorb4_empty.SCHEMA_INFO.clear();
  Cparameter_t oneDoc;
  // One default document is enough, because this case looks only at whether the element appears.
  oneDoc.DOCUMENT.resize(1);
  Cparameter_t noDoc;
  Cparameter_t error = Filled();
  // This is the ZORB_RETRIEVE answer row up to, but without, its final Schema_Info.
  const std::vector<std::string> zorbHead = {
      "Set_ID", "Total_Df", "Service_Time", "Query_Type", "Result_Table_Name",
      "Distinct", "Table_Name", "Table_Name", "Section_NameList", "Section_NameList"};
  // An ERROR carries the documents of the record after its two error elements, and just those two
  // when there are none. PROCESSMAP_RESPONSE has a row of its own, unlike PROCESS_MAP_RESPONSE,
  // which the table marks as having none.
  Case cases[] = {
      {"RETRIEVE", retrieve,
       {"Table_Name", "Table_Name", "Table_Name", "Space_Operator", "Method", "Query",
        "Term_Expansion", "Remove_Chars_Word", "Order", "Integrate"}},
      {"RETRIEVE_SIMILAR_DOCUMENTS", similar,
       {"Query", "Method", "Table_Name", "Table_Name", "Section_NameList",
        "Section_NameList", "Section_NameList", "Similarity_Value", "Set_ID"}},
      {"GET_DOCUMENT_ID_WITH_DOCUMENT", oneDoc, {"Document"}},
      {"GET_DOCUMENT_ID_WITH_DOCUMENT", noDoc, {}},
      {"ZORB_RETRIEVE_RESPONSE", zorb3, zorbHead},
      {"ZORB_RETRIEVE_RESPONSE", zorb4_empty, zorbHead},
      {"ERROR", error, {"Errcode", "Errmsg", "Document", "Document"}},
      {"ERROR", noDoc, {"Errcode", "Errmsg"}},
      {"SAVE_USER_LOG_RESPONSE", error, {}},
      {"SAVE_LOG_RESPONSE", error, {"Service_Time"}},
      {"PROCESSMAP_RESPONSE", error, {"Service_Time"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.children, ObjectChildren(Write(c.process, c.record))) << c.process;
  }
  // The first schema only, and the first document only.
  Message m;
  const std::string zorb4 = Write("ZORB_RETRIEVE_RESPONSE", Filled());
  ASSERT_EQ(0, m.ParseMessage(zorb4.c_str(), "XML_BUFFER"));
  // The size is asserted before the entry is used, so an empty list stops the test and is never
  // indexed.
  ASSERT_EQ(1u, m.parameter.SCHEMA_INFO.size());
  // Filled() builds the same record on each call, so a fresh one can serve as the reference. Its
  // second schema has another name and would not compare equal.
  EXPECT_EQ(Filled().SCHEMA_INFO[0], m.parameter.SCHEMA_INFO[0]);
  // A separate Message is used, so the record read from the schema answer cannot mix with this
  // one.
  Message first;
  const std::string docs = Write("GET_DOCUMENT_ID_WITH_DOCUMENT", Filled());
  ASSERT_EQ(0, first.ParseMessage(docs.c_str(), "XML_BUFFER"));
  ASSERT_EQ(1u, first.parameter.DOCUMENT.size());
  // Id 1 marks the first filled document; the second would show 4294967295.
  EXPECT_EQ(1u, first.parameter.DOCUMENT[0].Document_Id);
}

// A whole answer comes back equal, binary texts, nested lists and the
// edges of every number width included.
TEST(RequestVocabulary, RecordsComeBackEqual) {
  // Writing twice and comparing texts would not notice a value already shortened by the first
  // write, so here the values read are compared with the originals.
  const Cparameter_t f = Filled();
  struct Case {
    const char* process;
    // Each check names only fields that its process sends. The others keep their defaults in the
    // parsed record, so comparing the whole record would fail.
    std::function<bool(const Cparameter_t&)> same;
  } cases[] = {
      {"GET_DB_INFO_RESPONSE",
       [&](const Cparameter_t& p) {
         return p.SCHEMA_INFO == f.SCHEMA_INFO && p.DB_NAME == f.DB_NAME;
       }},
      {"RETRIEVE_RESPONSE",
       [&](const Cparameter_t& p) {
         return p.DOCUMENT_GROUP == f.DOCUMENT_GROUP && p.SET_ID == f.SET_ID;
       }},
      {"RETRIEVE",
       [&](const Cparameter_t& p) {
         return p.INTEGRATE == f.INTEGRATE && p.DISPLAY == f.DISPLAY &&
                p.THESAURUS_LEVEL == f.THESAURUS_LEVEL && p.QUERY == f.QUERY;
       }},
      {"GET_XML_NODES_INFO",
       [&](const Cparameter_t& p) {
         // GET_XML_NODES_INFO has no Start_Position in its row. The filled 4294967295 must
         // therefore stay behind, and the reader's default of 0 shows that it did.
         return p.XML_PIVOT_NODE == f.XML_PIVOT_NODE && p.DIRECTION == f.DIRECTION &&
                p.START_POSITION == 0;
       }},
      {"GET_META_INFO_QUERY_RESPONSE",
       [&](const Cparameter_t& p) { return p.STOPWORD == f.STOPWORD && p.TERM == f.TERM; }},
      {"DO_SEQUENCE",
       [&](const Cparameter_t& p) { return p.SEQUENCE_GROUP == f.SEQUENCE_GROUP; }},
      {"GET_CATEGORY_RESPONSE",
       [&](const Cparameter_t& p) { return p.KNOWLEDGE_DOCUMENT == f.KNOWLEDGE_DOCUMENT; }},
  };
  for (const Case& c : cases) {
    Message m;
    const std::string text = Write(c.process, f);
    ASSERT_EQ(0, m.ParseMessage(text.c_str(), "XML_BUFFER")) << c.process;
    EXPECT_TRUE(c.same(m.parameter)) << c.process;
  }
}

// The reader does not consult the row of a process: ANY is no request kind, and its elements are
// still read by name alone.
TEST(RequestVocabulary, ReaderTakesAnyNameInAnyCaseAndOrder) {
  // Repeated single values replace each other while repeated list elements add up. The three ids
  // 5, 6, 7 leave 7 and the two queries leave "b", but both table names are kept.
  const std::string object =
      "<set_id>5</set_id><SET_ID>6</SET_ID><Set_Id>7</Set_Id>"
      "<Query>YQ==</Query><query>Yg==</query>"
      "<Table_Name>eA==</Table_Name><Table_Name>eQ==</Table_Name>"
      "<Nonsense>1</Nonsense><group_count>3000000000</group_count>"
      "<ordering_typelist>TRUE</ordering_typelist><section><Section_Name>cw==</Section_Name>"
      "</section><Errcode></Errcode>";
  Message m;
  const std::string text =
      "<Message><Body><Process>ANY</Process><Object>" + object +
      "</Object></Body></Message>";
  testing::internal::CaptureStdout();
  ASSERT_EQ(0, m.ParseMessage(text.c_str(), "XML_BUFFER"));
  // An element the reader does not know is reported by its upper-cased name and skipped. The parse
  // still succeeds and the elements after it are read.
  EXPECT_EQ("processParameterError : NONSENSE\n", testing::internal::GetCapturedStdout());
  const Cparameter_t& p = m.parameter;
  EXPECT_EQ(7u, p.SET_ID);
  EXPECT_EQ("b", p.QUERY);
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), p.TABLE_NAME);
  // 3000000000 does not fit a signed 32-bit number, so the list must be read as unsigned. The
  // braces make a list holding this one value, not a list of that length.
  EXPECT_EQ(std::vector<uint32_t>{3000000000u}, p.GROUP_COUNT);
  EXPECT_EQ(std::vector<bool>{true}, p.ORDERING_TYPELIST);
  ASSERT_EQ(1u, p.SECTION.size());
  EXPECT_EQ("s", p.SECTION[0].Section_Name);
  // An element without text gives 0 for a number and is no parse error.
  EXPECT_EQ(0, p.ERRCODE);
}

}  // namespace
