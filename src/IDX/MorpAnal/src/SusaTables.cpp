/*
 * Turns lists of Hangul words into the numeral and unit-noun rows at compile time, giving each
 * word its KS X 1001 bytes, its Johab units and its class or flag. The numeral rows are built and
 * sorted first, and the first-syllable index is then made from the finished rows, so their
 * definitions must stay in that order. A throw reached while building stops compilation, which is
 * how a syllable missing from the table or a count that disagrees with the header is caught.
 */
#include "IDX/MorpAnal/src/SusaTables.h"

#include <algorithm>
#include <string_view>

namespace {

// The 2,350 syllables of KS X 1001 in code order, which is also their order
// in Unicode: the text and codes of every row come from it, so no converter
// runs in the analyser.
#include "IDX/MorpAnal/dict/src/KscSyllables.inc"

// KscOf finds syllables by binary search, which needs ascending order.
static_assert(std::is_sorted(std::begin(kKscSyllables), std::end(kKscSyllables)));

// A syllable's place in the list gives its code, with 94 codes to a lead byte, counted from 0xB0
// and 0xA1: place 0 becomes 0xB0A1 and place 95 becomes 0xB1A2.
constexpr std::uint16_t KscOf(char16_t syllable) {
  const char16_t* end = std::end(kKscSyllables);
  const char16_t* at = std::lower_bound(std::begin(kKscSyllables), end, syllable);
  if (at == end || *at != syllable) throw "a syllable KS X 1001 lacks";
  const int i = static_cast<int>(at - std::begin(kKscSyllables));
  return static_cast<std::uint16_t>((0xB0 + i / 94) << 8 | (0xA1 + i % 94));
}

// Calls f on each blank-separated word of a list.
template <class F>
constexpr void ForEachWord(std::u16string_view list, F f) {
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find(u' ', at);
    if (end == std::u16string_view::npos) end = list.size();
    if (end > at) f(list.substr(at, end - at));
    at = end + 1;
  }
}

// The text takes two bytes a syllable, so nine syllables (18 bytes) are the longest that fit; the
// zeroed row supplies the NUL.
template <class Row>
constexpr Row TextRow(std::u16string_view word) {
  Row row{};
  // A row keeps a NUL after its text.
  if (word.size() * 2 >= kSusaTextUnits) throw "word too long for a row";
  for (std::size_t i = 0; i < word.size(); ++i) {
    const std::uint16_t ks = KscOf(word[i]);
    row.Str[2 * i] = static_cast<UBYTE>(ks >> 8);
    row.Str[2 * i + 1] = static_cast<UBYTE>(ks & 0xFF);
    row.wStr[i] = ks;
    row.jStr[i] = HangulOfSyllable(word[i]);
  }
  row.len = static_cast<UWORD>(word.size());
  return row;
}

// Compares only the bytes in use, so a word sorts before the longer words it begins, as 수십 before
// 수십만.
template <class Row>
constexpr bool TextLess(const Row& a, const Row& b) {
  return std::lexicographical_compare(a.Str, a.Str + 2 * a.len, b.Str, b.Str + 2 * b.len);
}

struct SusaClassWords {
  SusaClass info;
  std::u16string_view words;
};

// The order here is free, since BuildSusaWords sorts the rows. A word added or removed changes
// kSusaSortedWords, kSusaWordCount and the three fixed row numbers, and kSusaIndexCount too when a
// first syllable appears or disappears.
constexpr SusaClassWords kSusaClassWords[] = {
    {kSinoDigit, u"구 사 삼 십 오 육 이 일 칠 팔"},
    {kNativeCardinal,
     u"넷 다섯 둘 마흔 서른 셋 쉰 스물 아홉 아흔 여덟 여든 여섯 열 예순 이른 일곱 하나"},
    {kNativeDeterminer, u"네 두 세 한"},
    {kMergedWithUnit,
     u"넉냥 넉달 넉대 넉동 넉섬 넉자 넉잔 넉장 넉점 넉집 닷냥 닷동 닷되 닷말 "
     u"석냥 석달 석대 석되 석섬 석자 석잔 석장 석점 석집"},
    {kApproximate,
     u"너댓 너덧 너더댓 네댓 네다섯 대여섯 두세 두셋 두어 두엇 두서너 두서넛 서너 "
     u"스무 열댓 예닐곱 일고여덟 첫 한두 한둘"},
    {kIndefinitePower, u"수만 수백 수십 수억 수조 수천 수십만 수백만 수천만"},
    {kPowerOfTen, u"만 백 억 조 천"},
};
// Kept after the sorted rows: SusaSearch reaches 몇 and 여러 by name only.
constexpr std::u16string_view kIndefiniteWords = u"수 몇 여러";

