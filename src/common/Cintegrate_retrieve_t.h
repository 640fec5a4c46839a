// Cintegrate_retrieve_t: grouping and sorting options of a search. With
// Is_Used set the distributed server answers with the members' document
// groups and keeps no result set. Plain value type; not synchronised.
#ifndef TARVINO_COMMON_CINTEGRATE_RETRIEVE_T_H_
#define TARVINO_COMMON_CINTEGRATE_RETRIEVE_T_H_

#include <cstdint>
#include <string>
#include <vector>

struct Cintegrate_retrieve_t {
  bool Is_Used = false;
  int32_t Sorting_Key_Type = -1;
  std::vector<std::string> Section_NameList;
  bool Order = false;
  int32_t Group_Type = 1;
  uint32_t Counter = 0;
  std::vector<std::string> DisplaySection_NameList;

  bool operator==(const Cintegrate_retrieve_t&) const = default;
};

#endif  // TARVINO_COMMON_CINTEGRATE_RETRIEVE_T_H_
