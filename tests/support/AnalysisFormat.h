// Test support: one word through the analysis driver (GetIndexFromOneWord,
// after IDX_InitIDX) and its results as text, shared by tarvino_idxprobe's
// word mode and the golden analysis tests so both print alike.
//   IndexLine:  WORD<TAB>ENTRIES, ENTRIES "-" when the word is not analysed,
//               else each entry with units as "TEXT/LOC", blank-separated,
//               entries with str_len 0 left out
//   GoldenRow:  WORD<TAB>READINGS<TAB>NUMERAL READINGS<TAB>ENTRIES, the
//               readings as "TEXT/INFO+TEXT/INFO" separated by " ; " (INFO a
//               label, or the codes joined by ","), "-" for a word not
//               analysed
// Without a workspace of the caller's, a call uses the process's: one
// caller at a time.
#ifndef TARVINO_TESTS_SUPPORT_ANALYSISFORMAT_H_
#define TARVINO_TESTS_SUPPORT_ANALYSISFORMAT_H_

#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/HANGUL.h"

// The word's units as the by-analysis index method makes them from a Hangul
// token; false for a word it would not analyse (more than 42 code points, or
// one that is no Hangul syllable).
bool HangulWordUnits(const std::string& utf8, std::vector<JO_CHAR>* units);
// Units back to UTF-8 ("?" for a unit that is no syllable).
std::string UnitsToUtf8(const JO_CHAR* units, int n);

// The READINGS text of count analyses.
struct tMORP_RESULT;
std::string Readings(const tMORP_RESULT* results, int count);
// Morphemes first.. of one reading, as READINGS writes them.
std::string MorphemesText(const tMORP_RESULT& reading, int first);

// The ENTRIES text of an index-word record.
struct JO_INDEX_WORD;
std::string IndexEntries(const JO_INDEX_WORD& index);
// The READINGS text of results[0..count-1].
struct tMORP_RESULT;
std::string Readings(const tMORP_RESULT* results, int count);

std::string IndexLine(const std::string& word);
std::string GoldenRow(const std::string& word);
// The same row analysed in ws: any number of threads at once, each with a
// workspace of its own, once the dictionaries are loaded and prepared.
struct AnalysisWorkspace;
std::string GoldenRow(AnalysisWorkspace& ws, const std::string& word);

#endif  // TARVINO_TESTS_SUPPORT_ANALYSISFORMAT_H_
