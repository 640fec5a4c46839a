/*
 * Searches the three tail dictionaries and the compound nouns with one trie walk and one sibling
 * scan, each told which tables to use by a TailTrie. The walk looks for a unit among siblings,
 * notes the content range of the node it finds, and goes to that node's child group for the next
 * unit. Results carry ranges, not text, so GetTAILContent must be given the mode that was
 * searched, and compound-noun ranges belong to GetCNContent.
 */
#include "IDX/MorpAnal/dict/src/TailDicSearch.h"

#include <algorithm>
#include <cstring>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/TrieBucket.h"

namespace {

// Refers to the store's own tables without copying them, so it must not outlive the store.
struct TailTrie {
  const DicHeaderArray& header;
  const DicRootArray& roots;
};

TailTrie NounTails(const DictionaryStore& s) {
  return {s.NTAILDic_Header, s.NTAILDic_Roots};
}
TailTrie PredicateTails(const DictionaryStore& s) {
  return {s.PTAILDic_Header, s.PTAILDic_Roots};
}
TailTrie BoundaryTails(const DictionaryStore& s) {
  return {s.BTAILDic_Header, s.BTAILDic_Roots};
}
TailTrie CompoundNouns(const DictionaryStore& s) {
  return {s.CNDic_Header, s.CNDic_Roots};
}

// Returns 1 when at least one prefix of w is an entry. The caller's res needs room for
// kMaxTailResults; a bucket out of range or without nodes gives 0 and a zero count.
int Search(const TailTrie& t, const HANGUL* w, int n, int b,
           TAILDIC_RESULT* res, std::uint16_t* count) {
  *count = 0;
  TailBucket bk(t.header, t.roots, b);
  if (n <= 0 || bk.empty()) return 0;
  std::uint32_t group = 0;
  // With entries A and ABC, the text ABCD notes length 1 at A, nothing at B and length 3 at C. The
  // walk then ends, either for want of a child group or because D is not in it.
  for (int i = 0; i < n; ++i) {
    std::uint32_t p = group;
    if (!bk.Scan(w[i].j_code, p)) break;
    TAILDIC_NODE node = TailNodeAt(bk.root, p);
    // Both fields are tested because a range may start at 0; only a node with neither is a mere
    // step towards longer entries. Once res is full, further and longer matches are dropped.
    if ((node.InfoStart != 0 || node.InfoLen != 0) && *count < kMaxTailResults)
      res[(*count)++] = {static_cast<std::uint16_t>(i + 1), node.InfoStart,
                         node.InfoLen};
    // The step down is skipped after the last unit, as no unit is left to look for.
    if (i + 1 == n || !bk.Child(p, group)) break;
  }
  return *count > 0;
}

// The tail scans leave *p where it was without a match; the compound-noun
// scan, like the main one, leaves it past the group.
int ScanIn(const TailTrie& t, HANGUL unit, int bucket, std::uint32_t* p,
           bool keep_on_miss) {
  // A *p at or past the end of the bucket is simply a miss.
  TailBucket bk(t.header, t.roots, bucket);
  std::uint32_t q = *p;
  bool found = bk.Scan(unit.j_code, q);
  if (found || !keep_on_miss) *p = q;
  return found ? 1 : 0;
}

int CopyContent(const unsigned char* text, std::uint32_t text_len,
                std::uint32_t start, std::uint8_t len, char* buf) {
  std::size_t n = 0;
  // Checking start first keeps the subtraction from wrapping. With 100 bytes of text, start 95 and
  // len 10 copy 5 bytes; a start of 100 gives an empty string, and the result is still 1.
  if (text != nullptr && start < text_len)
    n = std::min<std::size_t>(len, text_len - start);
  if (n > 0) std::memcpy(buf, text + start, n);
  buf[n] = '\0';
  return 1;
}

}  // namespace

