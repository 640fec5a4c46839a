#include "common/Dictionary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ClientLIB.h"
#include "support/TempDir.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lines(const Dictionary& dictionary) {
  std::ostringstream out;
  for (const _WordItem& item : dictionary.getItems()) out << item << "|";
  return out.str();
}

// Words out of order, elements nested below where they are looked for, and
// the odd cases: a word and a level without their key attribute, a
// synonym attribute in another letter case with line breaks around it.
constexpr char kCarsXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<thesaurus>
  <group>
    <Word name="car">
      <Level no="2"><Synonym VALUE="vehicle"/><Synonym VALUE="motorcar"/></Level>
      <Level no=" 1x"><wrap><Synonym value="&#10;auto&#9;"/></wrap></Level>
      <Level><Synonym VALUE="lost"/></Level>
    </Word>
  </group>
  <Word><Level no="1"><Synonym VALUE="nameless"/></Level></Word>
  <Word name="bus"><Level no="1"><Synonym VALUE="coach"/></Level></Word>
  <word name="ignored"><Level no="1"><Synonym VALUE="x"/></Level></word>
</thesaurus>)";

class DictionaryTest : public ::testing::Test {
 protected:
  std::filesystem::path Xml(const std::string& text) {
    const auto path = dir / "dictionary.xml";
    WriteFile(path, text);
    return path;
  }
  TempDir dir;
};

TEST_F(DictionaryTest, LoadSortsAndExpandsByLevels) {
  Dictionary dictionary;
  ASSERT_EQ(0, dictionary.load(Xml(kCarsXml)));
  EXPECT_EQ("UTF-8", dictionary.getEncoding());
  // Sorted by name then level; equal keys keep document order here.
  EXPECT_EQ("bus 1 coach|car 1 auto|car 2 vehicle|car 2 motorcar|",
            Lines(dictionary));

  struct Case {
    std::string query;
    std::vector<int> levels;
    std::string expected;
  };
  const Case cases[] = {
      {"car", {}, "car auto vehicle motorcar"},
      {"car", {2, 1}, "car vehicle motorcar auto"},
      {"car", {3}, "car"},
      {"car", {1, 1}, "car auto auto"},
      {"bus", {}, "bus coach"},
      {"car bus", {}, "car bus"},  // the whole query is one name
      {"ca", {}, "ca"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    std::string query = c.query;
    EXPECT_EQ(0, dictionary.expand(query, c.levels));
    EXPECT_EQ(c.expected, query) << "query '" << c.query << "'";
  }
}

TEST_F(DictionaryTest, UnparsableXmlKeepsTheList) {
  Dictionary dictionary;
  ASSERT_EQ(0, dictionary.load(Xml(kCarsXml)));
  // A second load adds to the list.
  ASSERT_EQ(0, dictionary.load(Xml(
                   "<t><Word name=\"ant\"><Level no=\"5\">"
                   "<Synonym VALUE=\"emmet\"/></Level></Word></t>")));
  EXPECT_EQ(5u, dictionary.getItems().size());
  EXPECT_EQ("ant", dictionary.getItems().front().name);

  const std::string before = Lines(dictionary);
  testing::internal::CaptureStderr();
  EXPECT_EQ(-2, dictionary.load(Xml("<t><Word name=\"a\"></t>")));
  EXPECT_LT(dictionary.load((dir / "missing.xml").string()), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("DOM Parser Error!!\n")) << err;
  EXPECT_EQ(before, Lines(dictionary));
}

TEST_F(DictionaryTest, LongNamesCutOnCharacterBoundaryForUtf8Only) {
  // "ab" and 39 three-byte syllables: 119 bytes; 100 would split the 33rd.
  std::string hangul;
  for (int i = 0; i < 39; ++i) hangul += "\xEA\xB0\x80";  // U+AC00
  const std::string word = "ab" + hangul;
  const std::string wide(150, 'w');
  const auto xml = [&](const std::string& encoding, const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?><t><Word name=\"" + name +
           "\"><Level no=\"1\"><Synonym VALUE=\"s\"/></Level></Word></t>";
  };

  Dictionary utf8;
  ASSERT_EQ(0, utf8.load(Xml(xml("utf8", word))));
  ASSERT_EQ(1u, utf8.getItems().size());
  EXPECT_EQ(word.substr(0, 98), utf8.getItems()[0].name);

  // Any other encoding goes through the local code page, uncut.
  Dictionary latin;
  ASSERT_EQ(0, latin.load(Xml(xml("ISO-8859-1", wide))));
  ASSERT_EQ(1u, latin.getItems().size());
  EXPECT_EQ(wide, latin.getItems()[0].name);
}

TEST_F(DictionaryTest, WriteThenReadGivesTheSameEntries) {
  const auto file = dir / "synonyms.txt";
  Dictionary empty;
  EXPECT_EQ(0, empty.write(file.string()));
  EXPECT_FALSE(std::filesystem::exists(file));

  Dictionary dictionary;
  ASSERT_EQ(0, dictionary.load(Xml(kCarsXml)));
  ASSERT_EQ(0, dictionary.write(file.string()));
  EXPECT_EQ("4\nbus 1 coach\ncar 1 auto\ncar 2 vehicle\ncar 2 motorcar",
            ReadFile(file));

  Dictionary copy;
  ASSERT_EQ(0, copy.read(file.string()));
  EXPECT_EQ(Lines(dictionary), Lines(copy));

  // A trailing line end adds nothing, the count is only a hint, and entries
  // are appended to what the list holds.
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"2\nb 1 x\nb 2 y\n", "b 1 x|b 2 y|"},
      {"1\nb 1 x\nb 2 y", "b 1 x|b 2 y|"},
      {"99999999999999\nb 1 x", "b 1 x|"},
      {"-3\nb 1 x", "b 1 x|"},
      {"2\nb 1 x\nb 2", "b 1 x|"},      // an incomplete entry is dropped
      {"2\nb one x\nb 2 y", ""},        // reading stops at a bad level
      {"", ""},
  };
  for (const Case& c : cases) {
    WriteFile(file, c.text);
    Dictionary read;
    ASSERT_EQ(0, read.read(file.string()));
    EXPECT_EQ(c.expected, Lines(read)) << c.text;
    ASSERT_EQ(0, read.read(file.string()));
    EXPECT_EQ(c.expected + c.expected, Lines(read)) << c.text;
  }
}

TEST_F(DictionaryTest, FileErrors) {
  Dictionary dictionary;
  EXPECT_EQ(-1, dictionary.read((dir / "missing.txt").string()));
  EXPECT_TRUE(dictionary.getItems().empty());

  ASSERT_EQ(0, dictionary.load(Xml(kCarsXml)));
  const std::string unwritable = (dir / "no" / "such.txt").string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, dictionary.write(unwritable));
  EXPECT_EQ("File open error ! (" + unwritable + ")\n",
            testing::internal::GetCapturedStderr());
  // A device that takes nothing must not pass for a written file.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(-1, dictionary.write("/dev/full"));
  }
}

TEST_F(DictionaryTest, ClientExpandQuery) {
  ClientLIB client;
  std::string query = "car";
  EXPECT_EQ(-1, client.ExpandQuery((dir / "missing.txt").string(), query, {}));
  EXPECT_EQ("car", query);

  const auto file = dir / "synonyms.txt";
  WriteFile(file, "3\ncar 1 auto\ncar 2 motorcar\ncar 2 vehicle\n");
  EXPECT_EQ(0, client.ExpandQuery(file.string(), query, {2}));
  EXPECT_EQ("car motorcar vehicle", query);
}

}  // namespace
