// Compound nouns by dictionary: the content texts read into decompositions
// (derived ones included, malformed ones refused or cut), what follows the
// compound, the class letters and the index words of the decompositions.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IDX/MorpAnal/src/AnalysisWorkspace.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/textforms/CompNounDic.h"
#include "common/IconvString.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"
#include "support/PrivateDictionaries.h"
#include "support/TempDir.h"

namespace {

// The cases read and set the analysis state of the process's workspace.
AnalysisWorkspace& ws = ProcessWorkspace();

tCNMORP_RESULT CNMorpRes[kMaxReadings];

// The compound-noun dictionary holding key with content, the particles 을 and
// 를, and the content file's bytes changed by patch before it is loaded.
class CompoundDic {
 public:
  CompoundDic(const std::string& key, const std::string& content,
              void (*patch)(std::string&) = nullptr) {
    EXPECT_EQ(GenerateDictionaries("JOSA 을 7\nJOSA 를 7\nCN " + key + " " + content + "\n",
                                   root_.str()),
              "");
    if (patch != nullptr) {
      const std::string path = root_.str() + "/DICCN.CON";
      std::ifstream in(path, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      in.close();
      patch(bytes);
      std::ofstream(path, std::ios::binary) << bytes;
    }
    EXPECT_EQ(dics_.Load(root_.str()), "");
  }

 private:
  TempDir root_;
  PrivateDictionaries dics_;
};

// CheckCompNounWord on word: "-" for 0, else the decompositions as
// "text_L text_L|text_L ..." in UTF-8.
std::string Decompositions(const std::string& word) {
  std::vector<JO_CHAR> w;
  EXPECT_TRUE(HangulWordUnits(word, &w));
  w.resize(w.size() + 2);
  UWORD n = 99;
  const UWORD len = static_cast<UWORD>(w.size() - 2);
  if (CheckCompNounWord(ws, w.data(), len, GetJosaHeaderIndex(w[0]), CNMorpRes, &n) == 0) {
    EXPECT_EQ(n, 0);
    return "-";
  }
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += '|';
    for (int j = 0; j < CNMorpRes[i].nMorp; ++j) {
      const tCNMORP_ITEM& m = CNMorpRes[i].MI[j];
      if (j > 0) out += ' ';
      out += EUCONVCODE(reinterpret_cast<const char*>(m.Morpheme)) + "_" +
             static_cast<char>(m.info);
    }
  }
  return out;
}

}  // namespace

TEST(CheckCompNounWord, ContentsAndDerivedDecompositions) {
  struct Case {
    std::string content;
    const char* decompositions;
  };
  const Case cases[] = {
      // A suffix noun after a noun gives a copy with the two joined; the
      // count of suffix nouns stops the appending, so the decomposition
      // without one is copied unchanged before it.
      {"정보_N 통신망_C|정보통신_N 망_9",
       "정보_N 통신망_C|정보통신_N 망_9|정보_N 통신망_C|정보통신망_N"},
      {"세계_N 화_9 시대_N", "세계_N 화_9 시대_N|세계화_N 시대_N"},
      // A three-syllable noun joined becomes a common noun.
      {"가나_D 다_9", "가나_D 다_9|가나다_N"},
      // Derived copies are read again, one join each.
      {"가_N 나_9 다_9", "가_N 나_9 다_9|가나_N 다_9|가나다_N"},
      // A suffix noun that begins its decomposition is not counted.
      {"가_9 나_N", "가_9 나_N"},
      // An unknown letter is kept (it has no tag and code 0).
      {"정보_Z", "정보_Z"},
      // Malformed morphemes are skipped, empty decompositions are none.
      {"정보N", "-"},
      {"정보_", "-"},
      {"_N 정보_N", "정보_N"},
      {"정보_N||  통신_N |", "정보_N|통신_N"},
      {"정보_Nx통신_N", "정보_N"},
      {"가나다라마바사아자차카타파하가나다라마바사_N 정보_N", "정보_N"},
      {"가나다라마바사아자차카타파하가나다라마바_N", "가나다라마바사아자차카타파하가나다라마바_N"},
      // A join longer than the record's 40 bytes is given up, and with it
      // its suffix noun: no copies of the decomposition pile up instead.
      {"가나다라마바사아자차카타파하가나다라마바_N 사_9|정보_N 화_9",
       "가나다라마바사아자차카타파하가나다라마바_N 사_9|정보_N 화_9|정보화_N"},
      // Nothing but separators, as long as a content may be.
      {std::string(254, '|').replace(1, 252, std::string(126, ' ') + std::string(126, '|')), "-"},
  };
  for (const Case& c : cases) {
    ASSERT_LE(c.content.size(), 255u);
    CompoundDic dic("가나다라", c.content);
    EXPECT_EQ(Decompositions("가나다라"), c.decompositions) << c.content;
  }
}