int SearchWordInTrieDicNTAIL(const DictionaryStore& s, const HANGUL* w, int n,
                             int bucket, TAILDIC_RESULT* res,
                             std::uint16_t* count) {
  return Search(NounTails(s), w, n, bucket, res, count);
}
int SearchWordInTrieDicPTAIL(const DictionaryStore& s, const HANGUL* w, int n,
                             int bucket, TAILDIC_RESULT* res,
                             std::uint16_t* count) {
  return Search(PredicateTails(s), w, n, bucket, res, count);
}
int SearchWordInTrieDicBTAIL(const DictionaryStore& s, const HANGUL* w, int n,
                             int bucket, TAILDIC_RESULT* res,
                             std::uint16_t* count) {
  return Search(BoundaryTails(s), w, n, bucket, res, count);
}
int SearchWordInTrieDicCN(const DictionaryStore& s, const HANGUL* w, int n,
                          int bucket, CNDIC_RESULT* res, std::uint16_t* count) {
  return Search(CompoundNouns(s), w, n, bucket, res, count);
}

int SearchTAILDic(const DictionaryStore& s, const HANGUL* w, int n, int bucket,
                  TAILDIC_RESULT* res, std::uint16_t* count, int mode) {
  if (bucket == -1) return 0;
  *count = 0;
  switch (mode) {
    case kNounTail:
      return SearchWordInTrieDicNTAIL(s, w, n, bucket, res, count);
    case kPredicateTail:
      return SearchWordInTrieDicPTAIL(s, w, n, bucket, res, count);
    case kBoundaryTail:
      // Matches are noted as the walk lengthens, so the last one is the longest, and the && keeps
      // res[*count - 1] from being read when there is none. When the longest falls short of n the
      // result is 0, yet *count still tells of the shorter matches.
      return SearchWordInTrieDicBTAIL(s, w, n, bucket, res, count) &&
                     res[*count - 1].len >= n
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

int SearchCNDic(const DictionaryStore& s, const HANGUL* w, int n, int bucket,
                CNDIC_RESULT* res, std::uint16_t* count) {
  *count = 0;
  // Bucket -1 needs no test of its own here: the bucket view is then empty and the search gives 0.
  return SearchWordInTrieDicCN(s, w, n, bucket, res, count);
}

int SearchCharInCurrentLevelNTAIL(const DictionaryStore& s, HANGUL unit,
                                  int bucket, std::uint32_t* p) {
  return ScanIn(NounTails(s), unit, bucket, p, true);
}
int SearchCharInCurrentLevelPTAIL(const DictionaryStore& s, HANGUL unit,
                                  int bucket, std::uint32_t* p) {
  return ScanIn(PredicateTails(s), unit, bucket, p, true);
}
int SearchCharInCurrentLevelBTAIL(const DictionaryStore& s, HANGUL unit,
                                  int bucket, std::uint32_t* p) {
  return ScanIn(BoundaryTails(s), unit, bucket, p, true);
}
int SearchCharInCurrentLevelCN(const DictionaryStore& s, HANGUL unit,
                               int bucket, std::uint32_t* p) {
  return ScanIn(CompoundNouns(s), unit, bucket, p, false);
}

int GetTAILContent(const DictionaryStore& s, std::uint32_t InfoStart,
                   std::uint8_t InfoLen, char* buf, int mode) {
  switch (mode) {
    case kNounTail:
      return CopyContent(s.NTAILDic_Cons, s.NTAILDic_ConsLen, InfoStart,
                         InfoLen, buf);
    case kPredicateTail:
      return CopyContent(s.PTAILDic_Cons, s.PTAILDic_ConsLen, InfoStart,
                         InfoLen, buf);
    case kBoundaryTail:
      return CopyContent(s.BTAILDic_Cons, s.BTAILDic_ConsLen, InfoStart,
                         InfoLen, buf);
    // buf is terminated for an unknown mode too, so it can be read as an empty string.
    default:
      buf[0] = '\0';
      return 0;
  }
}

int GetCNContent(const DictionaryStore& s, std::uint32_t InfoStart,
                 std::uint8_t InfoLen, char* buf) {
  return CopyContent(s.CNDic_Cons, s.CNDic_ConsLen, InfoStart, InfoLen, buf);
}
