// The analyser's codes, named once: the class codes of dictionary entries
// (one byte each; the dictionary files decide which word carries which) with
// the ranges word analysis dispatches on, the Johab values of initial
// consonants, vowels and finals, and the modes of word analysis. Where two
// steps read a different set of codes, each set has its own name here, so a
// difference is seen to be deliberate. Constants only; any thread.
#ifndef TARVINO_IDX_ANALYSISCODES_H_
#define TARVINO_IDX_ANALYSISCODES_H_

#include <cstdint>

// A closed range of class codes.
struct CodeRange {
  unsigned first, last;
  constexpr bool Has(unsigned c) const { return c >= first && c <= last; }
};

// Class codes of main- and user-dictionary entries, by word class.
inline constexpr CodeRange kAdverbCodes{1, 5};
inline constexpr unsigned kInterjectionCode = 10;
inline constexpr CodeRange kAdnominalCodes{20, 22};
// Nouns, pronouns and numerals: the dictionary search groups an entry's codes
// of these ranges into one match.
inline constexpr CodeRange kNounCodes{30, 41};
inline constexpr unsigned kBoundNounCode = 30;
inline constexpr unsigned kUnitNounCode = 31;
inline constexpr unsigned kCommonNounCode = 32;
inline constexpr unsigned kActivePredicativeNounCode = 33;   // 공부 (하다)
inline constexpr unsigned kStativePredicativeNounCode = 34;  // 깨끗 (하다)
inline constexpr unsigned kNumeralCode = 36;
inline constexpr unsigned kDemonstrativePronounCode = 37;
inline constexpr unsigned kPersonalPronounCode = 38;
inline constexpr unsigned kProperNounCode = 39;
inline constexpr unsigned kNounCode41 = 41;  // tag "pnf"
// Three-syllable nouns with alternative splits: 90 reads 1|23, 91 12|3, 93
// both; 92 and 94 add none.
inline constexpr CodeRange kSplitNounCodes{90, 94};
inline constexpr unsigned kSplitFirstAloneCode = 90;
inline constexpr unsigned kSplitLastAloneCode = 91;
inline constexpr unsigned kSplitBothCode = 93;

// Predicate stems, by conjugation class.
inline constexpr CodeRange kRegularStemCodes{50, 52};
inline constexpr CodeRange kSIrregularCodes{53, 54};    // 낫다: 나
inline constexpr CodeRange kDIrregularCodes{55, 55};    // 듣다: 들
inline constexpr CodeRange kBIrregularCodes{56, 57};    // 곱다: 고
inline constexpr CodeRange kHIrregularCodes{58, 59};    // 파랗다
inline constexpr CodeRange kPeoCodes{60, 60};           // 푸다: 퍼
inline constexpr CodeRange kReoCodes{61, 62};           // 이르다, 푸르다
inline constexpr CodeRange kRueIrregularCodes{63, 64};  // 부르다: 불러
inline constexpr CodeRange kEuIrregularCodes{65, 66};   // 쓰다: 써
inline constexpr CodeRange kRieulDroppingCodes{67, 68}; // 살다: 사
inline constexpr CodeRange kHaContractedCodes{69, 71};  // 해, 했
inline constexpr CodeRange kWaWoContractedCodes{72, 72};  // 와, 줘
inline constexpr CodeRange kYeoContractedCodes{73, 74};   // 기다려
inline constexpr CodeRange kWaeContractedCodes{75, 76};   // 돼

// The noun classes word analysis and the dictionary search read as one.
constexpr bool IsNounCode(unsigned c) { return kNounCodes.Has(c) || kSplitNounCodes.Has(c); }
// The narrower set whose morphemes become index words (and that the text
// forms list as nouns): no bound noun, no 41, no split noun; the split nouns
// are index words through their own test.
inline constexpr CodeRange kIndexNounCodes{32, 40};
constexpr bool IsIndexNounCode(unsigned c) { return kIndexNounCodes.Has(c); }
constexpr bool IsSplitNounCode(unsigned c) { return kSplitNounCodes.Has(c); }
// The codes a noun keeps as a part of a split compound: bound nouns,
// numerals, pronouns and 41 are no compound parts.
constexpr bool IsCompoundPartCode(unsigned c) {
  return (c >= kUnitNounCode && c <= 35) || c == kProperNounCode || c == 40 ||
         IsSplitNounCode(c);
}
// A noun may be the first of a split compound when one of its codes is
// other than these (35, 39 and 40, unlike for the parts, count).
constexpr bool StartsCompoundCode(unsigned c) {
  return !(c == kBoundNounCode || c == kUnitNounCode || c == kNumeralCode ||
           c == kDemonstrativePronounCode || c == kPersonalPronounCode || c == kNounCode41);
}

// Codes of particle and auxiliary entries that word analysis tests.
inline constexpr unsigned kAuxiliaryParticleCode = 6;   // after an adverb
inline constexpr unsigned kConnectiveEndingAloneCode = 5;  // an auxiliary entry

// Johab field values (HANGUL.h). Initial consonants: fill 1, ㄱ 2 ... ㅎ 20.
inline constexpr unsigned kInitialFill = 1;
inline constexpr unsigned kInitialGiyeok = 2, kInitialNieun = 4, kInitialDigeut = 5,
                          kInitialRieul = 7, kInitialBieup = 9, kInitialSiot = 11,
                          kInitialIeung = 13, kInitialPieup = 19;
inline constexpr unsigned kFirstInitial = 2, kLastInitial = 20;
// Vowels: fill 2, ㅏ 3 ... ㅣ 29; 8, 9, 16, 17, 24 and 25 are no vowel.
inline constexpr unsigned kVowelFill = 2;
inline constexpr unsigned kVowelA = 3, kVowelAe = 4, kVowelYa = 5, kVowelYae = 6,
                          kVowelEo = 7, kVowelE = 10, kVowelYeo = 11, kVowelYe = 12,
                          kVowelO = 13, kVowelWa = 14, kVowelWae = 15, kVowelOe = 18,
                          kVowelYo = 19, kVowelU = 20, kVowelWo = 21, kVowelEu = 27,
                          kVowelI = 29;
inline constexpr unsigned kFirstVowel = 3, kLastVowel = 29;
constexpr bool IsVowelGap(unsigned v) {
  return v == 8 || v == 9 || v == 16 || v == 17 || v == 24 || v == 25;
}
// Finals: 1 for none, ㄱ 2 ... ㅎ 29; 18 is no final.
inline constexpr unsigned kNoFinal = 1;
inline constexpr unsigned kFinalNieun = 5, kFinalDigeut = 8, kFinalRieul = 9,
                          kFinalMieum = 17, kFinalBieup = 19, kFinalSiot = 21,
                          kFinalSsangSiot = 22, kFinalHieut = 29;
inline constexpr unsigned kLastFinal = 29;
inline constexpr unsigned kFinalGap = 18;

// The modes of word analysis (KAnalysisWord, TopicMorpAnal): which prefix
// matches are read and which steps after a noun run.
enum AnalysisMode : std::int32_t {
  kDriverMode = 1000,           // the driver: every match, every step
  kUnitNounMode = 1001,         // only unit nouns (31)
  kNounMode = 1002,             // only nouns of two or more syllables
  kAfterNounMode = 1003,        // the word as what follows a noun
  kLongestPrefixMode = 1004,    // no analysis: the longest prefix's length
  kAfterNounNoSuffixMode = 1005,  // as 1003 without suffix, derivation, compound
  kAfterCompoundMode = 1006,    // as 1003 without derivation and compound
};

#endif  // TARVINO_IDX_ANALYSISCODES_H_
