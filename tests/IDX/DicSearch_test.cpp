// The dictionary searches over the analysis fixture and over small generated
// dictionaries, read into private memory (no segments).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/dict/src/TailDicSearch.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "support/AnalysisFixtureTest.h"
#include "support/DicGen.h"
#include "support/PrivateDictionaries.h"
#include "support/TempDir.h"

namespace {

struct Word {
  std::vector<HANGUL> u;
  int bucket = -1;
  int n() const { return static_cast<int>(u.size()); }
};

Word W(const std::string& utf8) {
  Word w;
  HANGUL buf[kMaxWordUnits];
  int n = MakeHanBuf(ToEucKr(utf8).c_str(), buf, kMaxWordUnits, &w.bucket);
  EXPECT_GT(n, 0) << utf8;
  w.u.assign(buf, buf + n);
  return w;
}

Word Reversed(const std::string& utf8) {
  Word w = W(utf8);
  std::reverse(w.u.begin(), w.u.end());
  w.bucket = GetTailHeaderIndex(w.u[0]);
  return w;
}

// "LEN/JONG:CODE,CODE" per result, blank-separated.
std::string Show(const DIC_RESULT* res, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += (i ? " " : "") + std::to_string(res[i].len) + "/" +
           std::to_string(res[i].jong) + ":";
    for (int c = 0; res[i].info[c] != 0; ++c)
      out += (c ? "," : "") + std::to_string(res[i].info[c]);
  }
  return out;
}

std::string Show(const JEDIC_RESULT* res, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += (i ? " " : "") + std::to_string(res[i].len) + "/" +
           std::to_string(res[i].jong) + ":" + std::to_string(res[i].info);
  return out;
}

std::string Main(const std::string& utf8) {
  Word w = W(utf8);
  DIC_RESULT res[kMaxDicResults];
  std::uint16_t count = 99;
  int found = SearchDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count);
  EXPECT_EQ(found != 0, count > 0);
  return Show(res, count);
}

using FixtureSearch = AnalysisFixtureTest;

}  // namespace

