// Cdisplay_t: display options (highlight, summary, statements) for one
// section of a search or fetch. Plain value type; not synchronised.
#ifndef TARVINO_COMMON_CDISPLAY_T_H_
#define TARVINO_COMMON_CDISPLAY_T_H_

#include <cstdint>
#include <string>
#include <vector>

struct Cdisplay_t {
  std::string Section_Name;
  int32_t Highlight_Method = 0;
  std::string Start_Tag;
  std::string End_Tag;
  int32_t Summary_Method = 0;
  uint32_t Summary_Length = 0;
  std::vector<std::string> Query_Section_List;
  int32_t Statement_No = 0;
  uint32_t Statement_Length = 0;

  bool operator==(const Cdisplay_t&) const = default;
};

#endif  // TARVINO_COMMON_CDISPLAY_T_H_
