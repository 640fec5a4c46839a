#include <cstring>
#include <string>
#include <vector>

#include "IDX/MorpAnal/src/textforms/CompNounDic.h"

namespace {

std::string Text(const tCNMORP_ITEM& m) {
  const char* t = reinterpret_cast<const char*>(m.Morpheme);
  return std::string(t, strnlen(t, sizeof m.Morpheme));
}

// Syllables of a KS X 1001 text: a byte of 0x80 and above starts a pair.
std::size_t Units(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1)
    ++n;
  return n;
}

bool Noun(UBYTE c) { return c == 'N' || c == '3'; }
// The classes whose morphemes the compound of a decomposition spans.
bool CompoundPart(UBYTE c) { return Noun(c) || c == '5' || c == '7' || c == '9'; }

// The index words made so far; what does not fit the record (nIndex is one
// byte, a text at most 127 bytes) is left out rather than cut short.
class IndexWriter {
 public:
  explicit IndexWriter(INDEX_WORD* out) : out_(out) { out_->nIndex = 0; }

  void Add(const std::string& text, std::size_t offset) {
    if (out_->nIndex == kMaxCount || text.size() >= sizeof out_->IDX[0].str) return;
    INDEX_ITEM& e = out_->IDX[out_->nIndex++];
    std::memcpy(e.str, text.c_str(), text.size() + 1);
    // The record keeps the offset as one byte.
    e.loc = static_cast<unsigned char>(offset);
  }

  bool Made(const std::string& text) const {
    for (int k = 0; k < out_->nIndex; ++k)
      if (std::strcmp(reinterpret_cast<const char*>(out_->IDX[k].str), text.c_str()) == 0)
        return true;
    return false;
  }

  int count() const { return out_->nIndex; }

 private:
  static constexpr int kMaxCount = 255;
  INDEX_WORD* out_;
};

}  // namespace

int FilterCNIndexWord(const tCNMORP_RESULT* CNMorpRes, int CNMorpRes_Index,
                      INDEX_WORD* IDX_words) {
  IndexWriter index(IDX_words);
  for (int i = 0; i < CNMorpRes_Index && i < kMaxReadings; ++i) {
    const tCNMORP_RESULT& d = CNMorpRes[i];
    const int n = d.nMorp < kMaxMorphemes ? d.nMorp : kMaxMorphemes;
    std::vector<std::string> texts(n);
    std::vector<std::size_t> offsets(n);
    std::size_t offset = 0;
    int first = -1, last = -1;
    for (int j = 0; j < n; ++j) {
      texts[j] = Text(d.MI[j]);
      offsets[j] = offset;
      offset += texts[j].size();
      if (CompoundPart(d.MI[j].info)) {
        if (first < 0) first = j;
        last = j;
      }
    }
    for (int j = 0; j < n; ++j) {
      const UBYTE c = d.MI[j].info;
      const UBYTE prev = j > 0 ? d.MI[j - 1].info : 0;
      const UBYTE next = j + 1 < n ? d.MI[j + 1].info : 0;
      if (Noun(c)) index.Add(texts[j], offsets[j]);
      if (c == '5' && Units(texts[j]) > 1) index.Add(texts[j], offsets[j]);
      if (c == '4' && prev == '5') index.Add(texts[j - 1] + texts[j], offsets[j - 1]);
      if (c == '7' && Noun(next)) index.Add(texts[j] + texts[j + 1], offsets[j]);
      if (c == '9' && Noun(prev)) index.Add(texts[j - 1] + texts[j], offsets[j - 1]);
    }
    if (first >= 0 && last != first) {
      std::string compound;
      for (int j = first; j <= last; ++j) compound += texts[j];
      if (!index.Made(compound)) index.Add(compound, offsets[first]);
    }
  }
  return index.count() > 0 ? 1 : 0;
}
