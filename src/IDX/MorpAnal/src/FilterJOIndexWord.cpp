#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/src/MorpAnal.h"

namespace {

constexpr int kMaxGroups = 512;
constexpr int kMaxSelected = 128;
// Path numbers stop below the two values loc reserves.
constexpr int kLastPath = kMergedLoc - 1;

bool IsIndexMorpheme(const tMORP_ITEM& m) {
  const char* label = reinterpret_cast<const char*>(m.info);
  // Long labels are out before the list below is read, so "JUBMISA JN" and
  // "xsn jn" never select a morpheme; the stored terms depend on it.
  if (m.ninfo == 1 && std::strlen(label) > 3) return false;
  const unsigned first = m.info[0];
  if (IsIndexNounCode(first) || first == 'n' || IsSplitNounCode(first))
    return true;
  for (const char* listed : {"JUBMISA JN", "xsn jn", "xp", "90", "91", "92", "93", "94"})
    if (std::strcmp(label, listed) == 0) return true;
  return false;
}

// The split readings of a three-syllable noun: 90 reads 1|23, 91 12|3, 93
// both.
enum Split { kNone = 0, kFirstAlone = 1, kLastAlone = 2, kBoth = 3 };

Split SplitOf(const tMORP_ITEM& m) {
  const char* label = MorphemeLabel(m);
  if (m.info[0] == kSplitFirstAloneCode || std::strcmp(label, "90") == 0) return kFirstAlone;
  if (m.info[0] == kSplitLastAloneCode || std::strcmp(label, "91") == 0) return kLastAlone;
  if (m.info[0] == kSplitBothCode || std::strcmp(label, "93") == 0) return kBoth;
  return kNone;
}

// The index entries of one word as they are selected, with the groups of
// entries each reading produced and the running path number.
class Selection {
 public:
  explicit Selection(JO_INDEX_WORD* out) : out_(out) { out_->nIndex = 0; }

  int path() const { return path_; }
  bool paths_left() const { return path_ <= kLastPath; }
  void NextPath() { ++path_; }

  // Appends one entry made of the pieces; false, recording nothing, when it
  // would not fit (nIndex is one byte, an entry holds kMaxIndexUnits).
  bool Append(const eIDX_PIECE* pieces, int count, UBYTE loc) {
    if (out_->nIndex >= kMaxIndexEntries - 1) return false;
    JO_INDEX_ITEM& e = out_->IDX[out_->nIndex];
    int len = 0;
    for (int k = 0; k < count; ++k) {
      if (len + pieces[k].len > kMaxIndexUnits) return false;
      std::memcpy(e.str + len, pieces[k].units, pieces[k].len * sizeof(JO_CHAR));
      len += pieces[k].len;
    }
    e.str_len = static_cast<UBYTE>(len);
    e.loc = loc;
    ++out_->nIndex;
    return true;
  }

  void OpenGroup() { first_ = out_->nIndex; }
  // Records the group that ends here; false when it holds no entry.
  bool CloseGroup() {
    const int end = out_->nIndex;
    if (end == first_) return false;
    if (groups_ < kMaxGroups) group_[groups_++] = {first_, end};
    return true;
  }

  // Drops the group just closed when an earlier group holds the same
  // entries; true when it did.
  bool DropRepeatedGroup() {
    if (groups_ == 0 || group_[groups_ - 1].end != out_->nIndex) return false;
    const Range last = group_[groups_ - 1];
    for (int g = 0; g + 1 < groups_; ++g) {
      const Range& other = group_[g];
      if (other.end - other.first != last.end - last.first) continue;
      bool same = true;
      for (int k = 0; same && k < last.end - last.first; ++k) {
        const JO_INDEX_ITEM& a = out_->IDX[other.first + k];
        const JO_INDEX_ITEM& b = out_->IDX[last.first + k];
        same = CompJStr(a.str, a.str_len, b.str, b.str_len) == 0;
      }
      if (same) {
        --groups_;
        out_->nIndex = static_cast<UBYTE>(last.first);
        return true;
      }
    }
    return false;
  }

  // Marks the last entry for deletion when an earlier merged compound holds
  // the same units.
  void MarkRepeatedMerge() {
    const int last = out_->nIndex - 1;
    if (last < 0) return;
    const JO_INDEX_ITEM& merged = out_->IDX[last];
    for (int k = 0; k < last; ++k) {
      const JO_INDEX_ITEM& e = out_->IDX[k];
      if (e.loc == kMergedLoc &&
          CompJStr(e.str, e.str_len, merged.str, merged.str_len) == 0) {
        out_->IDX[last].loc = kDeletedLoc;
        return;
      }
    }
  }

  void Finish() {
    for (int k = 0; k < out_->nIndex; ++k)
      if (out_->IDX[k].loc == kDeletedLoc) out_->IDX[k].str_len = 0;
  }

