// English suffix stripping for Latin-letter tokens: Porter's five steps
// (1980) with the British forms iser, isation, alise and ise. Works in
// place on the word's bytes and never grows it; only the small letters a
// to z take part in the rules, so a word in capitals passes unchanged. No
// state; safe from any thread.
#ifndef TARVINO_IDX_IDX_STRIP_AFFIXES_H_
#define TARVINO_IDX_IDX_STRIP_AFFIXES_H_

#include <string_view>

// Strips the suffixes of word[0, *length) and updates *length, which may
// become 0 (the caller then drops the token). A word that got shorter is
// NUL-terminated at its new end.
void IDX_strip_affixes(char* word, int* length);
void strip_suffixes(char* word, int* length);
void step_1(char* word, int* length);
void step_2(char* word, int* length);
void step_3(char* word, int* length);
void step_4(char* word, int* length);
void step_5(char* word, int* length);

// Whether word[0, length) ends with `suffix` and is longer than it; the
// stem before the suffix then goes to `stem`.
bool has_suffix2(const char* word, int length, std::string_view suffix,
                 std::string_view* stem);
// The number of vowel-consonant sequences of s[0, length).
int measure2(const char* s, int length);
bool contains_vowel(std::string_view s);
// Consonant, vowel, consonant at the end, the last not w, x or y.
bool cvc(std::string_view w);
// Whether `ch` is a vowel after `prev`: a, e, i, o, u, and y after one of
// them.
bool vowel(char ch, char prev);

// The NUL-terminated forms, kept for callers that hold C strings.
void to_lower_case(char* word);
// Drops every byte that is not an ASCII letter or digit.
void clean(char* word);
// Whether the word is made of ASCII letters only (and is not empty).
bool isvalid(const char* word);
bool has_suffix(const char* word, const char* suffix, std::string_view* stem);
int measure(const char* stem);

#endif  // TARVINO_IDX_IDX_STRIP_AFFIXES_H_
