// The dictionary generator against hand-written bytes, and the record
// codecs it shares with the loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <sstream>

#include "support/DicGen.h"
#include "IDX/MorpAnal/dict/src/DicRecords.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"

namespace fs = std::filesystem;

namespace {

// Generates dictionaries from word lists into temporary directories, then reads the files back as
// raw bytes to compare them with a golden image or decode single records. The record test needs no
// files: it encodes nodes into a buffer, checks where the bits land and decodes them again. The
// last test covers the step from text to units and bucket number.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id keeps parallel runs apart. Wiping first clears what an earlier run with the same
// id left behind, since a failing ASSERT returns before the test's own cleanup.
fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() /
                 (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Reads "length N" and "OFFSET: hex bytes..." lines into a byte image.
std::string GoldenImage(const fs::path& path) {
  std::istringstream lines(ReadFile(path));
  std::string line, image;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first == "length") {
      std::size_t n;
      fields >> n;
      // Offsets the text leaves out stay zero. The length line must come before the bytes, because
      // at() throws past the end of the image.
      image.assign(n, '\0');
      continue;
    }
    // The offset is decimal and stoul stops at its colon, while the bytes are hex: "12: 1f 02"
    // sets offsets 12 and 13 to 31 and 2.
    std::size_t at = std::stoul(first);
    std::string byte;
    while (fields >> byte) image.at(at++) = static_cast<char>(std::stoul(byte, nullptr, 16));
  }
  return image;
}

}  // namespace

TEST(DicGen, ThreeWordMainDictionaryMatchesHandWrittenBytes) {
  fs::path dir = TempDir("dicgen-golden");
  ASSERT_EQ(GenerateDictionaries("MAIN 가 31 12\nMAIN 가방 30\nMAIN 나 31\n"
                                 "JOSA 을 3\nEOMI 다 1\nBOJO 있 5\n"
                                 "NTAIL 들 a&1\nPTAIL 다 b&2\nBTAIL 에 c&3\n"
                                 "CN 가방끈 가방_N 끈_N\n",
                                 dir.string()),
            "");
  std::string golden =
      GoldenImage(fs::path(TARVINO_SOURCE_DIR) / "tests/IDX/golden/DICMAIN3.hex");
  std::string made = ReadFile(dir / "DICMAIN.DIC");
  ASSERT_EQ(made.size(), golden.size());
  for (std::size_t i = 0; i < made.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char>(made[i]),
              static_cast<unsigned char>(golden[i]))
        << "offset " << i;
  fs::remove_all(dir);
}

TEST(DicGen, WordListMakesEveryFileOfTheDirectory) {
  fs::path dir = TempDir("dicgen-all");
  ASSERT_EQ(GenerateDictionariesFromFile(
                TARVINO_SOURCE_DIR "/tests/support/k_dic_words.txt", dir.string()),
            "");
  for (const char* name :
       {"DICMAIN.DIC", "DICJOSA.DIC", "DICEOMI.DIC", "DICBOJO.DIC",
        "DICNTAIL.DIC", "DICPTAIL.DIC", "DICBTAIL.DIC", "DICCN.DIC",
        "DICNTAIL.CON", "DICPTAIL.CON", "DICBTAIL.CON", "DICCN.CON",
        "USERDIC.DIC"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::exists(dir / name));
  }
  // A tail is keyed by its word reversed: 했다 sits in the bucket of 다
  // (0xB4D9), its content found through the node's range.
  std::string dic = ReadFile(dir / "DICPTAIL.DIC");
  std::string con = ReadFile(dir / "DICPTAIL.CON");
  auto* bytes = reinterpret_cast<const unsigned char*>(dic.data());
  // The bucket number picks the header, whose start is a byte offset from the beginning of the
  // file. Node 0 is 다 and node 1 is 했, so the item count is asserted before node 1 is read.
  DIC_HEADER h = DecodeDicHeader(bytes + KscBucket(0xB4, 0xD9) * kDicHeaderBytes);
  ASSERT_EQ(h.items, 2u);
  TAILDIC_NODE leaf = TailNodeAt(bytes + h.start, 1);
  EXPECT_EQ(leaf.han, KscUnit(0xC7, 0xDF));  // 했
  EXPECT_EQ(con.substr(leaf.InfoStart, leaf.InfoLen),
            ToEucKr("pvg|었/ep+다/ef&7"));
  fs::remove_all(dir);
}