 private:
  struct Range {
    int first, end;
  };
  JO_INDEX_WORD* out_;
  int path_ = 1;
  int first_ = 0;
  Range group_[kMaxGroups];
  int groups_ = 0;
};

void AddNumerals(AnalysisWorkspace& ws, Selection& sel) {
  for (int i = 0; i < ws.SusaMorpResult_Index && i < kMaxReadings; ++i) {
    if (!sel.paths_left()) return;
    const tMORP_RESULT& r = ws.SusaMorpResult[i];
    sel.OpenGroup();
    eIDX_PIECE merged[kMaxMorphemes];
    int pieces = 0;
    for (int j = 0; j < r.nMorp && j < kMaxMorphemes; ++j) {
      const char* label = MorphemeLabel(r.MI[j]);
      if (std::strcmp(label, "SUSA") != 0 && std::strcmp(label, "UNIT") != 0) continue;
      eIDX_PIECE piece{r.MI[j].Morpheme, static_cast<UWORD>(MorphemeLength(r.MI[j]))};
      sel.Append(&piece, 1, static_cast<UBYTE>(sel.path()));
      merged[pieces++] = piece;
    }
    if (pieces > 1) sel.Append(merged, pieces, kMergedLoc);
    sel.NextPath();
    sel.CloseGroup();
  }
}

// Fills position p of the lattice for morpheme m: each of its readings once
// after every column of position p - 1.
void FillPosition(AnalysisWorkspace& ws, int p, const tMORP_ITEM& m) {
  eIDX_RESULT& pos = ws.curloc_eIDX[p];
  const int before = p > 0 ? ws.curloc_eIDX[p - 1].nCOLUMN : 1;
  const HANGUL* u = m.Morpheme;
  const UWORD len = static_cast<UWORD>(MorphemeLength(m));
  pos.nCOLUMN = 0;
  pos.nIDX = 0;
  auto add_reading = [&](std::initializer_list<eIDX_PIECE> pieces) {
    ++pos.nIDX;
    for (int c = 0; c < before && pos.nCOLUMN < kMaxLatticeColumns; ++c) {
      eIDX_COLUMN& col = pos.IDX_word[pos.nCOLUMN++];
      col.nMorp = 0;
      for (const eIDX_PIECE& piece : pieces) col.MI[col.nMorp++] = piece;
      col.prev = static_cast<UWORD>(c);
    }
  };
  add_reading({{u, len}});
  const Split split = SplitOf(m);
  if (split == kNone) return;
  if (len != 3) {
    if (split == kFirstAlone) std::fputs("(90)JUBDU_MI_N length error: length is limited 3", stdout);
    if (split == kLastAlone) std::fputs("(91)JUBDU_MI_N length error: length is limited 3", stdout);
    if (split == kBoth) {
      std::fputs("(93_1)JUBDU_MI_N length error: length is limited 3", stdout);
      std::fputs("(93_2)JUBDU_MI_N length error: length is limited 3", stdout);
    }
    return;
  }
  if (split == kFirstAlone || split == kBoth) add_reading({{u, 1}, {u + 1, 2}});
  if (split == kLastAlone || split == kBoth) add_reading({{u, 2}, {u + 2, 1}});
}

void AddAnalysis(AnalysisWorkspace& ws, Selection& sel, const tMORP_RESULT& r) {
  sel.OpenGroup();
  const tMORP_ITEM* selected[kMaxSelected];
  int positions = 0;
  for (int j = 0; j < r.nMorp && j < kMaxMorphemes; ++j) {
    if (!IsIndexMorpheme(r.MI[j])) continue;
    if (positions == kMaxLatticePositions || positions == kMaxSelected) break;
    FillPosition(ws, positions, r.MI[j]);
    selected[positions++] = &r.MI[j];
  }
  if (positions == 0) return;
  // Every column of the last position is one reading: follow its links down.
  const int last = positions - 1;
  const int columns = ws.curloc_eIDX[last].nCOLUMN;
  int chain[kMaxLatticePositions];
  for (int col = 0; col < columns; ++col) {
    if (col > 0) {
      sel.CloseGroup();
      sel.NextPath();
      sel.OpenGroup();
    }
    if (!sel.paths_left()) return;
    chain[last] = col;
    for (int q = last; q > 0; --q) chain[q - 1] = ws.curloc_eIDX[q].IDX_word[chain[q]].prev;
    for (int q = 0; q <= last; ++q) {
      const eIDX_COLUMN& c = ws.curloc_eIDX[q].IDX_word[chain[q]];
      for (int k = 0; k < c.nMorp; ++k) sel.Append(&c.MI[k], 1, static_cast<UBYTE>(sel.path()));
    }
  }
  if (positions > 1) {
    eIDX_PIECE whole[kMaxSelected];
    for (int k = 0; k < positions; ++k)
      whole[k] = {selected[k]->Morpheme, static_cast<UWORD>(MorphemeLength(*selected[k]))};
    sel.Append(whole, positions, kMergedLoc);
  }
  if (!sel.CloseGroup()) return;
  if (!sel.DropRepeatedGroup()) sel.NextPath();
  // Also after a dropped repeat, whose removal leaves the reading before it
  // last: a last entry that only repeats an earlier merged compound goes.
  if (positions > 1) sel.MarkRepeatedMerge();
}

}  // namespace

int FilterJOIndexWord(AnalysisWorkspace& ws, JO_INDEX_WORD* idx_words) {
  Selection sel(idx_words);
  AddNumerals(ws, sel);
  for (int i = 0; i < ws.MorpResult_Index && i < kMaxReadings; ++i) AddAnalysis(ws, sel, ws.MorpResult[i]);
  sel.Finish();
  return 1;
}
