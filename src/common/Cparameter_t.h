// Cparameter_t: the one record that carries every request and every answer
// of the client protocol (the union of all request kinds' fields; which kind
// uses which is the request vocabulary's business). Plain value type: copy,
// assignment and comparison field by field; not synchronised.
#ifndef TARVINO_COMMON_CPARAMETER_T_H_
#define TARVINO_COMMON_CPARAMETER_T_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/CXML_node_t.h"
#include "common/Cdisplay_t.h"
#include "common/Cdocument_t.h"
#include "common/Cintegrate_retrieve_t.h"
#include "common/Cknowledge_document_t.h"
#include "common/Csection_t.h"
#include "common/Csequence_group_t.h"
#include "common/Cschema_info_t.h"

class Cparameter_t {
 public:
  std::vector<Cschema_info_t> SCHEMA_INFO;
  std::vector<Cdocument_t> DOCUMENT;
  std::vector<Csection_t> SECTION;
  std::vector<std::string> SECTION_NAMELIST;
  std::vector<CXML_node_t> XMLNODE;
  std::vector<Cknowledge_document_t> KNOWLEDGE_DOCUMENT;
  std::vector<Cdisplay_t> DISPLAY;
  uint32_t START_POSITION = 0;
  uint32_t COUNTER = 0;
  int32_t DIRECTION = 0;
  std::string PRIMARY_KEY;
  bool ORDER = false;
  int32_t SORTING_KEY_TYPE = 0;
  bool FLAG = false;
  CXML_node_t XML_PIVOT_NODE;
  uint32_t MINDF = 0;
  uint32_t MAXDF = 0;
  std::string DELIMITER;
  std::string TARGET_SECTION;
  std::string SCHEMA_TEXT;
  std::string USER_AREA_TEXT;
  uint32_t TOP_DOCUMENT_NO = 0;
  std::vector<std::string> TABLE_NAME;
  int32_t SPACE_OPERATOR = 0;
  std::string QUERY;
  int32_t TERM_EXPANSION = 0;
  int32_t REMOVE_CHARS_WORD = 0;
  std::vector<int32_t> THESAURUS_LEVEL;
  std::string EXTENDED_QUERY;
  std::vector<Csection_t> STOPWORD;
  std::vector<Csection_t> TERM;
  uint32_t ESTIMATED_TOTAL_DF = 0;
  Cintegrate_retrieve_t INTEGRATE;
  uint32_t SET_ID = 0;
  uint32_t TOTAL_DF = 0;
  std::vector<Cdocument_group_t> DOCUMENT_GROUP;
  std::vector<std::string> RETURN_VALUE;
  int32_t METHOD = 0;
  float SIMILARITY_VALUE = 0;
  int32_t SERVICE_TIME = 0;
  int32_t SERVER_TYPE = 0;
  std::string SERVER_VERSION;
  std::string DB_DESCRIPTION;
  std::string DB_NAME;
  std::string ELEMENT_NAME;
  std::string ATTRIBUTE_NAME;
  std::string SYSTEM_SECTION_NAME;
  int32_t ERRCODE = 0;
  std::string ERRMSG;
  std::string PLOX_TEXT;
  std::vector<uint32_t> GROUP_COUNT;
  std::vector<uint32_t> SET_ID_LISTS;
  std::vector<std::string> SELECTION_LIST;
  std::vector<std::string> JOIN_CONDITION_LIST;
  std::vector<std::string> SECTION_NAMELIST2;
  std::vector<std::string> SECTION_NAMELIST3;
  std::vector<std::string> GROUPBY_SECTION_NAMELIST;
  std::vector<std::string> ORDERBY_SECTION_NAMELIST;
  std::vector<bool> ORDERING_TYPELIST;
  bool DISTINCT = false;
  int32_t QUERY_TYPE = 0;
  std::string RESULT_TABLE_NAME;
  int32_t SEQUENCE_TYPE = 0;
  std::vector<Csequence_group_t> SEQUENCE_GROUP;

  // Readies the record for the next request: empties every list, zeroes
  // the numbers and flags that a request sets, empties the three
  // structured-document names. The other texts (ERRMSG included), DISTINCT,
  // QUERY_TYPE, XML_PIVOT_NODE and INTEGRATE keep their values, as they
  // always have for callers that reuse a record.
  void clear();

  bool operator==(const Cparameter_t&) const = default;
};

#endif  // TARVINO_COMMON_CPARAMETER_T_H_
