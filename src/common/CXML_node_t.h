// CXML_node_t: one node of a structured document, with its place in the
// tree (CXML_system_section_t). Plain value types; not synchronised.
#ifndef TARVINO_COMMON_CXML_NODE_T_H_
#define TARVINO_COMMON_CXML_NODE_T_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/Csection_t.h"

struct CXML_system_section_t {
  uint32_t Node_Id = 0;
  std::string Title;
  int32_t Level = 0;
  std::string Type;
  uint32_t Parent_Node_Id = 0;
  uint32_t Left_Node_Id = 0;
  uint32_t Right_Node_Id = 0;
  uint32_t First_Child_Node_Id = 0;
  int32_t Order = 1;
  std::string Date;

  bool operator==(const CXML_system_section_t&) const = default;
};

struct CXML_node_t {
  bool Search_Flag = false;
  int16_t Table_Id = 0;
  std::string Primary_Key;
  std::vector<Csection_t> Section;
  CXML_system_section_t System_Section;

  bool operator==(const CXML_node_t&) const = default;
};

#endif  // TARVINO_COMMON_CXML_NODE_T_H_
