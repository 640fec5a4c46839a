// The pieces of the unknown-word analysis that need no dictionary: the
// irregular-stem lists, the parser of tail analysis texts, the saving rules
// of noun and predicate tails, and the index words of a text result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/src/IrregularStems.h"
#include "IDX/MorpAnal/src/textforms/UnknownWordText.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"
#include "support/MorphemeItems.h"

namespace {

std::string Reading(const tMORP_RESULT& r) {
  std::string out;
  for (int i = 0; i < r.nMorp; ++i) {
    if (i > 0) out += "+";
    out += UnitsToUtf8(r.MI[i].Morpheme, MorphemeLength(r.MI[i])) + "/" +
           MorphemeLabel(r.MI[i]);
  }
  return out;
}

std::vector<std::string> Readings(const UK_MORP_RES& res) {
  std::vector<std::string> out;
  for (int i = 0; i < res.MorpRes_num; ++i) out.push_back(Reading(res.UK_MorpResult[i]));
  return out;
}

// UK_MORP_RES is some 370 kB: one, outside the stack.
UK_MORP_RES Res;

struct SaveCase {
  std::u32string word;
  int tail;             // units of the tail match
  const char* content;  // UTF-8 analysis text
  DWORD result;
  std::vector<std::string> readings;
};

void RunSaveCases(const std::vector<SaveCase>& cases, DWORD mode) {
  for (const SaveCase& c : cases) {
    Res.MorpRes_num = 0;
    std::vector<HANGUL> w = SyllableUnits(c.word);
    TAILDIC_RESULT match;
    match.len = static_cast<std::uint16_t>(c.tail);
    const std::string content = ToEucKr(c.content);
    EXPECT_EQ(SaveUnknownMARes(&Res, w.data(), static_cast<UWORD>(w.size()), &match, content,
                               mode),
              c.result)
        << c.content;
    EXPECT_EQ(Readings(Res), c.readings) << c.content;
  }
}

}  // namespace

TEST(IrregularStems, Lists) {
  ASSERT_EQ(R_Bul_Last_Char.size(), 54u);
  ASSERT_EQ(B_Bul_Last_Char.size(), 45u);
  auto check_rows = [](const auto& table) {
    for (const L_PATTERN& row : table) {
      const JO2WAN* jw = Jo2WanRow(row.J_Code.j_code);
      ASSERT_NE(jw, nullptr);
      EXPECT_EQ(jw->ksc, row.W_Code);
      EXPECT_EQ(row.WanStr[0] << 8 | row.WanStr[1], row.W_Code);
      EXPECT_EQ(row.WanStr[2], 0);
      EXPECT_EQ(row.len, 1);
    }
  };
  check_rows(R_Bul_Last_Char);
  check_rows(B_Bul_Last_Char);
  struct Member {
    char32_t syllable;
    bool r, b, s, d, eu;
  };
  const Member members[] = {
      {U'가', true, true, false, false, true},   {U'허', true, false, false, false, false},
      {U'살', true, false, false, false, false}, {U'호', false, true, false, false, false},
      {U'뵈', false, true, false, false, false}, {U'지', false, false, true, false, false},
      {U'그', true, false, true, false, false},  {U'컬', false, false, false, true, false},
      {U'들', true, false, false, true, false},  {U'퍼', false, false, false, false, true},
      {U'갈', false, false, false, false, false}, {U'학', false, false, false, false, false},
  };
  for (const Member& m : members) {
    const HANGUL u = HangulOfSyllable(m.syllable);
    EXPECT_EQ(is_R_bul(u), m.r ? 1u : 0u) << UnitsToUtf8(&u, 1);
    EXPECT_EQ(is_B_bul(u), m.b ? 1u : 0u) << UnitsToUtf8(&u, 1);
    EXPECT_EQ(is_S_bul(u), m.s ? 1u : 0u) << UnitsToUtf8(&u, 1);
    EXPECT_EQ(is_D_bul(u), m.d ? 1u : 0u) << UnitsToUtf8(&u, 1);
    EXPECT_EQ(is_EU_bul(u), m.eu ? 1u : 0u) << UnitsToUtf8(&u, 1);
  }
  // The three built-in lists by count.
  int s = 0, d = 0, eu = 0;
  for (const JO2WAN& row : jo2wan) {
    s += is_S_bul(HANGUL{row.johab});
    d += is_D_bul(HANGUL{row.johab});
    eu += is_EU_bul(HANGUL{row.johab});
  }
  EXPECT_EQ(s, 9);
  EXPECT_EQ(d, 10);
  EXPECT_EQ(eu, 16);
}