TEST(CheckCompNounWord, ALeadByteWithoutItsTrailIsCut) {
  // The content's last byte becomes a lead byte: the last morpheme is cut.
  CompoundDic dic("가나다라", "정보_N 통신_N AB", [](std::string& bytes) { bytes.back() = '\xC5'; });
  EXPECT_EQ(Decompositions("가나다라"), "정보_N 통신_N");
  // The same byte as a class letter is an unknown letter.
  CompoundDic letter("가나다라", "정보_N 통신_N", [](std::string& bytes) { bytes.back() = '\xC5'; });
  std::vector<JO_CHAR> w;
  ASSERT_TRUE(HangulWordUnits("가나다라", &w));
  UWORD n = 0;
  ASSERT_EQ(CheckCompNounWord(ws, w.data(), 4, GetJosaHeaderIndex(w[0]), CNMorpRes, &n), 1);
  ASSERT_EQ(n, 1);
  ASSERT_EQ(CNMorpRes[0].nMorp, 2);
  EXPECT_EQ(CNMorpRes[0].MI[1].info, 0xC5);
}

TEST(CheckCompNounWord, WhatFollowsTheCompound) {
  CompoundDic dic("전자우편", "전자_N 우편_N");
  struct Case {
    const char* word;
    const char* decompositions;
    int readings;  // ws.MorpResult_Index afterwards, for an accepted word
  };
  const Case cases[] = {
      {"전자우편", "전자_N 우편_N", 0},
      // 편 has a final: 을 follows it, 를 does not.
      {"전자우편을", "전자_N 우편_N", 1},
      {"전자우편를", "-", 0},
      {"전자우편가", "-", 0},
      // Fewer than four units never reach the dictionary.
      {"전자우", "-", 0},
  };
  for (const Case& c : cases) {
    ws.MorpResult_Index = 7;
    EXPECT_EQ(Decompositions(c.word), c.decompositions) << c.word;
    if (std::string(c.decompositions) != "-") {
      EXPECT_EQ(ws.MorpResult_Index, c.readings) << c.word;
    }
  }
  // The particle's reading, without the compound.
  Decompositions("전자우편을");
  ASSERT_EQ(ws.MorpResult[0].nMorp, 1);
  EXPECT_STREQ(MorphemeLabel(ws.MorpResult[0].MI[0]), "J7");
}

