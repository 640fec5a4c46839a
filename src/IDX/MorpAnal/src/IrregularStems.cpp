/*
 * Turns five literal syllable lists into constant tables while compiling and answers membership
 * queries by a linear scan of them. The ㄹ and ㅂ lists become full pattern rows that other code can
 * read; the ㅅ, ㄷ and 으 lists keep only units.
 */
#include "IDX/MorpAnal/src/IrregularStems.h"

#include <algorithm>
#include <string_view>

namespace {

#include "IDX/MorpAnal/dict/src/KscSyllables.inc"

constexpr std::u32string_view kRList =
    U"가거고구그까꼬끄나너노누느니다더도두드들떠마머모무미버부비빠사살서소스써쏘쓰아어여우으이저조주쩌크터트파푸허";
constexpr std::u32string_view kBList =
    U"가거겨고구기까꺼꼬나내누다더도두따떠라러려로리마매미벼뵈사서쉬스쑤여오자저주짜쩌쭈추타터호";
constexpr std::u32string_view kSList = U"그끄나무부이자저지";
// Each entry carries the ㄹ that stands before a vowel ending: PredicateStems turns 걸 before 어 into
// 걷.
constexpr std::u32string_view kDList = U"걸결길눌달들물불실컬";
// Entries have no final, so 썼 matches only after its final is stripped.
constexpr std::u32string_view kEUList = U"가거꺼나너떠라러빠뻐써아커터파퍼";

constexpr UWORD KscCode(char32_t syllable) {
  // Rows hold 94 codes from 0xA1 up, so index 0 gives 0xB0A1, 94 gives 0xB1A1 and 2349 gives
  // 0xC8FE.
  for (int i = 0; i < 2350; ++i)
    if (kKscSyllables[i] == syllable)
      return static_cast<UWORD>((0xB0 + i / 94) << 8 | (0xA1 + i % 94));
  // Reached during constant evaluation, a throw stops the build.
  throw "a list syllable outside KS X 1001";
}

template <std::size_t N>
constexpr std::array<L_PATTERN, N> Patterns(std::u32string_view list) {
  if (list.size() != N) throw "list length";
  std::array<L_PATTERN, N> t{};
  for (std::size_t i = 0; i < N; ++i) {
    const UWORD w = KscCode(list[i]);
    t[i] = {{static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w), 0}, w,
            HangulOfSyllable(list[i]), 1};
  }
  return t;
}

template <std::size_t N>
constexpr std::array<HANGUL, N> Units(std::u32string_view list) {
  if (list.size() != N) throw "list length";
  std::array<HANGUL, N> t{};
  for (std::size_t i = 0; i < N; ++i) t[i] = HangulOfSyllable(list[i]);
  return t;
}

constexpr auto kSUnits = Units<kSList.size()>(kSList);
constexpr auto kDUnits = Units<kDList.size()>(kDList);
constexpr auto kEUUnits = Units<kEUList.size()>(kEUList);

// The whole unit is compared, final included.
template <class List, class Unit>
DWORD In(const List& list, HANGUL code, Unit unit) {
  return std::any_of(list.begin(), list.end(), [&](const auto& row) { return unit(row) == code; })
             ? 1
             : 0;
}

HANGUL OfPattern(const L_PATTERN& p) { return p.J_Code; }
HANGUL OfUnit(HANGUL u) { return u; }

}  // namespace

// The header's extern declaration gives this constexpr table external linkage, and its size must
// match the one there.
constexpr std::array<L_PATTERN, 54> R_Bul_Last_Char = Patterns<54>(kRList);
constexpr std::array<L_PATTERN, 45> B_Bul_Last_Char = Patterns<45>(kBList);

DWORD is_R_bul(HANGUL code) { return In(R_Bul_Last_Char, code, OfPattern); }
DWORD is_B_bul(HANGUL code) { return In(B_Bul_Last_Char, code, OfPattern); }
DWORD is_S_bul(HANGUL code) { return In(kSUnits, code, OfUnit); }
DWORD is_D_bul(HANGUL code) { return In(kDUnits, code, OfUnit); }
DWORD is_EU_bul(HANGUL code) { return In(kEUUnits, code, OfUnit); }
