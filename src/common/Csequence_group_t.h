// Csequence_t (one named counter) and Csequence_group_t (the counters of one
// table), carried by DO_SEQUENCE. Plain value types; not synchronised.
#ifndef TARVINO_COMMON_CSEQUENCE_GROUP_T_H_
#define TARVINO_COMMON_CSEQUENCE_GROUP_T_H_

#include <cstdint>
#include <string>
#include <vector>

struct Csequence_t {
  std::string SEQUENCE_NAME;
  uint32_t SEQUENCE_VALUE = 0;

  bool operator==(const Csequence_t&) const = default;
};

struct Csequence_group_t {
  std::string TABLE_NAME;
  std::vector<Csequence_t> Sequence;

  bool operator==(const Csequence_group_t&) const = default;
};

#endif  // TARVINO_COMMON_CSEQUENCE_GROUP_T_H_