TEST(ConvertCNInfo, LetterTable) {
  struct Case {
    UBYTE letter;
    const char* tag;
    const char* name;
    int code;
  };
  const Case cases[] = {
      {'1', "mma", "20", 20},         {'2', "mma", "20", 20},     {'3', "nq", "39", 39},
      {'4', "nbu", "31", 31},         {'5', "nn", "SUSA", 36},    {'6', "xsn", "CJUBMI", 23},
      {'7', "xp", "CJUBDU", 24},      {'8', "xsn", "CJUBMI", 23}, {'9', "jn", "CJUBMI_NOUN", 25},
      {'A', "90", "", 90},            {'D', "93", "", 93},        {'E', "94", "", 94},
      {'N', "ncn", "CNoun", 32},      {'Z', "", "", 0},           {'0', "", "", 0},
      {'n', "", "", 0},
  };
  for (const Case& c : cases) {
    char tag[16] = "x", name[16] = "x";
    EXPECT_EQ(ConvertCNInfoToNewDicInfo(c.letter, tag), c.code) << c.letter;
    EXPECT_EQ(ConvertCNInfoToDicInfo(c.letter, name), c.code) << c.letter;
    EXPECT_STREQ(tag, c.tag) << c.letter;
    EXPECT_STREQ(name, c.name) << c.letter;
  }
}

namespace {

// One decomposition from "text_L text_L ..." (UTF-8).
tCNMORP_RESULT Decomposition(const std::string& morphemes) {
  tCNMORP_RESULT d{};
  std::size_t at = 0;
  while (at < morphemes.size()) {
    std::size_t end = morphemes.find(' ', at);
    if (end == std::string::npos) end = morphemes.size();
    const std::string m = morphemes.substr(at, end - at);
    const std::string text = ToEucKr(m.substr(0, m.size() - 2));
    tCNMORP_ITEM& item = d.MI[d.nMorp++];
    std::copy(text.begin(), text.end(), item.Morpheme);
    item.info = static_cast<UBYTE>(m.back());
    at = end + 1;
  }
  return d;
}

std::string IndexWords(const std::vector<std::string>& decompositions) {
  std::vector<tCNMORP_RESULT> res;
  for (const std::string& d : decompositions) res.push_back(Decomposition(d));
  static INDEX_WORD index;
  index.nIndex = 77;
  const int r = FilterCNIndexWord(res.data(), static_cast<int>(res.size()), &index);
  EXPECT_EQ(r, index.nIndex > 0 ? 1 : 0);
  std::string out;
  for (int k = 0; k < index.nIndex; ++k) {
    if (k > 0) out += ' ';
    out += EUCONVCODE(reinterpret_cast<const char*>(index.IDX[k].str)) + "/" +
           std::to_string(index.IDX[k].loc);
  }
  return out;
}

}  // namespace

