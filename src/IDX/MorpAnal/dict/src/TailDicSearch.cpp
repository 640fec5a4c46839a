#include "IDX/MorpAnal/dict/src/TailDicSearch.h"

#include <algorithm>
#include <cstring>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/TrieBucket.h"

namespace {

struct TailTrie {
  const DicHeaderArray& header;
  const DicRootArray& roots;
};

// Functions, not constants: the store's names are bound while the program
// starts, in an order across files that nothing fixes.
TailTrie Ready(DicHeaderArray& header, DicRootArray& roots) {
  EnsureDicTable(roots);
  return {header, roots};
}

TailTrie NounTails() { return Ready(NTAILDic_Header, NTAILDic_Roots); }
TailTrie PredicateTails() { return Ready(PTAILDic_Header, PTAILDic_Roots); }
TailTrie BoundaryTails() { return Ready(BTAILDic_Header, BTAILDic_Roots); }
TailTrie CompoundNouns() { return Ready(CNDic_Header, CNDic_Roots); }

int Search(const TailTrie& t, const HANGUL* w, int n, int b,
           TAILDIC_RESULT* res, std::uint16_t* count) {
  *count = 0;
  TailBucket bk(t.header, t.roots, b);
  if (n <= 0 || bk.empty()) return 0;
  std::uint32_t group = 0;
  for (int i = 0; i < n; ++i) {
    std::uint32_t p = group;
    if (!bk.Scan(w[i].j_code, p)) break;
    TAILDIC_NODE node = TailNodeAt(bk.root, p);
    if ((node.InfoStart != 0 || node.InfoLen != 0) && *count < kMaxTailResults)
      res[(*count)++] = {static_cast<std::uint16_t>(i + 1), node.InfoStart, node.InfoLen};
    if (i + 1 == n || !bk.Child(p, group)) break;
  }
  return *count > 0;
}

// The tail scans leave *p where it was without a match; the compound-noun
// scan, like the main one, leaves it past the group.
int ScanIn(const TailTrie& t, HANGUL unit, int bucket, std::uint32_t* p,
           bool keep_on_miss) {
  TailBucket bk(t.header, t.roots, bucket);
  std::uint32_t q = *p;
  bool found = bk.Scan(unit.j_code, q);
  if (found || !keep_on_miss) *p = q;
  return found ? 1 : 0;
}

int CopyContent(const unsigned char* text, std::uint32_t text_len,
                std::uint32_t start, std::uint8_t len, char* buf) {
  std::size_t n = 0;
  if (text != nullptr && start < text_len)
    n = std::min<std::size_t>(len, text_len - start);
  if (n > 0) std::memcpy(buf, text + start, n);
  buf[n] = '\0';
  return 1;
}

}  // namespace

int SearchWordInTrieDicNTAIL(const HANGUL* w, int n, int bucket,
                             TAILDIC_RESULT* res, std::uint16_t* count) {
  return Search(NounTails(), w, n, bucket, res, count);
}
int SearchWordInTrieDicPTAIL(const HANGUL* w, int n, int bucket,
                             TAILDIC_RESULT* res, std::uint16_t* count) {
  return Search(PredicateTails(), w, n, bucket, res, count);
}
int SearchWordInTrieDicBTAIL(const HANGUL* w, int n, int bucket,
                             TAILDIC_RESULT* res, std::uint16_t* count) {
  return Search(BoundaryTails(), w, n, bucket, res, count);
}
int SearchWordInTrieDicCN(const HANGUL* w, int n, int bucket,
                          CNDIC_RESULT* res, std::uint16_t* count) {
  return Search(CompoundNouns(), w, n, bucket, res, count);
}

int SearchTAILDic(const HANGUL* w, int n, int bucket, TAILDIC_RESULT* res,
                  std::uint16_t* count, int mode) {
  if (bucket == -1) return 0;
  *count = 0;
  switch (mode) {
    case kNounTail:
      return SearchWordInTrieDicNTAIL(w, n, bucket, res, count);
    case kPredicateTail:
      return SearchWordInTrieDicPTAIL(w, n, bucket, res, count);
    case kBoundaryTail:
      return SearchWordInTrieDicBTAIL(w, n, bucket, res, count) &&
                     res[*count - 1].len >= n
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

int SearchCNDic(const HANGUL* w, int n, int bucket, CNDIC_RESULT* res,
                std::uint16_t* count) {
  *count = 0;
  return SearchWordInTrieDicCN(w, n, bucket, res, count);
}

int SearchCharInCurrentLevelNTAIL(HANGUL unit, int bucket, std::uint32_t* p) {
  return ScanIn(NounTails(), unit, bucket, p, true);
}
int SearchCharInCurrentLevelPTAIL(HANGUL unit, int bucket, std::uint32_t* p) {
  return ScanIn(PredicateTails(), unit, bucket, p, true);
}
int SearchCharInCurrentLevelBTAIL(HANGUL unit, int bucket, std::uint32_t* p) {
  return ScanIn(BoundaryTails(), unit, bucket, p, true);
}
int SearchCharInCurrentLevelCN(HANGUL unit, int bucket, std::uint32_t* p) {
  return ScanIn(CompoundNouns(), unit, bucket, p, false);
}

int GetTAILContent(std::uint32_t InfoStart, std::uint8_t InfoLen, char* buf,
                   int mode) {
  switch (mode) {
    case kNounTail:
      return CopyContent(NTAILDic_Cons, NTAILDic_ConsLen, InfoStart, InfoLen, buf);
    case kPredicateTail:
      return CopyContent(PTAILDic_Cons, PTAILDic_ConsLen, InfoStart, InfoLen, buf);
    case kBoundaryTail:
      return CopyContent(BTAILDic_Cons, BTAILDic_ConsLen, InfoStart, InfoLen, buf);
    default:
      buf[0] = '\0';
      return 0;
  }
}

int GetCNContent(std::uint32_t InfoStart, std::uint8_t InfoLen, char* buf) {
  return CopyContent(CNDic_Cons, CNDic_ConsLen, InfoStart, InfoLen, buf);
}
