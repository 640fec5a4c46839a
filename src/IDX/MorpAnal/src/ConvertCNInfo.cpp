/*
 * Looks a compound-noun class letter up in one table and copies out its tag or its listing name,
 * returning the same numeric code either way.
 */
#include <cstring>

#include "IDX/MorpAnal/src/AnalysisSteps.h"

namespace {

// A compound-noun class letter, its output tag, its name in the printed
// listing (none for the three-syllable nouns) and its dictionary code.
struct CNClass {
  UBYTE letter;
  const char* tag;
  const char* name;
  int code;
};

constexpr CNClass kCNClasses[] = {
    {'1', "mma", "20", 20},      {'2', "mma", "20", 20},
    {'3', "nq", "39", 39},       {'4', "nbu", "31", 31},
    {'5', "nn", "SUSA", 36},     {'6', "xsn", "CJUBMI", 23},
    {'8', "xsn", "CJUBMI", 23},  {'7', "xp", "CJUBDU", 24},
    {'9', "jn", "CJUBMI_NOUN", 25}, {'A', "90", "", 90},
    {'B', "91", "", 91},         {'C', "92", "", 92},
    {'D', "93", "", 93},         {'E', "94", "", 94},
    {'N', "ncn", "CNoun", 32},
};

const CNClass* FindClass(UBYTE letter) {
  for (const CNClass& c : kCNClasses)
    if (c.letter == letter) return &c;
  return nullptr;
}

}  // namespace

int ConvertCNInfoToNewDicInfo(UBYTE CNInfo, char* DicInfo) {
  const CNClass* c = FindClass(CNInfo);
  // No length is passed, so DicInfo needs room for four bytes, a three-letter tag and its NUL.
  std::strcpy(DicInfo, c != nullptr ? c->tag : "");
  return c != nullptr ? c->code : 0;
}

int ConvertCNInfoToDicInfo(UBYTE CNInfo, char* DicInfo) {
  const CNClass* c = FindClass(CNInfo);
  // CJUBMI_NOUN needs 12 bytes with its NUL. An empty name does not mean failure: 'A' still
  // returns 90, and only an unknown letter returns 0.
  std::strcpy(DicInfo, c != nullptr ? c->name : "");
  return c != nullptr ? c->code : 0;
}