constexpr std::u16string_view kUnitNouns =
    u"가락 가래 가리 가마 가지 가치 갑 개 개국 개당 개동 개비 개소 개월 개조 개종 "
    u"개층 개팀 개피 건 건당 겹 고개 관 교시 구 구경 국 군데 권 그람 그램 그루 근 급 "
    u"기 기가 기가비트 기편 길 끗 끼 나노 나노초 냥 년 년간 년경 년대 년도 년전 노트 "
    u"놈 닢 다인 단 달 달라 달러 대 덩이 데시벨 도 돈 돌 동 동이 되 되들이 두 드럼 "
    u"등 땀 떨기 라운드 량 럭스 롤 루 루블 루타 룩스 리 리터 마 마디 마력 마르크 "
    u"마리 마이크론 마일 마지기 말 매 메가 메가비트 메모리 면 명 모 몰 뭇 미리 "
    u"미크론 미터 밀리 밀리리터 밀리미터 밀리초 밉스 바이트 박 발 발짝 방울 배 배럴 "
    u"번 번가 번째 번홀 벌 베크렐 보 볼트 부 분 분발 불 불록 비트 빛 뼘 사이클 삭 살 "
    u"석 섬 세 세기 세트 센치 센트 센티 센티미터 속 손 송이 수 술 승 시 시경 실링 "
    u"쌈 쌍 씩 아름 억대 엔 온스 옴 옴큼 와트 움큼 웅큼 원 월 월달 위 위권 이닝 인당 "
    u"인용 인치 일 일간 일경 일자 일치 입방미터 잎 자 작 장 전 점 접 정보 제 제곱미터 "
    u"조 족 종 주 주년 주일 줄 줄기 줌 즈음 지경 질 집 짝 째 쪽 차 채 척 첩 초 촉 "
    u"촌 축 층 치 칸 캐럿 커트 컵 켜 켤레 크로네 클론 키로 킬로 킬로그램 킬로미터 "
    u"킬로와트 타 타레 타스 테라 톤 톨 통 파운드 판 퍼센트 펜스 편 평 평방 평방미터 "
    u"포 포기 포인 폭 푼 푼어치 프랑 피트 필 필지 할 해 해리 헥타아르 호 호기 호실 "
    u"홉 환 회";
// Units whose first syllable alone is the unit, the rest a bound noun.
constexpr std::u16string_view kBoundNounUnits =
    u"개국 개당 개동 개소 개조 개종 개층 개팀 건당 기편 년간 년경 년대 년전 되들이 "
    u"발짝 번가 번째 번홀 분발 시경 억대 월달 위권 인당 인용 일간 일경 일자 일치 "
    u"푼어치 호기 호실";

constexpr std::array<tSUSAWORD, kSusaWordCount> BuildSusaWords() {
  std::array<tSUSAWORD, kSusaWordCount> rows{};
  int n = 0;
  for (const SusaClassWords& c : kSusaClassWords)
    ForEachWord(c.words, [&](std::u16string_view w) {
      if (n >= kSusaSortedWords) throw "more numeral words than rows";
      rows[n] = TextRow<tSUSAWORD>(w);
      rows[n++].info = c.info;
    });
  if (n != kSusaSortedWords) throw "fewer numeral words than rows";
  // Only the first n rows are sorted; the indefinite words go in afterwards in list order, so that
  // they land on kSusaSuRow, kSusaMyeotRow and kSusaYeoreoRow.
  std::sort(rows.begin(), rows.begin() + n, TextLess<tSUSAWORD>);
  ForEachWord(kIndefiniteWords, [&](std::u16string_view w) {
    rows[n] = TextRow<tSUSAWORD>(w);
    rows[n++].info = kIndefinite;
  });
  return rows;
}

}  // namespace

constexpr std::array<tSUSAWORD, kSusaWordCount> SusaWords = BuildSusaWords();

namespace {

constexpr std::uint16_t FirstCode(const tSUSAWORD& row) {
  return static_cast<std::uint16_t>(row.Str[0] << 8 | row.Str[1]);
}

// Rows with the same first syllable are neighbours after the sort, so each run becomes one entry
// with its first row and its length: the ten words from 석냥 to 석집 give one entry with num 10. The
// indefinite rows are left out.
constexpr std::array<tSUSAINDEX, kSusaIndexCount> BuildSusaIndex() {
  std::array<tSUSAINDEX, kSusaIndexCount> index{};
  int n = 0;
  for (int i = 0; i < kSusaSortedWords; ++i) {
    if (n > 0 && index[n - 1].fChar == FirstCode(SusaWords[i])) {
      ++index[n - 1].num;
      continue;
    }
    if (n == kSusaIndexCount) throw "more first syllables than index rows";
    index[n++] = {FirstCode(SusaWords[i]), i, 1};
  }
  if (n != kSusaIndexCount) throw "fewer first syllables than index rows";
  return index;
}

// Rows keep the order of the list, with no sort here. SusaUnitSearch scans from the back and takes
// the first fit, so a unit must be listed before the longer ones it begins: 개 before 개국.
constexpr std::array<tUNITNOUN, kUnitNounCount> BuildUnitNouns() {
  std::array<tUNITNOUN, kUnitNounCount> rows{};
  int n = 0;
  ForEachWord(kUnitNouns, [&](std::u16string_view w) {
    if (n == kUnitNounCount) throw "more unit nouns than rows";
    rows[n++] = TextRow<tUNITNOUN>(w);
  });
  if (n != kUnitNounCount) throw "fewer unit nouns than rows";
  int bound = 0;
  ForEachWord(kBoundNounUnits, [&](std::u16string_view w) {
    const tUNITNOUN key = TextRow<tUNITNOUN>(w);
    for (tUNITNOUN& row : rows)
      if (!TextLess(row, key) && !TextLess(key, row)) {
        row.idx = 1;
        ++bound;
      }
  });
  // This counts the rows marked, so the number must change with kBoundNounUnits.
  if (bound != 33) throw "a bound-noun unit missing from the unit list";
  return rows;
}

}  // namespace

constexpr std::array<tSUSAINDEX, kSusaIndexCount> SusaWordsIndex = BuildSusaIndex();
constexpr std::array<tUNITNOUN, kUnitNounCount> DanWiNoun = BuildUnitNouns();

// SusaSearch can write num rows to dic_ret, whose size is this constant.
static_assert(std::max_element(SusaWordsIndex.begin(), SusaWordsIndex.end(),
                               [](const tSUSAINDEX& a, const tSUSAINDEX& b) {
                                 return a.num < b.num;
                               })->num == kSusaMaxRowsPerSyllable);
