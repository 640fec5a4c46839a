/*
 * Loads Hanja readings into fixed-size rows and copies a row out on lookup. LoadHanjaTable takes
 * the first line's code point as the base, Table_InitVal, and places later lines by their distance
 * from it. GetHangulChars runs a pending deferred load before it looks at the globals, since the
 * base and the rows are not set until then.
 */
#include "IDX/IDX.2001/HanjaReadingTable.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "IDX/IDX.2001/HanjaTableFile.h"

std::vector<HanjaReadingRow> Hj2Hg_Table;
std::uint32_t Table_InitVal = 0;
// The highest row number filled, not a count: it is 0 both for an empty table and for one holding
// row 0 alone.
std::uint32_t TableSize = 0;

namespace {

constexpr std::size_t kMaxReadingBytes = kHanjaRowBytes - 1;
// Editors put a byte-order mark in front of the first line.
constexpr std::size_t kByteOrderMark = 3;
// The first line carries no "$" of its own: its readings stop this many
// bytes before its end.
constexpr std::size_t kFirstLineTail = 4;
// "U+", four hexadecimal digits and a separator byte.
constexpr std::size_t kReadingsStart = 7;

// Keeps whole readings only; a single reading too long for a row is cut at
// a character boundary.
std::string_view FitRow(std::string_view readings) {
  if (readings.size() <= kMaxReadingBytes) return readings;
  std::string_view cut = readings.substr(0, kMaxReadingBytes);
  // A blank right after the limit means the cut already ends on a whole reading.
  if (readings[kMaxReadingBytes] != ' ') {
    const std::size_t blank = cut.rfind(' ');
    if (blank != std::string_view::npos) return cut.substr(0, blank);
    // With three-byte syllables, byte 49 lies inside the seventeenth, so the end moves back to 48
    // and sixteen syllables remain.
    std::size_t end = kMaxReadingBytes;
    while (end > 0 && (static_cast<unsigned char>(readings[end]) & 0xC0) == 0x80)
      --end;
    return cut.substr(0, end);
  }
  return cut;
}

}  // namespace

namespace {
DeferredTableFile deferred;
}  // namespace

void DeferHanjaTable(std::string_view dir, const char* name) {
  deferred.Defer(dir, name);
}

int LoadHanjaTable(const char* path) {
  deferred.Forget();
  Hj2Hg_Table.clear();
  Table_InitVal = 0;
  TableSize = 0;
  bool first = true;
  const bool opened = ForEachHanjaTableLine(path, [&](std::string_view line) {
    const bool is_first = first;
    first = false;
    std::string_view readings;
    if (is_first) {
      // The mark must go before the readings are sliced, because the offsets count from the "U".
      if (line.size() >= 2 && line[0] != 'U' && line[1] != '+') {
        line.remove_prefix(std::min(line.size(), kByteOrderMark));
      }
      if (line.size() < kReadingsStart + kFirstLineTail) return true;
      readings = line.substr(kReadingsStart,
                             line.size() - kFirstLineTail - kReadingsStart);
    } else {
      const std::size_t dollar = line.rfind('$');
      if (dollar == std::string_view::npos || dollar < kReadingsStart) {
        return true;
      }
      readings = line.substr(kReadingsStart, dollar - kReadingsStart);
    }
    std::size_t used = 0;
    const auto code = ParseUPlusCode(line, 4, &used);
    // The readings offset assumes four digits; a shorter code leaves `used` below 6 and its line
    // is skipped.
    if (!code || used != 6) return true;
    if (is_first) Table_InitVal = *code;
    // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
    // code.
    if (*code < Table_InitVal || *code - Table_InitVal >= kHanjaTableRows) {
      return true;
    }
    const std::uint32_t row = *code - Table_InitVal;
    if (row >= Hj2Hg_Table.size()) Hj2Hg_Table.resize(row + 1, HanjaReadingRow{});
    const std::string_view fit = FitRow(readings);
    HanjaReadingRow& dest = Hj2Hg_Table[row];
    // A repeated code point replaces its row. Clearing it first removes the tail of longer old
    // readings and supplies the NUL that the copy leaves out.
    dest.fill('\0');
    std::memcpy(dest.data(), fit.data(), fit.size());
    if (row > TableSize) TableSize = row;
    return true;
  });
  return opened ? 1 : 0;
}

int GetHangulChars(std::uint32_t hj_code, char* hg_buf) {
  deferred.LoadIfDeferred(LoadHanjaTable);
  if (hj_code < Table_InitVal) return 0;
  const std::uint32_t row = hj_code - Table_InitVal;
  if (row > TableSize || row >= Hj2Hg_Table.size()) return 0;
  const HanjaReadingRow& readings = Hj2Hg_Table[row];
  // Rows between loaded code points were zero-filled by the resize, so an empty first byte marks a
  // gap.
  if (readings[0] == '\0') return 0;
  std::memcpy(hg_buf, readings.data(), kHanjaRowBytes);
  return 1;
}
