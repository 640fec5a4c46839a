/*
 * Resets a reused record by hand, field by field, so a field added to the class carries its old
 * value into the next request unless it is also added to clear.
 */
#include "common/Cparameter_t.h"

void Cparameter_t::clear() {
  // Clearing a vector drops its elements but keeps its storage, so a reused record refills its
  // lists without regrowing them.
  SCHEMA_INFO.clear();
  DOCUMENT.clear();
  SECTION.clear();
  SECTION_NAMELIST.clear();
  XMLNODE.clear();
  KNOWLEDGE_DOCUMENT.clear();
  DISPLAY.clear();
  TABLE_NAME.clear();
  THESAURUS_LEVEL.clear();
  STOPWORD.clear();
  TERM.clear();
  DOCUMENT_GROUP.clear();
  RETURN_VALUE.clear();
  GROUP_COUNT.clear();
  SET_ID_LISTS.clear();
  SELECTION_LIST.clear();
  JOIN_CONDITION_LIST.clear();
  SECTION_NAMELIST2.clear();
  SECTION_NAMELIST3.clear();
  GROUPBY_SECTION_NAMELIST.clear();
  ORDERBY_SECTION_NAMELIST.clear();
  ORDERING_TYPELIST.clear();
  SEQUENCE_GROUP.clear();

  // These repeat the header's initialisers, so a changed default has to be changed in both places.
  START_POSITION = 0;
  COUNTER = 0;
  DIRECTION = 0;
  ORDER = false;
  SORTING_KEY_TYPE = 0;
  FLAG = false;
  MINDF = 0;
  MAXDF = 0;
  TOP_DOCUMENT_NO = 0;
  SPACE_OPERATOR = 0;
  TERM_EXPANSION = 0;
  REMOVE_CHARS_WORD = 0;
  ESTIMATED_TOTAL_DF = 0;
  SET_ID = 0;
  TOTAL_DF = 0;
  METHOD = 0;
  SIMILARITY_VALUE = 0;
  SERVICE_TIME = 0;
  SERVER_TYPE = 0;
  ERRCODE = 0;
  SEQUENCE_TYPE = 0;

  ELEMENT_NAME.clear();
  ATTRIBUTE_NAME.clear();
  SYSTEM_SECTION_NAME.clear();
}
