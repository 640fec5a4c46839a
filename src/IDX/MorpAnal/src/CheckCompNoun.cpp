// Compound-noun splitting: the rest of a word after a noun or an adnominal as
// a chain of main-dictionary nouns of two or more units, ended as a single
// noun is ended. Every chain that explains the whole rest is a reading; there
// is no preference among them, the driver decides what several readings give.
#include <algorithm>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/src/AnalysisSteps.h"
#include "IDX/MorpAnal/src/ReadingAttempt.h"
#include "IDX/MorpAnal/src/WordAnalysisSupport.h"

namespace {

// The working tables bound the search: a word of 40 units cannot start more
// candidates than the positions hold, but the overlapping nouns of one
// position and their chains multiply, so vertices and successors are cut
// quietly where the tables end.
constexpr int kMaxPositions = 50;
constexpr int kMaxVertices = 100;
constexpr UWORD kEndOfVertices = 60000;
constexpr int kMaxSuccessors = 19;  // a row of 20 ends with -1
// A split stops adding readings here, so one word of many overlapping nouns
// leaves room in the table for the word's other readings.
constexpr UWORD kMaxSplitReadings = 50;

// One candidate noun: units covered, the match's final-split flag, the codes
// kept for a compound part and its vertex number.
struct CDIC_RESULT {
  UWORD len;
  UWORD jong;
  UBYTE info[50];
  UWORD ninfo;
  UWORD idx;
};

struct Vertex {
  CDIC_RESULT dic_result;
  UWORD start_idx;
};

struct Split {
  explicit Split(AnalysisWorkspace& workspace) : ws(workspace) {}
  AnalysisWorkspace& ws;
  const HANGUL* w = nullptr;
  int n = 0;
  Vertex vertices[kMaxVertices + 1];
  int nvertices = 0;
  // The candidates of a start position are the vertices first .. first+count-1,
  // longest first.
  struct Range {
    int first = 0;
    int count = 0;
  } positions[kMaxPositions];
  UWORD first_morpheme = 0;  // the caller's Morpheme_Index
  UWORD first_count = 0;     // the caller's morpheme count
  bool stopped = false;
  // Positions from which no chain gives a reading.
  bool fruitless[kMaxPositions] = {};

  int End(const Vertex& v) const { return v.start_idx + v.dic_result.len; }

  // The noun candidates of the matches at position p, longest first.
  void AddCandidates(int p, const DIC_RESULT* matches, int count) {
    positions[p].first = nvertices;
    for (int i = count - 1; i >= 0 && nvertices < kMaxVertices; --i) {
      const DIC_RESULT& m = matches[i];
      if (m.len < 2 || !IsNounCode(m.info[0])) continue;
      Vertex& v = vertices[nvertices];
      CDIC_RESULT& c = v.dic_result;
      c.ninfo = 0;
      for (int k = 0; k < kMaxGroupCodes && m.info[k] != 0; ++k)
        if (IsCompoundPartCode(m.info[k])) c.info[c.ninfo++] = m.info[k];
      if (c.ninfo == 0) continue;
      c.info[c.ninfo] = 0;
      c.len = m.len;
      c.jong = m.jong;
      c.idx = static_cast<UWORD>(nvertices);
      v.start_idx = static_cast<UWORD>(p);
      ++nvertices;
    }
    positions[p].count = nvertices - positions[p].first;
  }

  bool HasVertex(int start, int len) const {
    for (int i = 0; i < nvertices; ++i) {
      const Vertex& v = vertices[i];
      if (v.start_idx == start && v.dic_result.len == len && v.dic_result.jong == 0) return true;
    }
    return false;
  }

  // Counts the reading under construction and starts the next one as its
  // copy, which the search overwrites level by level. False when the split
  // must stop.
  bool Count() {
    if (!CountReading(ws) || ws.MorpResult_Index >= kMaxSplitReadings ||
        ws.MorpResult_Index >= kMaxReadings) {
      stopped = true;
      return false;
    }
    const tMORP_RESULT& done = ws.MorpResult[ws.MorpResult_Index - 1];
    tMORP_RESULT& next = ws.MorpResult[ws.MorpResult_Index];
    std::copy(done.MI, done.MI + done.nMorp, next.MI);
    next.nMorp = done.nMorp;
    return true;
  }

  // A check's answer settles its attempt, a reading counted as the split
  // counts; readings the check recorded itself may fill the split's share.
  DWORD Settle(ReadingAttempt& attempt, DWORD r) {
    attempt.Settle(r, [this] { Count(); });
    if (r == 2 && ws.MorpResult_Index >= kMaxSplitReadings) stopped = true;
    return r;
  }

  // Morpheme `level` of the chain: v's units, the last without the final
  // consonant that belongs to what follows, with the kept codes.
  bool Place(const Vertex& v, int level) {
    const int slot = first_morpheme + level;
    const CDIC_RESULT& c = v.dic_result;
    if (slot >= kMaxMorphemes || c.len > kMaxMorphemeUnits) return false;
    tMORP_ITEM& item = ws.MorpResult[ws.MorpResult_Index].MI[slot];
    HANGUL units[kMaxMorphemeUnits];
    std::copy(w + v.start_idx, w + v.start_idx + c.len, units);
    if (c.jong != 0) units[c.len - 1].set_jong(kNoFinal);
    SetMorpheme(item, units, c.len, "");
    std::copy(c.info, c.info + c.ninfo + 1, item.info);
    item.ninfo = c.ninfo;
    ws.Morpheme_Index = static_cast<UWORD>(slot + 1);
    ws.MorpResult[ws.MorpResult_Index].nMorp = static_cast<UWORD>(first_count + level + 1);
    return true;
  }

