/*
 * Stems a word held as a byte buffer and a length. strip_suffixes runs five steps in a fixed
 * order, each on what the one before left: step_1 undoes plurals, ed, ing and a final y, steps 2
 * to 4 search a rule table through ApplyFirst, and step_5 drops a final e or one l of ll. Measure
 * decides whether enough of the word would remain. Between the steps only *length marks the end;
 * IDX_strip_affixes writes the NUL last.
 */
#include "IDX/IDX.2001/IDX_strip_affixes.h"

#include <cstring>
#include <span>

namespace {

// A suffix and what takes its place; an empty replacement removes it.
struct Rule {
  std::string_view suffix;
  std::string_view replacement;
};

// Tried in order; the first whose suffix matches and whose stem measures
// enough wins, a match whose stem measures too little does not stop the
// search.
constexpr Rule kStep2[] = {
    {"ational", "ate"}, {"tional", "tion"}, {"enci", "ence"},
    {"anci", "ance"},   {"izer", "ize"},    {"iser", "ize"},
    {"abli", "able"},   {"alli", "al"},     {"entli", "ent"},
    {"eli", "e"},       {"ousli", "ous"},   {"ization", "ize"},
    {"isation", "ize"}, {"ation", "ate"},   {"ator", "ate"},
    {"alism", "al"},    {"iveness", "ive"}, {"fulness", "ful"},
    {"ousness", "ous"}, {"aliti", "al"},    {"iviti", "ive"},
    {"biliti", "ble"},
};

constexpr Rule kStep3[] = {
    {"icate", "ic"}, {"ative", ""},  {"alize", "al"}, {"alise", "al"},
    {"iciti", "ic"}, {"ical", "ic"}, {"ful", ""},     {"ness", ""},
};

// sion and tion go whole, s and t included.
constexpr Rule kStep4[] = {
    {"al", ""},   {"ance", ""}, {"ence", ""}, {"er", ""},    {"ic", ""},
    {"able", ""}, {"ible", ""}, {"ant", ""},  {"ement", ""}, {"ment", ""},
    {"ent", ""},  {"sion", ""}, {"tion", ""}, {"ou", ""},    {"ism", ""},
    {"ate", ""},  {"iti", ""},  {"ous", ""},  {"ive", ""},   {"ize", ""},
    {"ise", ""},
};

bool IsVowelAt(std::string_view w, std::size_t i) {
  // Before the first letter stands an imagined a.
  return vowel(w[i], i == 0 ? 'a' : w[i - 1]);
}

// Skips leading consonants, then counts each run of vowels that a consonant follows. "trouble"
// gives 1 (ou, b), as its last e has no consonant after it; "private" gives 2 (i, v and a, t). An
// empty string gives 0.
int Measure(std::string_view s) {
  int m = 0;
  std::size_t i = 0;
  for (;;) {
    while (i < s.size() && !IsVowelAt(s, i)) ++i;
    if (i == s.size()) return m;
    while (i < s.size() && IsVowelAt(s, i)) ++i;
    if (i == s.size()) return m;
    ++m;
    // The consonant that ended the vowel run is already known, so the scan starts behind it.
    ++i;
  }
}

bool EndsWith(const char* word, int length, std::string_view suffix) {
  return has_suffix2(word, length, suffix, nullptr);
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Called only after ed or ing has come off, so the byte written lies inside the word as it was
// given.
void AppendE(char* word, int* length) { word[(*length)++] = 'e'; }

// The stem must measure more than aboveMeasure, not just reach it. With 0, "relational" has the
// stem "rel" (measure 1) and becomes "relate"; "rational" fails both with "r" for ational and with
// "ra" for tional, and stays.
void ApplyFirst(char* word, int* length, std::span<const Rule> rules,
                int aboveMeasure) {
  for (const Rule& rule : rules) {
    std::string_view stem;
    if (has_suffix2(word, *length, rule.suffix, &stem) &&
        Measure(stem) > aboveMeasure) {
      // Every replacement is shorter than its suffix.
      std::memcpy(word + stem.size(), rule.replacement.data(),
                  rule.replacement.size());
      *length = static_cast<int>(stem.size() + rule.replacement.size());
      return;
    }
  }
}

}  // namespace

bool vowel(char ch, char prev) {
  switch (ch) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
      return true;
    case 'y':
      return prev == 'a' || prev == 'e' || prev == 'i' || prev == 'o' ||
             prev == 'u';
    // Digits, capitals and other bytes fall here too and so count as consonants.
    default:
      return false;
  }
}

bool contains_vowel(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsVowelAt(s, i)) return true;
  }
  return false;
}

// Picks out short words such as "fil" or "rat", where a final e matters: step_1 puts it back and
// step_5 keeps it. "snow" fails for its w.
bool cvc(std::string_view w) {
  const std::size_t n = w.size();
  if (n < 3) return false;
  const char last = w[n - 1];
  return !IsVowelAt(w, n - 1) && last != 'w' && last != 'x' && last != 'y' &&
         IsVowelAt(w, n - 2) && !IsVowelAt(w, n - 3);
}

int measure2(const char* s, int length) {
  return length <= 0 ? 0 : Measure(std::string_view(s, length));
}

