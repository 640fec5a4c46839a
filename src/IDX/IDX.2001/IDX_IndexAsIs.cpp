#include <cstring>
#include <string>
#include <vector>

#include "IDX/IDX.2001/Hanja2Hangul.h"
#include "IDX/IDX.2001/IDX_IndexMethods.h"
#include "IDX/IDX.2001/IDX_Options.h"
#include "IDX/IDX.2001/IDX_TermWriter.h"
#include "IDX/IDX.2001/IDX_UTF.h"

namespace {

// Ranges look at no more than this many code points of a value.
constexpr std::size_t kRangeCodePoints = 100000;

// A whole value or range as one term: cut to 255 bytes when it is 256 or
// longer (stored terms were cut so, even inside a character), then
// lower-cased. An empty text gives none.
bool AddCutTerm(TermWriter& out, char* text, std::size_t len) {
  if (len == 0) return true;
  if (len > kCutKeyBytes) len = kCutKeyBytes;
  strlower(text, len);
  return out.Add({text, len}, kPlainTermKind, 0);
}

void RangeIndex(TermWriter& out, const char* SecVal) {
  std::vector<UTF32> points(std::min(std::strlen(SecVal), kRangeCodePoints));
  int n = 0;
  IDX_UTF8toUTF32(SecVal, points.data(), &n, points.size());
  char buf[kIdxMaxUtf8Bytes + 1];
  for (std::size_t r = 0; r < off_num; ++r) {
    const INDEX_OFFSET& range = idx_offsets[r];
    if (std::size_t{range.start} + range.len > static_cast<std::size_t>(n)) {
      continue;
    }
    IDX_UTF32toUTF8(points.data() + range.start, range.len, buf);
    if (!AddCutTerm(out, buf, std::strlen(buf))) return;
  }
}

}  // namespace

int IDX_IndexAsIs(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  IDX_FilterSecVal(SecVal);
  RemoveDCode(SecVal);
  if (off_num > 0 && idx_offsets != nullptr) {
    RangeIndex(out, SecVal);
    return out.count();
  }
  std::string value(SecVal);
  if (HanjaFlag == 1) Hanja2HangulInPlace(value.data(), value.size());
  AddCutTerm(out, value.data(), value.size());
  return out.count();
}

int IDX_IndexAsNumeric(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  IDX_FilterSecVal(SecVal);
  std::string value(SecVal);
  AddCutTerm(out, value.data(), value.size());
  return out.count();
}

int IDX_IndexAsIsMA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  const int as_is = IDX_IndexAsIs(SecVal, PostInfo, postCap);
  if (as_is == 0) return 0;
  TermWriter out(PostInfo, postCap);
  out.Advance(as_is);
  if (out.full()) return out.count();
  return as_is + IDX_IndexByMA(SecVal, out.next(), out.room());
}