TEST(ParseMorpStr, WellFormedAndMalformedTexts) {
  MORPHEME morps[kMaxTailMorphemes];
  const std::string text = ToEucKr("들/xsn+이/jcs");
  ASSERT_EQ(ParseMorpStr(text, morps), 2);
  EXPECT_EQ(reinterpret_cast<char*>(morps[0].Morp), ToEucKr("들"));
  EXPECT_STREQ(morps[0].Tag, "xsn");
  EXPECT_EQ(reinterpret_cast<char*>(morps[1].Morp), ToEucKr("이"));
  EXPECT_STREQ(morps[1].Tag, "jcs");

  // No tag, an empty text, a second "/" inside a tag.
  ASSERT_EQ(ParseMorpStr(ToEucKr("가+/jx+나/x/y"), morps), 3);
  EXPECT_EQ(reinterpret_cast<char*>(morps[0].Morp), ToEucKr("가"));
  EXPECT_STREQ(morps[0].Tag, "");
  EXPECT_STREQ(reinterpret_cast<char*>(morps[1].Morp), "");
  EXPECT_STREQ(morps[1].Tag, "jx");
  EXPECT_STREQ(morps[2].Tag, "xy");

  // A lone lead byte at the end of the view is dropped, and nothing after
  // the view is read (the byte after it is a second syllable's).
  const std::string lead = ToEucKr("가/jx") + "\xB0";
  ASSERT_EQ(ParseMorpStr(lead, morps), 1);
  EXPECT_STREQ(morps[0].Tag, "jx");
  const std::string two = ToEucKr("가나");
  ASSERT_EQ(ParseMorpStr(std::string_view(two).substr(0, 3), morps), 1);
  EXPECT_EQ(reinterpret_cast<char*>(morps[0].Morp), ToEucKr("가"));

  // A 255-byte morpheme (127 syllables and a letter): cut to 126 bytes, the
  // last whole syllable within 127; the tag after it is kept.
  std::string long_text;
  for (int i = 0; i < 127; ++i) long_text += ToEucKr("가");
  long_text += "a/" + std::string(200, 't');
  ASSERT_EQ(ParseMorpStr(long_text, morps), 1);
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(morps[0].Morp)), 126u);
  EXPECT_EQ(std::strlen(morps[0].Tag), 127u);

  // 200 "+": at most 32 morphemes.
  EXPECT_EQ(ParseMorpStr(std::string(200, '+'), morps), kMaxTailMorphemes);
  EXPECT_EQ(ParseMorpStr("", morps), 1);
}

TEST(SaveUnknownMARes, NounTails) {
  RunSaveCases(
      {
          {U"코로나를", 1, "를/jco", 1, {"코로나/nuk+를/jco"}},
          {U"학생들이", 2, "들/xsn+이/jcs_들이/ncn", 1,
           {"학생/nuk+들/xsn+이/jcs", "학생/nuk+들이/ncn"}},
          // A particle after a stem it does not fit stops the tail, keeping
          // what the earlier alternatives saved.
          {U"부엌를", 1, "를/ncn_를/jco_를/ncn", 0, {"부엌/nuk+를/ncn"}},
          // Tails and stems that are more often a predicate's.
          {U"피자라도", 2, "라도/jx", 0, {}},
          {U"피자서", 1, "서/ncn", 0, {}},
          {U"피자고", 1, "고/ncn", 0, {}},
          {U"아므들", 1, "들/xsn", 0, {}},
          {U"코로나다", 1, "다/ef", 0, {}},
          {U"코나다", 1, "다/ef", 1, {"코나/nuk+다/ef"}},
          // A morpheme text that does not convert is left empty.
          {U"코로나를", 1, "※/jco", 1, {"코로나/nuk+/jco"}},
      },
      kSaveNounTail);

  // Saving stops once the result holds 14 readings.
  std::string many;
  for (int i = 0; i < 20; ++i) many += "들/xsn_";
  Res.MorpRes_num = 0;
  std::vector<HANGUL> w = SyllableUnits(U"학생들");
  TAILDIC_RESULT match;
  match.len = 1;
  EXPECT_EQ(SaveUnknownMARes(&Res, w.data(), 3, &match, ToEucKr(many), kSaveNounTail), 1u);
  EXPECT_EQ(Res.MorpRes_num, 14);
}

