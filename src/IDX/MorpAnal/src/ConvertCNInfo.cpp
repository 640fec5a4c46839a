#include <cstring>

#include "IDX/MorpAnal/src/AnalysisSteps.h"

namespace {

struct CNClass {
  UBYTE letter;
  const char* tag;
  int code;
};

constexpr CNClass kCNClasses[] = {
    {'1', "mma", 20}, {'2', "mma", 20}, {'3', "nq", 39},  {'4', "nbu", 31},
    {'5', "nn", 36},  {'6', "xsn", 23}, {'8', "xsn", 23}, {'7', "xp", 24},
    {'9', "jn", 25},  {'A', "90", 90},  {'B', "91", 91},  {'C', "92", 92},
    {'D', "93", 93},  {'E', "94", 94},  {'N', "ncn", 32},
};

}  // namespace

int ConvertCNInfoToNewDicInfo(UBYTE CNInfo, char* DicInfo) {
  for (const CNClass& c : kCNClasses) {
    if (c.letter == CNInfo) {
      std::strcpy(DicInfo, c.tag);
      return c.code;
    }
  }
  DicInfo[0] = '\0';
  return 0;
}
