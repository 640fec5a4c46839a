// The irregular-stem restorations on unit arrays: what they put back into the
// stem morpheme, how they rewrite the scratch copy, and where they leave the
// ending's start; a restoration that fails changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"
#include "support/AnalysisFormat.h"

namespace {

// The cases read and set the analysis state of the process's workspace.
AnalysisWorkspace& ws = ProcessWorkspace();

std::vector<HANGUL> U(const std::string& utf8) {
  std::vector<HANGUL> units;
  EXPECT_TRUE(HangulWordUnits(utf8, &units)) << utf8;
  return units;
}

enum class Proc { S, D, B, H, RUE, EU };

struct Restoration {
  DWORD result;
  std::string stem;  // the stem morpheme afterwards
  std::string copy;  // the scratch copy afterwards
  UWORD s_pos, jong;
};

// Reading 0 holds the stem morpheme as word analysis made it; the copy is the
// word as written with room for the unit EU_IrrProc inserts.
Restoration Restore(Proc proc, const std::string& word, const std::string& stem,
                UWORD new_len_at_start = 0) {
  const std::vector<HANGUL> w = U(word), st = U(stem);
  std::vector<HANGUL> copy(kMaxWordUnits + 2);
  std::copy(w.begin(), w.end(), copy.begin());
  ws.MorpResult_Index = 0;
  SetMorpheme(ws.MorpResult[0].MI[0], st.data(), static_cast<int>(st.size()), "");
  ws.Morpheme_Index = 1;
  ws.MorpResult[0].nMorp = 1;
  const UWORD stem_len = static_cast<UWORD>(st.size());
  HANGUL* at = copy.data() + stem_len - 1;
  const UWORD after = static_cast<UWORD>(w.size() - stem_len);
  UWORD pos = stem_len - 1, jong = 0;
  const UWORD len0 =
      new_len_at_start != 0 ? new_len_at_start : static_cast<UWORD>(w.size());
  UWORD len = len0;
  Restoration r{};
  switch (proc) {
    case Proc::S: r.result = S_IrrProc(ws, at, after, stem_len); break;
    case Proc::D: r.result = D_IrrProc(ws, at, after, stem_len); break;
    case Proc::B: r.result = B_IrrProc(ws, at, after, stem_len, &pos, &jong); break;
    case Proc::H: r.result = H_IrrProc(ws, at, after, stem_len, &pos, &jong); break;
    case Proc::RUE: r.result = RUE_IrrProc(ws, at, after, stem_len, &pos); break;
    case Proc::EU:
      r.result = EU_IrrProc(ws, at, static_cast<UWORD>(after + 1), stem_len, &jong, &len);
      break;
  }
  const int copy_len = static_cast<int>(w.size()) + (len - len0);
  r.stem = UnitsToUtf8(ws.MorpResult[0].MI[0].Morpheme, MorphemeLength(ws.MorpResult[0].MI[0]));
  r.copy = UnitsToUtf8(copy.data(), copy_len);
  r.s_pos = pos;
  r.jong = jong;
  EXPECT_EQ(ws.Morpheme_Index, 1) << word;  // no morpheme is added
  return r;
}

}  // namespace