TEST_F(FixtureSearch, MainDictionaryPrefixes) {
  struct Case {
    const char* word;
    const char* matches;
  };
  const Case cases[] = {
      {"학생들이", "2/0:32"},
      {"가방을", "1/0:52 2/0:32"},
      // The bucket of 각 is empty: its bare form 가 is found without the final.
      {"각", "1/1:52"},
      {"갔다", "1/1:52"},
      // 낸 is no child of 보; its bare form 내 is (보 is a stem of its own).
      {"보낸", "1/0:52 2/1:52"},
      // Codes 31 35 12: the single code first, then the noun group.
      {"대", "1/0:12 1/0:31,35"},
      {"정보망이", "1/0:32 2/0:32 3/0:93"},
      {"ABC", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Main(c.word), c.matches) << c.word;
}

TEST_F(FixtureSearch, UserDictionary) {
  struct Case {
    const char* word;
    const char* matches;
  };
  const Case cases[] = {
      {"타르비노가", "4/0:39"},
      {"한국의", "2/0:39"},  // the Hanja line 韓國, read as 한국
      {"학생", ""},
  };
  DIC_RESULT res[kMaxDicResults];
  std::uint16_t count;
  for (const Case& c : cases) {
    Word w = W(c.word);
    SearchUserDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count);
    EXPECT_EQ(Show(res, count), c.matches) << c.word;
  }
  InitUserDicHeader(ProcessDictionaries());
  Word w = W("타르비노");
  count = 5;
  EXPECT_EQ(SearchUserDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(FixtureSearch, WholeKeyParticleEndingAuxiliary) {
  using Lookup = int (*)(const DictionaryStore&, const HANGUL*, int, int, JEDIC_RESULT*,
                        std::uint16_t*);
  struct Case {
    Lookup lookup;
    const char* word;  // the key is the word after its first unit
    int first_jong_only;
    int answer;
    const char* matches;
  };
  const Case cases[] = {
      {SearchJosaDic, "책은", 0, 1, "1/0:6"},
      {SearchJosaDic, "책에서", 0, 1, "2/0:2"},
      {SearchJosaDic, "책이다", 0, 0, "1/0:1"},      // shorter than the key
      {SearchJosaDic, "책에섯", 0, 0, "2/1:2"},      // whole only without the final
      {SearchJosaDic, "책과", 0, 1, "1/0:2 1/0:5"},  // every code its own result
      {SearchJosaDic, "책a", 0, 0, ""},              // not Hangul
      {SearchEomiDic, "간다", 1, 1, "1/0:5 2/0:3"},  // ㄴ of 간, then 다
      {SearchEomiDic, "가다", 1, 0, ""},             // 가 has no final
      {SearchEomiDic, "가다", 0, 1, "1/0:3"},
      {SearchBojoDic, "가있", 0, 1, "1/0:5"},
      {SearchBojoDic, "가있다", 0, 0, "1/0:5"},      // code 5 must cover the key
      {SearchBojoDic, "가주다", 0, 1, "1/0:3"},      // any other code answers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Word w = W(c.word);
    const std::vector<HANGUL> before = w.u;
    JEDIC_RESULT res[kMaxJeDicResults];
    std::uint16_t count = 99;
    EXPECT_EQ(c.lookup(ProcessDictionaries(), w.u.data(), w.n() - 1, c.first_jong_only, res, &count), c.answer);
    EXPECT_EQ(Show(res, count), c.matches);
    EXPECT_TRUE(w.u == before);  // the caller's units are only read
  }
  // 뷁 is no KS X 1001 syllable: no bucket, no match.
  HANGUL key[] = {HANGUL{0x8861}, HANGUL{SyllableUnit(U'뷁')}};
  JEDIC_RESULT res[kMaxJeDicResults];
  std::uint16_t count = 9;
  EXPECT_EQ(SearchJosaDic(ProcessDictionaries(), key, 1, 0, res, &count), 0);
  EXPECT_EQ(SearchBojoDic(ProcessDictionaries(), key, 1, 0, res, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(FixtureSearch, TailsAndCompoundNouns) {
  TAILDIC_RESULT res[kMaxTailResults];
  char content[256];
  auto show = [&](std::uint16_t count, int mode) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      if (mode == 0)
        GetCNContent(ProcessDictionaries(), res[i].InfoStart, res[i].InfoLen, content);
      else
        GetTAILContent(ProcessDictionaries(), res[i].InfoStart, res[i].InfoLen, content, mode);
      out += (i ? " " : "") + std::to_string(res[i].len) + ":" + content;
    }
    return out;
  };
  std::uint16_t count = 0;
  Word w = Reversed("학생들이");
  EXPECT_EQ(SearchTAILDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count, kNounTail), 1);
  EXPECT_EQ(show(count, kNounTail), ToEucKr("2:들/xsn+이/jcs&9"));
  w = Reversed("생들");
  EXPECT_EQ(SearchTAILDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count, kBoundaryTail), 1);
  EXPECT_EQ(show(count, kBoundaryTail), ToEucKr("1:들&2 2:생들&30"));
  // A boundary pair counts only when it covers the whole key.
  w = Reversed("학들");
  EXPECT_EQ(SearchTAILDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count, kBoundaryTail), 0);
  EXPECT_EQ(count, 1);
  w = Reversed("먹었다");
  EXPECT_EQ(SearchTAILDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count, 4), 0);
  count = 77;
  EXPECT_EQ(SearchTAILDic(ProcessDictionaries(), w.u.data(), w.n(), -1, res, &count, kNounTail), 0);
  EXPECT_EQ(count, 77);  // bucket -1 leaves the count alone

  w = W("학교생활을");
  EXPECT_EQ(SearchCNDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count), 1);
  EXPECT_EQ(show(count, 0), ToEucKr("4:학교_N 생활_N"));
  w = W("정보통신망");
  EXPECT_EQ(SearchCNDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count), 1);
  EXPECT_EQ(show(count, 0), ToEucKr("5:정보_N 통신망_C|정보통신_N 망_9"));

  // Content ranges reaching past the loaded text are cut at its end.
  std::uint32_t len = ProcessDictionaries().CNDic_ConsLen;
  GetCNContent(ProcessDictionaries(), len - 3, 10, content);
  EXPECT_EQ(std::string(content), ToEucKr("망_9").substr(1));
  GetCNContent(ProcessDictionaries(), len + 5, 10, content);
  EXPECT_EQ(std::string(content), "");
  EXPECT_EQ(GetTAILContent(ProcessDictionaries(), 0, 3, content, 9), 0);
}

