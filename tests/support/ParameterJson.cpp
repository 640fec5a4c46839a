/*
 * Turns request parameters into JSON and back, with the library's macros generating the
 * conversions for the nested records and one field list driving both directions for the outer
 * structure. The list is expanded once with a reading macro and once with a writing macro, so a
 * field added to it is handled by both functions under the same name. The reader changes just the
 * fields the input names, while the writer emits just those that differ from a default-constructed
 * object. Output of the writer therefore restores the original when it is read into a fresh
 * object.
 */
#include "support/ParameterJson.h"

using nlohmann::json;

// A record is defined before the records that contain it, because the container's conversion needs
// the member's conversion to be declared already. When reading, a key that is absent takes its
// value from a default-constructed record; when writing, all listed members appear, default or
// not.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Csection_t, Section_Name,
    Section_Value, Offset_List, Length_List, Index_Type, Hanja)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cdocument_t, Document_Id,
    Table_Id, Server_Id, Weight, Primary_Key, Section)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cdocument_group_t, Set_Id,
    Df_Per_Group, Estimated_Df_Per_Group, Group_By_Key, Document)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cdisplay_t, Section_Name,
    Highlight_Method, Start_Tag, End_Tag, Summary_Method, Summary_Length,
    Query_Section_List, Statement_No, Statement_Length)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cintegrate_retrieve_t,
    Is_Used, Sorting_Key_Type, Section_NameList, Order, Group_Type, Counter,
    DisplaySection_NameList)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Ctable_info_t, Table_Name,
    Alias, Table_Id, Document_No)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cbasic_section_t,
    Section_Name, Data_Type, Index_Type, Default_Value, Alias, Stemming,
    Hanja, Stopword, Bigram)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cvirtual_section_t,
    Virtual_Section_Name, Alias, Original_Section_NameList, Index_Type,
    Stemming, Hanja, Stopword, Bigram)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cunion_section_t,
    Union_Section_Name, Alias, Section_NameList)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cprimary_section_t,
    Primary_Section_Name)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cschema_info_t, Volume_Dir,
    Schema_Name, Alias, Total_Document_No, Schema_Type, Aux_Flag, Table_Info,
    Basic_Section, Virtual_Section, Union_Section, Primary_Section)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(CXML_system_section_t,
    Node_Id, Title, Level, Type, Parent_Node_Id, Left_Node_Id, Right_Node_Id,
    First_Child_Node_Id, Order, Date)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(CXML_node_t, Search_Flag,
    Table_Id, Primary_Key, Section, System_Section)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Cknowledge_document_t,
    Knowledge_Data, Weight)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Csequence_t, SEQUENCE_NAME,
    SEQUENCE_VALUE)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Csequence_group_t,
    TABLE_NAME, Sequence)

// Every field of Cparameter_t, once.
#define TARVINO_PARAMETER_FIELDS(X)                                           \
  X(SCHEMA_INFO) X(DOCUMENT) X(SECTION) X(SECTION_NAMELIST) X(XMLNODE)         \
  X(KNOWLEDGE_DOCUMENT) X(DISPLAY) X(START_POSITION) X(COUNTER) X(DIRECTION)   \
  X(PRIMARY_KEY) X(ORDER) X(SORTING_KEY_TYPE) X(FLAG) X(XML_PIVOT_NODE)        \
  X(MINDF) X(MAXDF) X(DELIMITER) X(TARGET_SECTION) X(SCHEMA_TEXT)              \
  X(USER_AREA_TEXT) X(TOP_DOCUMENT_NO) X(TABLE_NAME) X(SPACE_OPERATOR)         \
  X(QUERY) X(TERM_EXPANSION) X(REMOVE_CHARS_WORD) X(THESAURUS_LEVEL)           \
  X(EXTENDED_QUERY) X(STOPWORD) X(TERM) X(ESTIMATED_TOTAL_DF) X(INTEGRATE)     \
  X(SET_ID) X(TOTAL_DF) X(DOCUMENT_GROUP) X(RETURN_VALUE) X(METHOD)            \
  X(SIMILARITY_VALUE) X(SERVICE_TIME) X(SERVER_TYPE) X(SERVER_VERSION)         \
  X(DB_DESCRIPTION) X(DB_NAME) X(ELEMENT_NAME) X(ATTRIBUTE_NAME)               \
  X(SYSTEM_SECTION_NAME) X(ERRCODE) X(ERRMSG) X(PLOX_TEXT) X(GROUP_COUNT)      \
  X(SET_ID_LISTS) X(SELECTION_LIST) X(JOIN_CONDITION_LIST)                     \
  X(SECTION_NAMELIST2) X(SECTION_NAMELIST3) X(GROUPBY_SECTION_NAMELIST)        \
  X(ORDERBY_SECTION_NAMELIST) X(ORDERING_TYPELIST) X(DISTINCT) X(QUERY_TYPE)   \
  X(RESULT_TABLE_NAME) X(SEQUENCE_TYPE) X(SEQUENCE_GROUP)

bool ParameterFromJson(const json& in, Cparameter_t& out, std::string& error) {
  // Without this test a JSON null would pass as an empty request, since iterating over it yields
  // nothing.
  if (!in.is_object()) {
    error = "request fields must be a JSON object";
    return false;
  }
  // Fields are stored as they are met, so after a failure the output may already hold some of the
  // new values.
  for (const auto& [name, value] : in.items()) {
    try {
// The expansion is a bare if statement because its continue must reach the loop over the input; a
// do-while wrapper around it would capture the continue, and a matched name would then run on to
// the unknown-field error.
#define TARVINO_READ(field)             \
  if (name == #field) {                 \
    value.get_to(out.field);            \
    continue;                           \
  }
      TARVINO_PARAMETER_FIELDS(TARVINO_READ)
#undef TARVINO_READ
    } catch (const json::exception& e) {
      // The library's message describes the type mismatch, so the top-level field name is put in
      // front to show where it happened.
      error = name + ": " + e.what();
      return false;
    }
    // Control gets here only when no name in the list matched, as a match continues the loop and a
    // bad value returns from the handler.
    error = "unknown field " + name;
    return false;
  }
  return true;
}

json ParameterToJson(const Cparameter_t& p) {
  // Built once, on the first call, and only read afterwards.
  static const Cparameter_t defaults;
  // Starting from an explicit object makes an all-default parameter come out as {} and not as
  // null, which the reader refuses.
  json out = json::object();
// The comparison needs an equality operator on each field's type, including the record types held
// in fields.
#define TARVINO_WRITE(field) \
  if (!(p.field == defaults.field)) out[#field] = p.field;
  TARVINO_PARAMETER_FIELDS(TARVINO_WRITE)
#undef TARVINO_WRITE
  return out;
}