  // The chain ends with v short of the rest's end: suffix, copula,
  // derivation and particle, as after a single noun.
  void EndChain(const Vertex& v) {
    const CDIC_RESULT& c = v.dic_result;
    int q = End(v);
    if (c.jong == 0 && q < n) {
      const HANGUL s = w[q];
      if (FindJubmi(s) != nullptr && !HasVertex(v.start_idx, c.len + 1)) {
        const bool ends = q + 1 == n;
        if (q + 2 == n && s.j_code == SyllableCode(U'뿐') &&
            w[q + 1].j_code == SyllableCode(U'만')) {
          if (AddMorpheme(ws, w + q, 2, "J6")) Count();
          return;
        }
        const char* label = "JUBMISA";
        if (ends && s.j_code == SyllableCode(U'과')) label = "JUBMISA J25";
        if (ends && s.j_code == SyllableCode(U'뿐')) label = "JUBMISA J6";
        if (AddMorpheme(ws, &s, 1, label)) {
          ++q;
          if (ends) {
            Count();
            return;
          }
        }
      }
    }
    if (c.jong == 0 && q < n) {
      // The checks read from the chain's last syllable and may write one
      // unit past the word.
      HANGUL copy[kMaxWordUnits + 2] = {};
      std::copy(w + q - 1, w + n, copy);
      const UWORD after = static_cast<UWORD>(n - q);
      if (CopulaMayFollow(w, n, q)) {
        ReadingAttempt attempt(ws);
        if (Settle(attempt, CheckIda(ws, copy, after, 0)) != 0) return;
      }
      std::copy(w + q - 1, w + n, copy);
      ReadingAttempt attempt(ws);
      if (Settle(attempt, VAJubSaProc(ws, copy, after, DerivationClass(c.info))) != 0) return;
    }  // the derivation's attempt, settled 0, takes its morphemes back here
    if (AddNounParticle(ws, w, n, q, c.jong)) Count();
  }

  // The chains that start with vertex `node` at depth `level`, depth first:
  // v is placed and its own ending tried before the chains that go on from
  // its end, the shortest successor first. Whether any chain from a position
  // ends in a reading depends on the position alone, so a position found to
  // give none is not searched again: without that, a word whose chains
  // overlap everywhere and never reach its end costs a visit per chain.
  void Search(int node, int level) {
    const Vertex& v = vertices[node];
    if (!Place(v, level)) return;
    const int end = End(v);
    const bool goes_on = end < n - 1 && v.dic_result.jong == 0 && !fruitless[end];
    if (end == n && v.dic_result.jong == 0) {
      Count();
    } else {
      EndChain(v);
    }
    if (!goes_on) return;
    const Range& next = positions[end];
    const UWORD readings = ws.MorpResult_Index;
    for (int i = std::min(next.count, kMaxSuccessors) - 1; i >= 0 && !stopped; --i)
      Search(next.first + i, level + 1);
    if (!stopped && ws.MorpResult_Index == readings) fruitless[end] = true;
  }
};

}  // namespace

DWORD CheckCompNoun(AnalysisWorkspace& ws, HANGUL* h_word, UWORD h_word_len, HANGUL /*pre_char*/, UWORD /*info*/) {
  const UWORD first_reading = ws.MorpResult_Index;
  if (h_word_len < 2 || h_word_len > kMaxPositions || h_word[0].sign() == 0 ||
      ws.MorpResult_Index >= kMaxReadings)
    return 0;
  Split split(ws);
  split.w = h_word;
  split.n = h_word_len;
  split.first_morpheme = ws.Morpheme_Index;
  split.first_count = ws.MorpResult[ws.MorpResult_Index].nMorp;

  DIC_RESULT matches[kMaxDicResults];
  std::uint16_t count = 0;
  const int bucket = GetJosaHeaderIndex(h_word[0]);
  if (bucket < 0 || SearchDic(AnalysisDictionaries(), h_word, h_word_len, bucket, matches, &count) == 0) return 0;
  if (h_word_len == 2 && std::none_of(matches, matches + count,
                                      [](const DIC_RESULT& m) { return m.len == 2; }))
    return 0;
  split.AddCandidates(0, matches, count);
  for (int p = 2; p <= split.n - 2; ++p) {
    const int b = h_word[p].sign() != 0 ? GetJosaHeaderIndex(h_word[p]) : -1;
    if (b < 0 || SearchDic(AnalysisDictionaries(), h_word + p, split.n - p, b, matches, &count) == 0) continue;
    split.AddCandidates(p, matches, count);
  }
  split.vertices[split.nvertices].start_idx = kEndOfVertices;

  for (int root = 0; root < split.positions[0].count && !split.stopped; ++root)
    split.Search(split.positions[0].first + root, 0);
  return ws.MorpResult_Index > first_reading ? 1 : 0;
}