bool has_suffix2(const char* word, int length, std::string_view suffix,
                 std::string_view* stem) {
  if (length <= 0 || static_cast<std::size_t>(length) <= suffix.size()) {
    // A word equal to the suffix does not match, so a match leaves at least one byte of stem.
    return false;
  }
  const std::string_view w(word, length);
  // Most words fail on their last letter: spare them the whole compare.
  if (!suffix.empty() && w.back() != suffix.back()) return false;
  if (!w.ends_with(suffix)) return false;
  if (stem != nullptr) *stem = w.substr(0, w.size() - suffix.size());
  return true;
}

void step_1(char* word, int* length) {
  if (EndsWith(word, *length, "s")) {
    // "caresses" becomes "caress" and "ponies" becomes "poni". A match on s means at least two
    // bytes, so reading word[*length - 2] below stays inside the word; "glass" keeps its s.
    if (EndsWith(word, *length, "sses") || EndsWith(word, *length, "ies")) {
      *length -= 2;
    } else if (word[*length - 2] != 's') {
      *length -= 1;
    }
  }

  std::string_view stem;
  // An eed word takes this branch even when its stem is too short, which keeps "feed" from losing
  // its ed below. "agreed" has the stem "agr" (measure 1) and becomes "agree".
  if (has_suffix2(word, *length, "eed", &stem)) {
    if (Measure(stem) >= 1) *length -= 1;
  } else if ((has_suffix2(word, *length, "ed", &stem) ||
              has_suffix2(word, *length, "ing", &stem)) &&
             contains_vowel(stem)) {
    *length = static_cast<int>(stem.size());
    const std::string_view w(word, *length);
    // Mends the bare stem, at most one way: "conflat" gets its e back, "hopp" loses a p, and "fil"
    // from "filing" becomes "file". "fall" from "falling" keeps both l.
    if (EndsWith(word, *length, "at") || EndsWith(word, *length, "bl") ||
        EndsWith(word, *length, "iz")) {
      AppendE(word, length);
    } else if (w.size() >= 2 && w[w.size() - 1] == w[w.size() - 2] &&
               w.back() != 'l' && w.back() != 's' && w.back() != 'z') {
      *length -= 1;
    } else if (Measure(w) == 1 && cvc(w)) {
      AppendE(word, length);
    }
  }

  // Looks at the word as the rules above left it: "happy" becomes "happi", while "sky" stays
  // because "sk" has no vowel.
  if (has_suffix2(word, *length, "y", &stem) && contains_vowel(stem)) {
    word[*length - 1] = 'i';
  }
}

void step_2(char* word, int* length) { ApplyFirst(word, length, kStep2, 0); }

void step_3(char* word, int* length) { ApplyFirst(word, length, kStep3, 0); }

// These endings go without a replacement, so the stem must measure at least 2: "adjustment"
// becomes "adjust", but "cement" stays, since even "cem" measures only 1.
void step_4(char* word, int* length) { ApplyFirst(word, length, kStep4, 1); }

void step_5(char* word, int* length) {
  std::string_view stem;
  if (has_suffix2(word, *length, "e", &stem)) {
    // The final e adds nothing to the measure, so the whole word measures the same as its stem.
    // "probate" (2) loses the e; "rate" (1) keeps it because "rat" passes cvc.
    const int m = measure2(word, *length);
    if (m >= 2 || (m == 1 && !cvc(stem))) *length -= 1;
  }
  // Measured after the e may have gone: "controll" gives 2 and becomes "control", "roll" gives 1
  // and stays.
  if (EndsWith(word, *length, "ll") && measure2(word, *length) > 1) {
    *length -= 1;
  }
}

void strip_suffixes(char* word, int* length) {
  step_1(word, length);
  step_2(word, length);
  step_3(word, length);
  step_4(word, length);
  step_5(word, length);
}

void IDX_strip_affixes(char* word, int* length) {
  if (word == nullptr || length == nullptr || *length <= 0) return;
  const int given = *length;
  strip_suffixes(word, length);
  // The new end lies inside the given word. An unchanged word gets no NUL, as the byte behind it
  // may not belong to the buffer.
  if (*length < given) word[*length] = '\0';
}

void to_lower_case(char* word) {
  for (; *word != '\0'; ++word) {
    if (*word >= 'A' && *word <= 'Z') *word = static_cast<char>(*word + 32);
  }
}

void clean(char* word) {
  char* out = word;
  for (const char* in = word; *in != '\0'; ++in) {
    if (IsAsciiLetter(*in) || (*in >= '0' && *in <= '9')) *out++ = *in;
  }
  *out = '\0';
}

bool isvalid(const char* word) {
  if (*word == '\0') return false;
  for (; *word != '\0'; ++word) {
    if (!IsAsciiLetter(*word)) return false;
  }
  return true;
}

bool has_suffix(const char* word, const char* suffix, std::string_view* stem) {
  return has_suffix2(word, static_cast<int>(std::strlen(word)), suffix, stem);
}

int measure(const char* stem) {
  return measure2(stem, static_cast<int>(std::strlen(stem)));
}
