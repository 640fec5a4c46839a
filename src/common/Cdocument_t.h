// Cdocument_t (one document) and Cdocument_group_t (one group of result
// documents). Plain value types; copy, assignment and comparison field by
// field; not synchronised.
#ifndef TARVINO_COMMON_CDOCUMENT_T_H_
#define TARVINO_COMMON_CDOCUMENT_T_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/Csection_t.h"

struct Cdocument_t {
  uint32_t Document_Id = 0;
  int16_t Table_Id = 0;
  int16_t Server_Id = 0;  // set by the distributed server
  float Weight = 0;
  std::string Primary_Key;
  std::vector<Csection_t> Section;

  bool operator==(const Cdocument_t&) const = default;
};

struct Cdocument_group_t {
  uint32_t Set_Id = 0;
  uint32_t Df_Per_Group = 0;
  uint32_t Estimated_Df_Per_Group = 0;
  std::string Group_By_Key;
  std::vector<Cdocument_t> Document;

  bool operator==(const Cdocument_group_t&) const = default;
};

#endif  // TARVINO_COMMON_CDOCUMENT_T_H_
