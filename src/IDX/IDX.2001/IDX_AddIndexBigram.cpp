/*
 * Walks the terms once and joins each with earlier terms exactly one word before it, writing the
 * pairs behind the originals in the same array. A window of at most kWindow indexes holds the
 * candidates for the first half, which bounds the work per term. Only the original terms serve as
 * halves, so a pair is never paired again.
 */
#include "IDX/IDX.2001/IDX_AddIndexBigram.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kWindow = 128;
// Kinds of a Hangul word and of a Hanja reading, which pair with each other.
constexpr std::uint32_t kPlainKind = 0;
constexpr std::uint32_t kReadingKind = 1000;

bool Compatible(const POSTINFO& a, const POSTINFO& b) {
  return a.psgNum == b.psgNum ||
         (a.psgNum == kPlainKind && b.psgNum == kReadingKind) ||
         (a.psgNum == kReadingKind && b.psgNum == kPlainKind);
}

// Signed, because word numbers fall back where a new analysis path starts: a at 6 and b at 5 give
// -1 and no pair.
std::int64_t Gap(const POSTINFO& a, const POSTINFO& b) {
  return static_cast<std::int64_t>(b.wordNum) -
         static_cast<std::int64_t>(a.wordNum);
}

}  // namespace

int IDX_AddIndexBigram(POSTINFO* PostInfo, int OrgPostCnt,
                       std::size_t postCap) {
  if (OrgPostCnt < 2) return OrgPostCnt;
  const std::size_t limit = std::min(postCap, kMaxPostings);
  std::size_t count = static_cast<std::size_t>(OrgPostCnt);
  std::vector<int> window;
  window.reserve(kWindow);
  window.push_back(0);

  for (int bi = 1; bi < OrgPostCnt; ++bi) {
    const POSTINFO& b = PostInfo[bi];
    for (const int ai : window) {
      if (count >= limit) return static_cast<int>(count);
      const POSTINFO& a = PostInfo[ai];
      if (!Compatible(a, b) || Gap(a, b) != 1) continue;
      if (std::size_t{a.keyLen} + 1 + b.keyLen > kPostKeyBytes) continue;
      POSTINFO& pair = PostInfo[count++];
      std::memcpy(pair.key, a.key, a.keyLen);
      // Terms "ab" at word 3 and "cd" at word 4 become "ab^cd" with keyLen 5 at word 3.
      pair.key[a.keyLen] = '^';
      std::memcpy(pair.key + a.keyLen + 1, b.key, b.keyLen);
      pair.keyLen = a.keyLen + 1 + b.keyLen;
      if (pair.keyLen < kPostKeyBytes) pair.key[pair.keyLen] = '\0';
      // The complement sets the pair's kind apart from b's own while still telling which kind b
      // had.
      pair.psgNum = ~b.psgNum;
      pair.wordNum = a.wordNum;
    }
    // Words of b's kind more than one word behind can pair with nothing
    // that follows.
    for (std::size_t i = 0; i < window.size();) {
      const POSTINFO& a = PostInfo[window[i]];
      if (a.psgNum == b.psgNum && Gap(a, b) > 1) {
        // The last entry fills the hole, and i stays put because that entry has yet to be checked.
        window[i] = window.back();
        window.pop_back();
      } else {
        ++i;
      }
    }
    if (window.size() < kWindow) window.push_back(bi);
  }
  return static_cast<int>(count);
}
