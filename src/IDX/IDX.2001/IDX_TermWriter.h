// The index methods' common ground: TermWriter fills a result array up to
// its capacity (at most 1,000,000 terms) and refuses terms past it; the
// Hanja term helpers write the readings and variants of one Hanja. Not
// reentrant: the helpers read the reading and variant tables.
#ifndef TARVINO_IDX_IDX_TERMWRITER_H_
#define TARVINO_IDX_IDX_TERMWRITER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "IDX/IDX.2001/ConvertUTF.h"
#include "IDX/IDX.2001/IDX.h"

// Term kinds the methods give besides token classes and path numbers.
inline constexpr std::uint32_t kPlainTermKind = 0;
inline constexpr std::uint32_t kWholeTokenKind = 1;
inline constexpr std::uint32_t kHanjaReadingKind = 1000;
inline constexpr std::uint32_t kUnanalysedWordKind = 7777;
// The as-is, numeric and range terms are cut to this many bytes.
inline constexpr std::size_t kCutKeyBytes = 255;

class TermWriter {
 public:
  TermWriter(POSTINFO* posts, std::size_t cap)
      : posts_(posts), limit_(std::min(cap, kMaxPostings)) {}

  bool full() const { return count_ >= limit_; }
  int count() const { return static_cast<int>(count_); }
  POSTINFO* next() const { return posts_ + count_; }
  std::size_t room() const { return limit_ - count_; }

  // Writes one term of at most kPostKeyBytes bytes (longer keys are the
  // caller's to skip or cut); false when the array is full.
  bool Add(std::string_view key, std::uint32_t kind, std::uint32_t word);
  // Terms written behind this writer's back (by a method it handed
  // next() and room() to).
  void Advance(int written) { count_ += static_cast<std::size_t>(written); }

 private:
  POSTINFO* posts_;
  std::size_t limit_;
  std::size_t count_ = 0;
};

// One code point as UTF-8 into buf (at least 4 bytes); its length.
std::size_t CodePointToUtf8(UTF32 c, char* buf);
// n code points as UTF-8 into buf (at least 4 * n + 1 bytes), with a NUL
// behind them; the length.
std::size_t CodePointsToUtf8(const UTF32* cps, int n, char* buf);

// The methods' token buffer, kMaxTokenLen code points, process-global.
UTF32* IDX_TokenBuffer();

// The reading terms (kind 1000, each followed by its word-initial form) of
// Hanja `h` when `readings` is set, then its variant terms when the option
// `hanja_opt` is above 9. All get word number n. False once the writer is
// full.
bool MixedHanjaProc(TermWriter& out, UTF32 h, std::uint32_t n, bool readings,
                    int hanja_opt);
// The S, V and T variants of `h` chosen by the tens, hundreds and thousands
// digits of `hanja_opt` (kind 0, word number n). False once full.
bool AppendHanjaVariableToPostInfo(TermWriter& out, UTF32 h, std::uint32_t n,
                                   int hanja_opt);

#endif  // TARVINO_IDX_IDX_TERMWRITER_H_