TEST(DicSearchLimits, EverySearchStopsAtItsCapacity) {
  TempDir root;
  std::string list, many_codes, noun_codes, josa_codes;
  for (int c = 1; c <= 160; ++c)
    if (!(c >= 30 && c <= 41) && !(c >= 90 && c <= 94)) many_codes += " " + std::to_string(c);
  for (int k = 0; k < 2; ++k)
    for (int c = 30; c <= 41; ++c) noun_codes += " " + std::to_string(c);
  for (int c = 1; c <= 200; ++c) josa_codes += " " + std::to_string(c);
  list += "MAIN 가" + many_codes + "\n";
  // 290 cut to a byte would read as the noun code 34.
  list += "MAIN 나" + noun_codes + " 290 5\n";
  list += "JOSA 가" + josa_codes + "\n";
  std::string chain;
  for (int i = 1; i <= 110; ++i) {
    chain += "다";
    list += "MAIN " + chain + " 1\n";
    list += "NTAIL " + chain + " x&1\n";
    list += "CN " + chain + " x_N\n";
  }
  ASSERT_EQ(GenerateDictionaries(list, root.str()), "");
  PrivateDictionaries dics;
  ASSERT_EQ(dics.Load(root.str()), "");

  DIC_RESULT res[kMaxDicResults];
  std::uint16_t count = 0;
  Word w = W("가");
  EXPECT_EQ(SearchDic(ProcessDictionaries(), w.u.data(), 1, w.bucket, res, &count), 1);
  EXPECT_EQ(count, kMaxDicResults);
  w = W("나");
  SearchDic(ProcessDictionaries(), w.u.data(), 1, w.bucket, res, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Show(res, 1), "1/0:5");
  std::string group;
  for (int i = 0; i < kMaxGroupCodes; ++i)
    group += (i ? "," : "") + std::to_string(30 + i % 12);
  EXPECT_EQ(Show(res + 1, 1), "1/0:" + group);

  JEDIC_RESULT je[kMaxJeDicResults];
  count = 0;
  w = W("가");
  EXPECT_EQ(SearchJosaInTrieDic(ProcessDictionaries(), w.u.data(), 1, w.bucket, je, &count), 1);
  EXPECT_EQ(count, kMaxJeDicResults);

  std::string word;
  for (int i = 0; i < 120; ++i) word += "다";
  w = W(word);
  SearchDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, res, &count);
  EXPECT_EQ(count, kMaxDicResults);
  EXPECT_EQ(res[kMaxDicResults - 1].len, kMaxDicResults);
  TAILDIC_RESULT tails[kMaxTailResults];
  SearchTAILDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, tails, &count, kNounTail);
  EXPECT_EQ(count, kMaxTailResults);
  SearchCNDic(ProcessDictionaries(), w.u.data(), w.n(), w.bucket, tails, &count);
  EXPECT_EQ(count, kMaxTailResults);
}

TEST(DicSearchLimits, ALinkPastTheBucketEndsTheSearch) {
  // Two nodes: 가 with a child link one past the bucket, then 다.
  unsigned char nodes[2 * kDicNodeBytes] = {};
  DIC_NODE ga;
  ga.han = 0x8861;
  ga.next = 2;
  ga.info = 32;
  EncodeDicNode(ga, nodes);
  DIC_NODE da;
  da.han = 0x9061;
  da.brk = true;
  da.info = 52;
  EncodeDicNode(da, nodes + kDicNodeBytes);
  PrivateDictionaries dics;  // empties the store when it goes
  ProcessDictionaries().Dic_Header[51] = {sizeof nodes, 0, 2};
  ProcessDictionaries().Dic_Roots[51] = nodes;
  HANGUL w[] = {HANGUL{0x8861}, HANGUL{0x9061}};
  DIC_RESULT res[kMaxDicResults];
  std::uint16_t count = 0;
  EXPECT_EQ(SearchDic(ProcessDictionaries(), w, 2, 51, res, &count), 1);
  EXPECT_EQ(Show(res, count), "1/0:32");
  std::uint32_t p = 0;
  EXPECT_EQ(SearchCharInCurrentLevel(ProcessDictionaries(), HANGUL{0x8C61}, 51, &p), 0);
  EXPECT_EQ(p, 2u);  // one past the group's last node
}