TEST(DicGen, RefusesWordsAndLinesItCannotEncode) {
  fs::path dir = TempDir("dicgen-bad");
  EXPECT_NE(GenerateDictionaries("MAIN 가\n", dir.string()), "");        // no code
  EXPECT_NE(GenerateDictionaries("MAIN 가! 30\n", dir.string()), "");    // symbol
  // 1024 is 2^10, the first value that 10 bits cannot hold.
  EXPECT_NE(GenerateDictionaries("MAIN 가 1024\n", dir.string()), "");   // 10 bits
  EXPECT_NE(GenerateDictionaries("WORD 가 30\n", dir.string()), "");     // kind
  fs::remove_all(dir);
}

TEST(DicRecords, FieldsLandOnTheirBits) {
  unsigned char b[12];
  DIC_NODE n;
  n.next = kDicNextMax;
  n.info = kDicInfoMax;
  n.jong = true;
  n.brk = false;
  n.han = 0xA477;
  EncodeDicNode(n, b);
  // With next and info at their maxima and jong set, bits 0 to 30 are all ones and only brk's bit
  // 31 is clear, so the fields neither overlap nor leave a gap. The unit follows, low byte first.
  EXPECT_EQ(GetLe32(b), 0x7FFFFFFFu);
  EXPECT_EQ(b[4], 0x77);
  EXPECT_EQ(b[5], 0xA4);
  DIC_NODE back = DecodeDicNode(b);
  EXPECT_EQ(back.next, kDicNextMax);
  EXPECT_EQ(back.info, kDicInfoMax);
  EXPECT_TRUE(back.jong);
  EXPECT_FALSE(back.brk);

  TAILDIC_NODE t;
  t.next = 3;
  t.brk = true;
  t.InfoStart = 0x01020304;
  t.InfoLen = 200;
  t.han = 0x8861;
  EncodeTailNode(t, b);
  // The 0x80 in byte 3 is brk, sharing a word with next = 3. Then come InfoStart in four bytes,
  // InfoLen 200 in two and the unit 0x8861 as 61 88.
  const unsigned char want[12] = {3, 0, 0, 0x80, 4, 3, 2, 1, 200, 0, 0x61, 0x88};
  EXPECT_EQ(0, std::memcmp(b, want, 12));
  TAILDIC_NODE tb = DecodeTailNode(b);
  EXPECT_EQ(tb.next, 3u);
  EXPECT_TRUE(tb.brk);
  EXPECT_EQ(tb.InfoStart, 0x01020304u);
  EXPECT_EQ(tb.InfoLen, 200);
}

TEST(MakeHanBuf, UnitsAndBucketsOfEveryCharacterKind) {
  struct Case {
    const char* utf8;
    std::vector<uint16_t> units;
    int bucket;
  };
  // The first character alone picks the bucket. Consonants start at 0, vowels at 30 and syllables
  // at 51, so the last of 2,350 syllables is 51 + 2349 = 2400. Letters follow from 2401 and digits
  // from 2427, which puts 3 at 2430. A letter or digit fills both bytes of its unit, and lower
  // case is folded to upper.
  const Case cases[] = {
      {"가", {0x8861}, 51},
      {"힝", {0xD3B7}, 2400},     // last syllable of KS X 1001
      {"ㄱ", {0x8442}, 0},        // consonant: fill, fill, as final
      {"ㅏ", {0x8461}, 30},       // vowel: fill, vowel, no final
      {"abc", {0x4141, 0x4242, 0x4343}, 2401},
      {"3D", {0x3333, 0x4444}, 2430},
      {"ㄸ", {}, -1},             // no final form, no unit
      {"가.", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string euc = ToEucKr(c.utf8);
    HANGUL buf[kMaxWordUnits];
    int bucket = -1;
    int n = MakeHanBuf(euc.c_str(), buf, kMaxWordUnits, &bucket);
    ASSERT_EQ(n, static_cast<int>(c.units.size()));
    std::vector<uint16_t> units;
    for (int i = 0; i < n; ++i) units.push_back(buf[i].j_code);
    EXPECT_EQ(units, c.units);
    if (n > 0) {
      EXPECT_EQ(bucket, c.bucket);
    }
  }
  HANGUL two[2];
  int bucket;
  // A word that does not fit gives 0, not its first two units.
  EXPECT_EQ(MakeHanBuf("ABC", two, 2, &bucket), 0);  // longer than the buffer
}
