/*
 * Checks the Hanja-to-Hangul tables and the conversions for EUC-KR codes, UTF-8 and UCS-4 text,
 * along with the word-initial rewriting of single syllables. The code point map is tested first
 * against fixed samples and ranges. It then serves as the reference for the EUC-KR table, with the
 * system's iconv translating between the two encodings. That comparison needs a writable /tmp and
 * an iconv command. The conversion tests use small tables of cases, which also cover input that
 * must pass through unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "IDX/IDX.2001/DuemConv.h"
#include "IDX/IDX.2001/Hanja2Hangul.h"
#include "IDX/MorpAnal/dict/src/HanjaTbl.h"
#include "IDX/IDX.2001/HjHgMap.h"

namespace {

// Runs glibc iconv on `in`; the tables were made from its EUC-KR charts, so
// this checks them against the system's own conversion.
std::string Iconv(const char* from, const char* to, const std::string& in) {
  // mkstemp writes the real name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char path[] = "/tmp/idx_iconv_XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, in.data(), in.size()), static_cast<ssize_t>(in.size()));
  close(fd);
  // popen gives a pipe in one direction only, so the input goes through the file and the output
  // comes back through the pipe.
  const std::string cmd =
      std::string("iconv -f ") + from + " -t " + to + " " + path;
  std::string out;
  // If the command cannot be started the result is empty, and the callers' size assertions then
  // fail before they index into it.
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  unlink(path);
  return out;
}

// Encodes code points up to U+FFFF, which need at most three bytes. U+AC00, for example, becomes
// EA B0 80.
std::string Utf8(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(HjHgMap, SampleReadings) {
  const std::pair<std::uint32_t, std::uint32_t> rows[] = {
      {0x4E00, 0xC77C}, {0x5B78, 0xD559}, {0x674E, 0xB9AC},
      {0x6A02, 0xC545}, {0xF900, 0xAC1C}, {0x3400, 0xAD6C},
      {0x5B57, 0xC790}, {0x6821, 0xAD50}, {0x6F22, 0xD55C}};
  for (const auto& [hanja, hangul] : rows) {
    EXPECT_EQ(HjHgMap[hanja], hangul) << std::hex << hanja;
  }
}

TEST(HjHgMap, MapsExactlyTheThreeRangesToSyllables) {
  std::size_t mapped = 0;
  for (std::uint32_t cp = 0; cp < HjHgMap.size(); ++cp) {
    // The ranges hold 6582, 20902 and 302 code points, which add up to the 27786 checked below.
    const bool in_range = (cp >= 0x3400 && cp <= 0x4DB5) ||
                          (cp >= 0x4E00 && cp <= 0x9FA5) ||
                          (cp >= 0xF900 && cp <= 0xFA2D);
    if (in_range) {
      ++mapped;
      EXPECT_GE(HjHgMap[cp], 0xAC00) << std::hex << cp;
      EXPECT_LE(HjHgMap[cp], 0xD7A3) << std::hex << cp;
    } else {
      // Code points outside the ranges map to themselves, so a caller can look up Latin or Hangul
      // without testing for Hanja first.
      ASSERT_EQ(HjHgMap[cp], cp) << std::hex << cp;
    }
  }
  EXPECT_EQ(mapped, 27786u);
}

TEST(HanjaTbl, AgreesWithTheMapThroughIconv) {
  EXPECT_EQ(HanjaTbl[0], 0xB0A1);
  EXPECT_EQ(HanjaTbl[kHanjaTblSize - 1], 0xC8FA);
  // Every KS X 1001 Hanja: its code point by iconv, the map's reading of
  // it, and that reading back to EUC-KR must give the table's entry.
  std::string ks;
  // 52 lead bytes with 94 trail bytes each give 4888 characters, in the same order as the table's
  // entries.
  for (unsigned lead = 0xCA; lead <= 0xFD; ++lead) {
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      ks += static_cast<char>(lead);
      ks += static_cast<char>(trail);
    }
  }
  const std::string utf8 = Iconv("EUC-KR", "UTF-8", ks);
  // Each of these characters takes three bytes in UTF-8. The exact size must hold before the loop
  // reads at i * 3, since one lost character would shift all the later ones.
  ASSERT_EQ(utf8.size(), kHanjaTblSize * 3);
  std::string readings;
  for (std::size_t i = 0; i < kHanjaTblSize; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(&utf8[i * 3]);
    const std::uint32_t cp = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 |
                             (p[2] & 0x3Fu);
    readings += Utf8(HjHgMap[cp]);
  }
  const std::string euckr = Iconv("UTF-8", "EUC-KR", readings);
  ASSERT_EQ(euckr.size(), kHanjaTblSize * 2);
  for (std::size_t i = 0; i < kHanjaTblSize; ++i) {
    // The table keeps the lead byte in the high half. The casts stop bytes above 0x7F from being
    // sign-extended into the rest of the value.
    const unsigned code = static_cast<unsigned char>(euckr[i * 2]) << 8 |
                          static_cast<unsigned char>(euckr[i * 2 + 1]);
    ASSERT_EQ(HanjaTbl[i], code) << "entry " << i;
  }
}

TEST(Hj2HgProc, ReadsOnlyKsx1001Hanja) {
  struct Case {
    H_CHAR in, out;
    std::uint16_t result;
  } cases[] = {
      {0xCAA1, 0xB0A1, 1},  // first Hanja reads 가
      {0xFDFE, 0xC8FA, 1},  // last reads 힐
      {0xB0A1, 0xB0A1, 0},  // a Hangul syllable stays
      {0xC9A1, 0xC9A1, 0},  // lead below the Hanja rows
      {0xFEA1, 0xFEA1, 0},  // lead above them
      {0xCAA0, 0xCAA0, 0},  // trail below 0xA1
      {0xCAFF, 0xCAFF, 0},  // trail above 0xFE
  };
  for (const Case& c : cases) {
    // The code is converted in place, so a copy is passed and c.in remains for the failure
    // messages.
    H_CHAR code = c.in;
    EXPECT_EQ(Hj2HgProc(&code), c.result) << std::hex << c.in;
    EXPECT_EQ(code, c.out) << std::hex << c.in;
  }
}

TEST(Hanja2Hangul, Utf8KeepsLengthAndPassesTheRest) {
  struct Case {
    const char* name;
    // Malformed bytes are copied as they are and do not stop the conversion: after E5 41 the next
    // 學 is still read as 학.
    std::string in, out;
  } cases[] = {
      {"two Hanja", "學校", "학교"},
      {"Latin and Hangul pass", "abc 한글 xyz", "abc 한글 xyz"},
      {"four-byte character stays", "\xF0\x9F\x98\x80學", "\xF0\x9F\x98\x80학"},
      {"two-byte character stays", "é李", "é리"},
      {"compatibility ideograph", "\xEF\xA4\x80", "개"},
      {"cut-off Hanja at the end", "學\xE5\xAD", "학\xE5\xAD"},
      {"stray continuation, then Hanja", "\x80學", "\x80학"},
      {"broken lead, then Hanja", "\xE5\x41學", "\xE5\x41학"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A Hanja and its syllable both take three bytes, so the output is as long as the input, plus
    // the NUL. The 0x7F filling shows up in the comparison if that NUL is not written.
    std::string dest(c.in.size() + 1, '\x7F');
    EXPECT_EQ(Hanja2Hangul_UTF8(c.in.c_str(), dest.data()), c.in.size());
    EXPECT_EQ(std::string(dest.c_str()), c.out);
  }
}

TEST(Hanja2Hangul, Ucs4UsesTheMapBelowU10000) {
  // The last two values lie beyond the map's index range, so they have to be passed on without a
  // lookup.
  const UTF32 in[] = {0x5B78, 0x41, 0xAC00, 0x20000, 0x110000};
  UTF32 out[5];
  Hanja2Hangul_UCS4(in, 5, out);
  EXPECT_EQ(out[0], 0xD559u);
  EXPECT_EQ(out[1], 0x41u);
  EXPECT_EQ(out[2], 0xAC00u);
  EXPECT_EQ(out[3], 0x20000u);
  EXPECT_EQ(out[4], 0x110000u);
}

TEST(DuemConv, WordInitialForms) {
  const std::pair<const char*, const char*> pairs[] = {
      {"리", "이"}, {"려", "여"}, {"냥", "양"}, {"라", "나"},
      {"륵", "늑"}, {"립", "입"}, {"로", "노"}, {"뉴", "유"}};
  for (const auto& [from, to] : pairs) {
    char dest[8] = "?";
    EXPECT_EQ(DuemConv(from, dest), 1) << from;
    EXPECT_STREQ(dest, to);
  }
  // A result of 0 leaves dest untouched, so the "?" survives. 리다 starts with a syllable that would
  // change, but only a single syllable is accepted.
  for (const char* other : {"가", "이", "리다", "", "a"}) {
    char dest[8] = "?";
    EXPECT_EQ(DuemConv(other, dest), 0) << other;
    EXPECT_STREQ(dest, "?");
  }
}

}  // namespace
