// The Hanja reading table: every Hangul reading of a Hanja, loaded from
// "HANJA2HANGUL.TBL". Row r holds the blank-separated readings of code point
// Table_InitVal + r (at most 49 bytes; an empty row has none).
// LoadHanjaTable returns 1, or 0 when the file cannot be opened (the table
// is then empty). Process-global and unguarded: one caller at a time.
#ifndef TARVINO_IDX_HANJAREADINGTABLE_H_
#define TARVINO_IDX_HANJAREADINGTABLE_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::size_t kHanjaTableRows = 70000;
inline constexpr std::size_t kHanjaRowBytes = 50;
inline constexpr std::size_t kHangulCharsBuf = 1024;

using HanjaReadingRow = std::array<char, kHanjaRowBytes>;

// Rows up to the last loaded one; rows past it are empty by definition.
extern std::vector<HanjaReadingRow> Hj2Hg_Table;
extern std::uint32_t Table_InitVal;
extern std::uint32_t TableSize;

int LoadHanjaTable(const char* path);
// Loads dir/name at the first lookup instead (HanjaTableFile.h says why).
void DeferHanjaTable(std::string_view dir, const char* name);
// Copies the readings of `hj_code` into `hg_buf` (kHangulCharsBuf bytes)
// and returns 1; 0 when the code point has no readings.
int GetHangulChars(std::uint32_t hj_code, char* hg_buf);

#endif  // TARVINO_IDX_HANJAREADINGTABLE_H_