TEST(IrrProc, RestorationTable) {
  struct Case {
    Proc proc;
    const char* word;
    const char* stem;  // before
    Restoration want;
  };
  // s_pos starts at the stem's last syllable (stem length - 1), jong at 0.
  const Case cases[] = {
      {Proc::S, "나아", "나", {1, "낫", "나아", 0, 0}},
      {Proc::S, "나은", "나", {1, "낫", "나은", 0, 0}},
      {Proc::S, "나고", "나", {0, "나", "나고", 0, 0}},  // not ㅇ-initial
      {Proc::S, "나", "나", {0, "나", "나", 0, 0}},      // nothing follows
      {Proc::D, "들어", "들", {1, "듣", "들어", 0, 0}},
      {Proc::D, "들오", "들", {0, "들", "들오", 0, 0}},  // 오 is no 아/어/으
      {Proc::B, "도와", "도", {1, "돕", "도아", 0, 0}},
      {Proc::B, "고왔다", "고", {1, "곱", "고았다", 0, 0}},
      {Proc::B, "가도와", "가도", {0, "가도", "가도와", 1, 0}},  // two-unit stem
      {Proc::B, "보와", "보", {0, "보", "보와", 0, 0}},          // initial ㅂ
      {Proc::B, "추우", "추", {0, "추", "추우", 0, 0}},          // bare 우 at the end
      {Proc::B, "추운", "추", {1, "춥", "추운", 1, 1}},
      {Proc::B, "추우니", "추", {1, "춥", "추우니", 1, 0}},
      {Proc::B, "추워서", "추", {1, "춥", "추어서", 0, 0}},
      {Proc::B, "추다", "추", {0, "추", "추다", 0, 0}},
      {Proc::H, "파래", "파래", {1, "파랗", "파아", 1, 0}},
      {Proc::H, "파래서", "파래", {1, "파랗", "파아서", 1, 0}},
      {Proc::H, "파랬다", "파래", {1, "파랗", "파았다", 1, 0}},  // ㅆ: not the ending's
      {Proc::H, "누래", "누래", {1, "누렇", "누어", 1, 0}},
      {Proc::H, "그래", "그래", {1, "그렇", "그어", 1, 0}},
      {Proc::H, "파르래", "파르래", {1, "파르랗", "파르아", 2, 0}},  // 르 skipped: 파
      {Proc::H, "하얘", "하얘", {1, "하얗", "하아", 1, 0}},
      {Proc::H, "허예", "허예", {1, "허옇", "허어", 1, 0}},
      {Proc::H, "파란", "파라", {1, "파랗", "파란", 2, 1}},  // the final is the ending
      {Proc::H, "누레", "누레", {0, "누레", "누레", 1, 0}},  // ㅔ without final
      {Proc::H, "파애", "파애", {0, "파애", "파애", 1, 0}},  // ㅐ with initial ㅇ
      {Proc::H, "하래", "하래", {1, "하랗", "하아", 1, 0}},
      {Proc::H, "래", "래", {0, "래", "래", 0, 0}},  // one-unit stem
      {Proc::RUE, "불러", "불러", {1, "부르", "불어", 1, 0}},
      {Proc::RUE, "빨라서", "빨라", {1, "빠르", "빨아서", 1, 0}},
      {Proc::RUE, "러", "러", {0, "러", "러", 0, 0}},  // one-unit stem
      {Proc::EU, "써", "써", {1, "쓰", "써어", 0, 0}},
      {Proc::EU, "써서", "써", {1, "쓰", "써어서", 0, 0}},
      {Proc::EU, "썼다", "써", {1, "쓰", "썼었다", 0, 0}},
      {Proc::EU, "바빠", "바빠", {1, "바쁘", "바빠아", 1, 0}},
      {Proc::EU, "썩", "썩", {0, "썩", "썩", 0, 0}},  // a final other than ㅆ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const Restoration got = Restore(c.proc, c.word, c.stem);
    EXPECT_EQ(got.result, c.want.result);
    EXPECT_EQ(got.stem, c.want.stem);
    EXPECT_EQ(got.copy, c.want.copy);
    EXPECT_EQ(got.s_pos, c.want.s_pos);
    EXPECT_EQ(got.jong, c.want.jong);
  }
}

TEST(IrrProc, EuDoesNotLengthenACopyAtItsBound) {
  const Restoration got = Restore(Proc::EU, "써서", "써", static_cast<UWORD>(kMaxWordUnits));
  EXPECT_EQ(got.result, 0u);
  EXPECT_EQ(got.stem, "써");
  EXPECT_EQ(got.copy, "써서");
  // One below the bound still has room.
  EXPECT_EQ(Restore(Proc::EU, "써서", "써", static_cast<UWORD>(kMaxWordUnits - 1)).result, 1u);
}

TEST(IrrProc, NothingWithoutAReadingUnderConstruction) {
  std::vector<HANGUL> w = U("나아");
  w.push_back(HANGUL{});
  ws.MorpResult_Index = 0;
  ws.Morpheme_Index = 0;
  EXPECT_EQ(S_IrrProc(ws, w.data(), 1, 1), 0u);
  ws.MorpResult_Index = kMaxReadings;  // the table is full
  ws.Morpheme_Index = 1;
  EXPECT_EQ(S_IrrProc(ws, w.data(), 1, 1), 0u);
  ws.MorpResult_Index = 0;
}