TEST(SaveUnknownMARes, PredicateTailRules) {
  RunSaveCases(
      {
          // regular, with the ㅅ, ㄷ and ㄹ stems
          {U"그어", 2, "pvg|어/ecs", 1, {"그/pvg+어/ecs", "긋/pvg+어/ecs"}},
          {U"엿들어", 2, "pvg|어/ecs", 1, {"엿들/pvg+어/ecs", "엿듣/pvg+어/ecs"}},
          {U"가는", 2, "pvg|는/etm", 1, {"가/pvg+는/etm", "갈/pvg+는/etm"}},
          // the contracted vowels
          {U"봐서", 2, "pvg|아서/ecs", 1, {"보/pvg+아서/ecs"}},
          {U"봤다", 2, "pvg|았/ep+다/ef", 1, {"보/pvg+았/ep+다/ef"}},
          {U"줘서", 2, "pvg|어서/ecs", 1, {"주/pvg+어서/ecs"}},
          {U"그려서", 2, "pvg|어서/ecs", 1, {"그리/pvg+어서/ecs"}},
          {U"왜서", 2, "pvg|어서/ecs", 1, {"외/pvg+어서/ecs"}},
          {U"돼서", 2, "pvg|어서/ecs", 1, {"돼/pvg+어서/ecs"}},  // ㅙ after ㅇ only
          // a lone final ending: the final dropped, or a whole 으 syllable
          {U"간다", 2, "pvg|ㄴ다/ef", 1, {"가/pvg+?다/ef"}},  // ? prints a jamo
          {U"작은데", 2, "paa|ㄴ데/ecs", 1, {"작/paa+?데/ecs"}},
          // 하, 푸 and 으
          {U"운동해서", 2, "pvg|어서/ecs", 1, {"운동하/pvg+어서/ecs"}},
          {U"운동했다", 2, "pvg|었/ep+다/ef", 1, {"운동하/pvg+었/ep+다/ef"}},
          {U"퍼서", 2, "pvg|어서/ecs", 1, {"푸/pvg+어서/ecs"}},
          {U"써서", 2, "pvg|어서/ecs", 1, {"쓰/pvg+어서/ecs"}},
          // plain, the ㅂ stems, and a ㅂ-list syllable no rule takes
          {U"먹자", 2, "pvg|어/ecs", 1, {"먹/pvg+어/ecs"}},
          {U"고와", 2, "paa|아/ecs", 1, {"곱/paa+아/ecs"}},
          {U"더워", 2, "paa|어/ecs", 1, {"덥/paa+어/ecs"}},
          {U"추운", 2, "paa|은/etm", 1, {"춥/paa+은/etm"}},
          {U"고기", 2, "pvg|이/ecs", 1, {}},
          // two alternatives; a one-syllable tail takes none
          {U"먹어", 2, "pvg|어/ecs_paa|어/ef", 1, {"먹/pvg+어/ecs", "먹/paa+어/ef"}},
          {U"먹어", 1, "pvg|어/ecs", 1, {}},
          // an ending that does not convert stops the tail
          {U"먹어", 2, "pvg|어/ecs_pvg|a/ecs_paa|어/ef", 0, {"먹/pvg+어/ecs"}},
          {U"먹어", 2, "pvg", 0, {}},
      },
      kSavePredicateTail);
}

TEST(GetIndexWordFromMAResult, NounsAtTheirOffsetsAndJoined) {
  static ITF_MA_RESULT ma;
  ma.MARes_num = 2;
  auto set = [](ITF_MORP_ITEM& m, const char* text, const char* tag) {
    std::strcpy(reinterpret_cast<char*>(m.Morpheme), ToEucKr(text).c_str());
    std::strcpy(m.info, tag);
  };
  ma.IMR[0].nMorp = 3;
  set(ma.IMR[0].MI[0], "학생", "nuk");
  set(ma.IMR[0].MI[1], "들", "xsn");
  set(ma.IMR[0].MI[2], "책", "ncn");
  ma.IMR[1].nMorp = 1;
  set(ma.IMR[1].MI[0], "먹", "pvg");
  static INDEX_WORD index;
  ASSERT_EQ(GetIndexWordFromMAResult(&index, ma), 4);
  const std::pair<const char*, int> want[] = {{"학생", 0}, {"책", 6}, {"학생책", 0}, {"", 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reinterpret_cast<char*>(index.IDX[i].str), ToEucKr(want[i].first)) << i;
    EXPECT_EQ(index.IDX[i].loc, want[i].second) << i;
  }
}