TEST(FilterCNIndexWord, IndexWordsOfTheDecompositions) {
  struct Case {
    std::vector<std::string> decompositions;
    const char* index;  // text/byte offset
  };
  const Case cases[] = {
      // A suffix noun joins the noun before it; the compound is the same
      // word and is not made twice.
      {{"정보_N 망_9"}, "정보/0 정보망/0"},
      // A numeral of two syllables stands alone; a unit noun joins it.
      {{"이십_5 개_4"}, "이십/0 이십개/0"},
      {{"삼_5 개_4"}, "삼개/0"},
      // A prefix joins the noun after it.
      {{"대_7 학교_N"}, "대학교/0 학교/2"},
      {{"대_7 학교_3 생활_N"}, "대학교/0 학교/2 생활/6 대학교생활/0"},
      // The compound spans the first to the last part; others between are
      // kept in it.
      {{"세계_N 의_1 평화_N"}, "세계/0 평화/6 세계의평화/0"},
      // A compound equal to an earlier word of the call is not repeated.
      {{"세계_N 화_9 시대_N", "세계화_N 시대_N"},
       "세계/0 세계화/0 시대/6 세계화시대/0 세계화/0 시대/6"},
      // No parts: nothing.
      {{"의_1 을_6"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IndexWords(c.decompositions), c.index) << c.decompositions.size();
}

namespace {

// The decompositions d0 ("전자_N 우편_N"), d1 ("전자우편_N"), and readings
// of what followed the compound in ws.MorpResult: each a particle with its label.
std::vector<tCNMORP_RESULT> TwoDecompositions(const std::vector<const char*>& particles) {
  ws.MorpResult_Index = 0;
  for (const char* label : particles) {
    std::vector<JO_CHAR> u;
    EXPECT_TRUE(HangulWordUnits("을", &u));
    ws.MorpResult[ws.MorpResult_Index].nMorp = 1;
    SetMorpheme(ws.MorpResult[ws.MorpResult_Index++].MI[0], u.data(), 1, label);
  }
  return {Decomposition("전자_N 우편_N"), Decomposition("전자우편_N")};
}

std::string Printed(const std::vector<tCNMORP_RESULT>& d) {
  std::FILE* f = std::tmpfile();
  EXPECT_EQ(CNOutputMAResult(ws, d.data(), static_cast<int>(d.size()), 1, f), 1);
  std::rewind(f);
  std::string bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(f);
  return EUCONVCODE(bytes);
}

std::string Records(const ITF_MA_RESULT& ma) {
  std::string out;
  for (int i = 0; i < ma.MARes_num; ++i) {
    if (i > 0) out += " ; ";
    for (int j = 0; j < ma.IMR[i].nMorp; ++j)
      out += EUCONVCODE(reinterpret_cast<const char*>(ma.IMR[i].MI[j].Morpheme)) + "/" +
             ma.IMR[i].MI[j].info + " ";
  }
  return out;
}

}  // namespace

TEST(CNOutputMAResult, DecompositionsAloneOrBeforeEveryReading) {
  EXPECT_EQ(Printed(TwoDecompositions({})), "전자(CNoun) 우편(CNoun) 전자우편(CNoun) \n");
  EXPECT_EQ(Printed(TwoDecompositions({"J7", "J25"})),
            "전자(CNoun) 우편(CNoun) 을(J7) 전자(CNoun) 우편(CNoun) 을(J25) "
            "전자우편(CNoun) 을(J7) 전자우편(CNoun) 을(J25) \n");
  // Standard output takes the same line.
  std::vector<tCNMORP_RESULT> d = TwoDecompositions({});
  testing::internal::CaptureStdout();
  CNOutputMAResult(ws, d.data(), 1, 0, nullptr);
  std::fflush(stdout);
  EXPECT_EQ(EUCONVCODE(testing::internal::GetCapturedStdout()), "전자(CNoun) 우편(CNoun) \n");
}

TEST(CNFilterMAResult, RecordsOfTheDecompositionsAndReadings) {
  static ITF_MA_RESULT ma;
  std::vector<tCNMORP_RESULT> d = TwoDecompositions({});
  EXPECT_EQ(CNFilterMAResult(ws, &ma, d.data(), 2), 1);
  EXPECT_EQ(Records(ma), "전자/ncn 우편/ncn  ; 전자우편/ncn ");
  d = TwoDecompositions({"J7", "J25"});
  EXPECT_EQ(CNFilterMAResult(ws, &ma, d.data(), 2), 1);
  EXPECT_EQ(Records(ma),
            "전자/ncn 우편/ncn 을/jco  ; 전자/ncn 우편/ncn 을/jca jcj jct  ; "
            "전자우편/ncn 을/jco  ; 전자우편/ncn 을/jca jcj jct ");
  // Eleven decompositions of two readings: the record's twenty analyses, in
  // order; a decomposition of forty morphemes: the record's thirty-two.
  std::vector<tCNMORP_RESULT> many(11, Decomposition("전자_N 우편_N"));
  many[0].nMorp = 40;
  for (int j = 2; j < 40; ++j) many[0].MI[j] = many[0].MI[0];
  many[10] = Decomposition("우편_N");
  EXPECT_EQ(CNFilterMAResult(ws, &ma, many.data(), 11), 1);
  EXPECT_EQ(ma.MARes_num, 20);
  EXPECT_EQ(ma.IMR[0].nMorp, 32);
  ASSERT_EQ(ma.IMR[19].nMorp, 3);
  EXPECT_EQ(EUCONVCODE(reinterpret_cast<const char*>(ma.IMR[19].MI[0].Morpheme)), "전자");
}
