#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "IDX/IDX.2001/IDX_strip_affixes.h"

namespace {

std::string Stem(const std::string& word) {
  std::string buf = word;
  int len = static_cast<int>(buf.size());
  IDX_strip_affixes(buf.data(), &len);
  EXPECT_LE(len, static_cast<int>(word.size())) << word;
  return buf.substr(0, len);
}

TEST(StripAffixes, Stems) {
  const struct {
    const char* word;
    const char* stem;
  } cases[] = {
      {"caresses", "caress"},
      {"ponies", "poni"},
      {"cats", "cat"},
      {"feed", "feed"},
      {"agreed", "agre"},
      {"plastered", "plaster"},
      {"motoring", "motor"},
      {"conflated", "conflat"},
      {"hopping", "hop"},
      {"filing", "file"},
      {"happy", "happi"},
      {"toy", "toi"},  // y after a vowel is a vowel
      {"sky", "sky"},
      {"relational", "relat"},
      {"generalization", "gener"},
      {"adoption", "adop"},    // tion goes whole
      {"expansion", "expan"},  // and so does sion
      {"running", "run"},
      {"controlling", "control"},  // step 5 takes the second l
      // The British forms.
      {"normalisation", "normal"},
      {"organiser", "organ"},
      {"finalise", "final"},
      // Capitals match no rule.
      {"RUNNING", "RUNNING"},
      {"Cats", "Cat"},
      // A suffix matches only a longer word.
      {"ing", "ing"},
      {"sing", "sing"},
      {"ed", "ed"},
      {"sses", "sse"},  // not sses to ss: only the s goes
      // Words of one and two letters: nothing is read before the start.
      {"a", "a"},
      {"s", "s"},
      {"y", "y"},
      {"e", "e"},
      {"l", "l"},
      {"is", "i"},
      {"ll", "ll"},
      {"ys", "y"},
  };
  for (const auto& c : cases) EXPECT_EQ(Stem(c.word), c.stem) << c.word;
}

TEST(StripAffixes, WorksInPlaceAndEndsTheShorterWord) {
  char word[] = "hopping!";
  int len = 7;
  IDX_strip_affixes(word, &len);
  EXPECT_EQ(len, 3);
  EXPECT_STREQ(word, "hop");
  EXPECT_EQ(word[7], '!');  // nothing past the given length is touched

  char same[] = "cat.";
  len = 3;
  IDX_strip_affixes(same, &len);
  EXPECT_EQ(len, 3);
  EXPECT_STREQ(same, "cat.");

  len = 0;
  IDX_strip_affixes(same, &len);
  EXPECT_EQ(len, 0);
}

TEST(StripAffixes, MeasureAndLetterClasses) {
  const struct {
    const char* s;
    int m;
  } measures[] = {{"", 0},      {"tr", 0},     {"ee", 0},       {"tree", 0},
                  {"y", 0},     {"by", 0},     {"trouble", 1},  {"oats", 1},
                  {"trees", 1}, {"ivy", 1},    {"troubles", 2}, {"private", 2},
                  {"oaten", 2}, {"orrery", 2}, {"toy", 0},      {"sayings", 1}};
  for (const auto& c : measures) {
    EXPECT_EQ(measure2(c.s, static_cast<int>(std::strlen(c.s))), c.m) << c.s;
    EXPECT_EQ(measure(c.s), c.m) << c.s;
  }
  EXPECT_TRUE(vowel('y', 'a'));
  EXPECT_FALSE(vowel('y', 't'));
  EXPECT_FALSE(vowel('A', 'b'));
  EXPECT_TRUE(cvc("hop"));
  EXPECT_FALSE(cvc("how"));
  EXPECT_FALSE(cvc("box"));
  EXPECT_FALSE(cvc("hoop"));
  EXPECT_FALSE(cvc("op"));
  EXPECT_TRUE(contains_vowel("sy") == false);
  EXPECT_TRUE(contains_vowel("y"));  // y opens the word as after an a

  std::string_view stem;
  EXPECT_TRUE(has_suffix("running", "ing", &stem));
  EXPECT_EQ(stem, "runn");
  EXPECT_FALSE(has_suffix("ing", "ing", &stem));

  char word[] = "Re-Run 2!";
  to_lower_case(word);
  EXPECT_STREQ(word, "re-run 2!");
  clean(word);
  EXPECT_STREQ(word, "rerun2");
  EXPECT_FALSE(isvalid(word));
  EXPECT_TRUE(isvalid("rerun"));
  EXPECT_FALSE(isvalid(""));
}

}  // namespace
