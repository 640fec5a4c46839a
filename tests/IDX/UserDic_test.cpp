// The user dictionary's trie inserts, checked by walking the encoded nodes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>

#include "support/DicGen.h"
#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint16_t> Units(const char* utf8, int* bucket) {
  std::string euc = ToEucKr(utf8);
  HANGUL buf[kMaxWordUnits];
  int n = MakeHanBuf(euc.c_str(), buf, kMaxWordUnits, bucket);
  std::vector<uint16_t> units;
  for (int i = 0; i < n; ++i) units.push_back(buf[i].j_code);
  return units;
}

// The code of an exact word in the user trie, 0 when it is not there.
int Lookup(const char* utf8) {
  int b = -1;
  std::vector<uint16_t> w = Units(utf8, &b);
  if (w.empty() || ProcessDictionaries().UserDic_Header[b].items == 0) return 0;
  uint32_t p = 0;
  for (std::size_t i = 0;; ++i) {
    for (;; ++p) {
      if (p >= ProcessDictionaries().UserDic_Header[b].items) return 0;
      DIC_NODE n = DicNodeAt(ProcessDictionaries().UserDic_Roots[b], p);
      if (n.han == w[i]) break;
      if (n.brk) return 0;
    }
    DIC_NODE m = DicNodeAt(ProcessDictionaries().UserDic_Roots[b], p);
    if (i + 1 == w.size()) return m.info;
    if (m.next == 0) return 0;
    p += m.next;
  }
}

// Every bucket ends its groups and keeps links inside its nodes.
void ExpectSoundTrie() {
  for (int b = 0; b < kDicBuckets; ++b) {
    uint32_t items = ProcessDictionaries().UserDic_Header[b].items;
    EXPECT_EQ(ProcessDictionaries().UserDic_Header[b].size, items * kDicNodeBytes);
    if (items == 0) continue;
    EXPECT_TRUE(DicNodeAt(ProcessDictionaries().UserDic_Roots[b], items - 1).brk);
    for (uint32_t i = 0; i < items; ++i) {
      DIC_NODE n = DicNodeAt(ProcessDictionaries().UserDic_Roots[b], i);
      if (n.next != 0) {
        EXPECT_LT(i + n.next, items) << "bucket " << b;
      }
    }
  }
}

void Insert(const char* utf8) {
  ASSERT_EQ(UD_InsertWord(ProcessDictionaries(), ToEucKr(utf8).c_str(), kUserWordCode), 1) << utf8;
}

class UserDicTest : public testing::Test {
 protected:
  void SetUp() override { InitUserDicHeader(ProcessDictionaries()); }
  void TearDown() override { InitUserDicHeader(ProcessDictionaries()); }
};

}  // namespace

TEST_F(UserDicTest, InsertOrdersGiveTheSameWords) {
  struct Case {
    std::vector<const char*> words;
    uint32_t nodes;  // in the bucket of 가
  };
  const Case cases[] = {
      {{"가방", "가"}, 2},          // 가 becomes a word on its own node
      {{"가", "가방"}, 2},          // one node for 방 below 가
      {{"가나", "가다"}, 3},        // 다 joins the group under 가
      {{"가나라", "가다"}, 4},      // the link 나 -> 라 moves with 라
      {{"가나라", "가다", "가나마", "가다바", "가라", "가"}, 7},
      {{"가방", "가방"}, 2},        // repeated word: no new node
  };
  for (const Case& c : cases) {
    InitUserDicHeader(ProcessDictionaries());
    std::string trace;
    for (const char* w : c.words) {
      trace += std::string(w) + " ";
      Insert(w);
    }
    SCOPED_TRACE(trace);
    for (const char* w : c.words) EXPECT_EQ(Lookup(w), kUserWordCode) << w;
    EXPECT_EQ(ProcessDictionaries().UserDic_Header[51].items, c.nodes);
    ExpectSoundTrie();
  }
  EXPECT_EQ(Lookup("가나"), 0);  // only a prefix of the words above
}

TEST_F(UserDicTest, ManyWordsInOneBucketStayReachable) {
  // Insert in an order that keeps splicing nodes into early groups.
  std::vector<std::string> words;
  const char* syl[] = {"나", "다", "라", "마", "바", "사", "아"};
  for (const char* a : syl)
    for (const char* b : syl) words.push_back(std::string("가") + b + a);
  for (const std::string& w : words) Insert(w.c_str());
  for (const std::string& w : words) EXPECT_EQ(Lookup(w.c_str()), kUserWordCode) << w;
  ExpectSoundTrie();
}

TEST_F(UserDicTest, LoadReadsTheFirstTokenOfEachLine) {
  fs::path dir = fs::temp_directory_path() /
                 ("userdic-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_EQ(LoadUserDic(ProcessDictionaries(), dir.c_str()), 0);  // no file: no dictionary
  EXPECT_EQ(ProcessDictionaries().isDicExist, 0);

  std::string long_line(1100, 'x');  // pieces of 1,023 bytes, each a line
  std::ofstream(dir / "USERDIC.DIC", std::ios::binary)
      << "abc def\n\n   \t\n" << ToEucKr("\t학교 어휘") << "\r\n"
      << ToEucKr("가!") << "\n" << long_line << "\n";
  EXPECT_EQ(LoadUserDic(ProcessDictionaries(), dir.c_str()), 1);
  EXPECT_EQ(ProcessDictionaries().isDicExist, 1);
  EXPECT_EQ(Lookup("ABC"), kUserWordCode);
  EXPECT_EQ(Lookup("DEF"), 0);
  EXPECT_EQ(Lookup("학교"), kUserWordCode);
  EXPECT_EQ(Lookup("어휘"), 0);
  EXPECT_EQ(Lookup("가"), 0);  // did not convert: skipped
  // 1,100 x: the first 128-unit cut is too long to take, the 77-byte rest
  // is a word of its own.
  EXPECT_EQ(ProcessDictionaries().UserDic_Header[AsciiBucket('X')].items, 77u);
  ExpectSoundTrie();
  fs::remove_all(dir);
}

// The built-in syllable table against the system's own EUC-KR converter,
// every one of the 2,350 KS X 1001 syllables.
TEST(MakeHanBufTest, SyllablesMatchIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int checked = 0;
  for (unsigned lead = 0xB0; lead <= 0xC8; ++lead) {
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      unsigned char out[4] = {};
      char* inp = in;
      char* outp = reinterpret_cast<char*>(out);
      size_t inleft = 2, outleft = 4;
      ASSERT_NE(iconv(cd, &inp, &inleft, &outp, &outleft),
                static_cast<size_t>(-1));
      char32_t code = out[0] | out[1] << 8 | out[2] << 16;
      ASSERT_NE(SyllableUnit(code), 0);
      EXPECT_EQ(KscUnit(static_cast<unsigned char>(lead),
                        static_cast<unsigned char>(trail)),
                SyllableUnit(code))
          << std::hex << lead << " " << trail;
      ++checked;
    }
  }
  iconv_close(cd);
  EXPECT_EQ(checked, 2350);
}
