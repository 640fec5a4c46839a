// Compound nouns by dictionary: a word that begins with a compound of the
// compound-noun dictionary takes the compound's stored decompositions, when
// whatever follows the compound reads as particles and endings.
#include <cstring>
#include <string>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/dict/src/TailDicSearch.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"

namespace {

// Shorter words are left to the main dictionary: the compound dictionary
// lists compounds of four syllables or more.
constexpr UWORD kMinCompoundUnits = 4;
// The text of a morpheme fills tCNMORP_ITEM::Morpheme with its NUL.
constexpr std::size_t kMaxCNText = sizeof(tCNMORP_ITEM::Morpheme) - 1;
constexpr UBYTE kSuffixNoun = '9';

// Reads the content text c[0..len): decompositions separated by "|",
// morphemes by blanks, each morpheme its text, "_" and its class letter.
// Bytes of 0x80 and above go in pairs, so a trail byte is never read as a
// separator. A morpheme without "_" or a class letter, with an empty text or
// a text too long for the record is skipped, as is a lead byte without its
// trail at the end; a decomposition left without morphemes is none.
class ContentReader {
 public:
  ContentReader(const unsigned char* c, std::size_t len) : c_(c), len_(len) {}

  // The decompositions, at most capacity of them; returns their number.
  int Read(tCNMORP_RESULT* out, int capacity) {
    int n = 0;
    out[0].nMorp = 0;
    for (;;) {
      if (i_ >= len_ || c_[i_] == '|') {
        if (out[n].nMorp > 0 && ++n == capacity) break;
        out[n].nMorp = 0;
        if (i_ >= len_) break;
        ++i_;
      } else if (c_[i_] == ' ') {
        ++i_;
      } else {
        ReadMorpheme(out[n]);
      }
    }
    return n;
  }

 private:
  void ReadMorpheme(tCNMORP_RESULT& into) {
    std::string text;
    UBYTE letter = 0;
    while (i_ < len_ && !Separator(c_[i_])) {
      if (c_[i_] >= 0x80) {
        if (i_ + 1 >= len_) {  // a lead byte cut off from its trail
          i_ = len_;
          return;
        }
        text.append(reinterpret_cast<const char*>(c_ + i_), 2);
        i_ += 2;
      } else if (c_[i_] == '_') {
        ++i_;
        if (i_ < len_ && !Separator(c_[i_])) letter = c_[i_];
        break;
      } else {
        text += static_cast<char>(c_[i_++]);
      }
    }
    SkipToken();
    if (letter == 0 || text.empty() || text.size() > kMaxCNText || into.nMorp >= kMaxMorphemes)
      return;
    tCNMORP_ITEM& item = into.MI[into.nMorp++];
    std::memcpy(item.Morpheme, text.data(), text.size());
    item.Morpheme[text.size()] = 0;
    item.info = letter;
  }

  // What follows the class letter up to the next separator is not read.
  void SkipToken() {
    while (i_ < len_ && !Separator(c_[i_])) i_ += c_[i_] >= 0x80 ? 2 : 1;
    if (i_ > len_) i_ = len_;
  }

  static bool Separator(unsigned char b) { return b == ' ' || b == '|'; }

  const unsigned char* c_;
  std::size_t len_;
  std::size_t i_ = 0;
};

std::size_t TextLength(const tCNMORP_ITEM& m) {
  return strnlen(reinterpret_cast<const char*>(m.Morpheme), sizeof m.Morpheme);
}

enum class Join { kNone, kJoined, kTooLong };

// d with its first morpheme that a suffix noun follows joined with that
// suffix noun, into out; kNone when d has no such pair, kTooLong (out
// untouched) when the joined text would not fit.
Join JoinSuffixNoun(const tCNMORP_RESULT& d, tCNMORP_RESULT* out) {
  for (int j = 0; j + 1 < d.nMorp; ++j) {
    if (d.MI[j + 1].info != kSuffixNoun) continue;
    const std::size_t a = TextLength(d.MI[j]), b = TextLength(d.MI[j + 1]);
    if (a + b > kMaxCNText) return Join::kTooLong;
    out->nMorp = static_cast<UWORD>(d.nMorp - 1);
    for (int k = 0; k < j; ++k) out->MI[k] = d.MI[k];
    tCNMORP_ITEM& joined = out->MI[j];
    std::memcpy(joined.Morpheme, d.MI[j].Morpheme, a);
    std::memcpy(joined.Morpheme + a, d.MI[j + 1].Morpheme, b);
    joined.Morpheme[a + b] = 0;
    const UBYTE first = d.MI[j].info;
    joined.info = first >= 'A' && first <= 'E' ? 'N' : first;
    for (int k = j + 2; k < d.nMorp; ++k) out->MI[k - 1] = d.MI[k];
    return Join::kJoined;
  }
  return Join::kNone;
}

// Appends the derived decompositions: the stored ones in turn (the appended
// ones included), each copied with one suffix-noun join, until every suffix
// noun that does not begin its decomposition has given a join or the table
// is full. A decomposition without a join is copied unchanged; one whose
// join does not fit the record adds nothing, but its suffix noun is done
// with, or the same decomposition would be copied until the table is full.
int AddDerived(tCNMORP_RESULT* res, int n, int capacity) {
  int joins = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 1; j < res[i].nMorp; ++j) joins += res[i].MI[j].info == kSuffixNoun;
  for (int i = 0; i < n && joins > 0 && n < capacity; ++i) {
    switch (JoinSuffixNoun(res[i], &res[n])) {
      case Join::kJoined:
        --joins;
        ++n;
        break;
      case Join::kTooLong:
        --joins;
        break;
      case Join::kNone:
        res[n++] = res[i];
        break;
    }
  }
  return n;
}

}  // namespace

DWORD CheckCompNounWord(AnalysisWorkspace& ws, HANGUL* hword, UWORD hword_len, int h_idx,
                        tCNMORP_RESULT* CNMorpRes, UWORD* CNMorpRes_Index) {
  *CNMorpRes_Index = 0;
  if (hword_len < kMinCompoundUnits) return 0;
  CNDIC_RESULT matches[kMaxTailResults];
  std::uint16_t count = 0;
  if (SearchCNDic(AnalysisDictionaries(), hword, hword_len, h_idx, matches, &count) == 0 || count == 0) return 0;
  const CNDIC_RESULT& longest = matches[count - 1];
  char content[256];
  if (GetCNContent(AnalysisDictionaries(), longest.InfoStart, longest.InfoLen, content) == 0) return 0;
  ContentReader reader(reinterpret_cast<const unsigned char*>(content),
                       strnlen(content, longest.InfoLen));
  int n = reader.Read(CNMorpRes, kMaxReadings);
  if (n == 0) return 0;
  n = AddDerived(CNMorpRes, n, kMaxReadings);

  if (longest.len < hword_len) {
    const HANGUL last = hword[longest.len - 1];
    if (TopicMorpAnal(ws, hword + longest.len, static_cast<UWORD>(hword_len - longest.len),
                      kAfterCompoundMode, last.jong()) == 0)
      return 0;
  } else {
    ws.MorpResult_Index = 0;
  }
  *CNMorpRes_Index = static_cast<UWORD>(n);
  return 1;
}
