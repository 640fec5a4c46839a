#include "IDX/MorpAnal/dict/src/DicSearch.h"

#include "IDX/MorpAnal/dict/src/AnalysisCodes.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "IDX/MorpAnal/dict/src/TrieBucket.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

// One dictionary's bucket table.
struct Trie {
  const DicHeaderArray& header;
  const DicRootArray& roots;
};

// A bucket of a DIC_NODE trie, with its node decoder for the codes.
struct Bucket : DicBucket {
  Bucket() = default;
  Bucket(const Trie& t, int b) : DicBucket(t.header, t.roots, b) {}
  DIC_NODE node(std::uint32_t i) const { return DicNodeAt(root, i); }
};

Trie MainTrie(const DictionaryStore& s) { return {s.Dic_Header, s.Dic_Roots}; }
Trie UserTrie(const DictionaryStore& s) {
  return {s.UserDic_Header, s.UserDic_Roots};
}
Trie JosaTrie(const DictionaryStore& s) {
  return {s.JDic_Header, s.JDic_Roots};
}
Trie EomiTrie(const DictionaryStore& s) {
  return {s.EDic_Header, s.EDic_Roots};
}
Trie BojoTrie(const DictionaryStore& s) {
  return {s.BDic_Header, s.BDic_Roots};
}

bool HasFinal(HANGUL u) { return u.sign() == 1 && u.jong() > kNoFinal; }

std::uint16_t WithoutFinal(HANGUL u) {
  u.set_jong(kNoFinal);
  return u.j_code;
}

// Calls f with the code of node p and of each continuation node after it
// (han 0), in node order, until a node that is no continuation or the end of
// the group. Codes of 0 carry nothing and are passed over.
template <class F>
void ForEachCode(const Bucket& bk, std::uint32_t p, F f) {
  DIC_NODE n = bk.node(p);
  if (n.info == 0) return;
  f(n.info);
  bool end = n.brk;
  for (std::uint32_t q = p + 1; !end && q < bk.items; ++q) {
    DIC_NODE c = bk.node(q);
    if (c.han != 0) break;
    if (c.info != 0) f(c.info);
    end = c.brk;
  }
}

// Results keep one byte per code; a code above 255 cut to a byte could pose
// as a noun class, so it is left out.
constexpr unsigned kMaxResultCode = 255;

void AddMainCodes(const Bucket& bk, std::uint32_t p, int len, int jong,
                  DIC_RESULT* res, std::uint16_t* count) {
  DIC_RESULT group;
  group.len = static_cast<std::uint16_t>(len);
  group.jong = static_cast<std::uint16_t>(jong);
  int grouped = 0;
  ForEachCode(bk, p, [&](unsigned code) {
    if (code > kMaxResultCode) return;
    if (IsNounCode(code)) {
      if (grouped < kMaxGroupCodes)
        group.info[grouped++] = static_cast<std::uint8_t>(code);
      return;
    }
    if (*count >= kMaxDicResults) return;
    DIC_RESULT& single = res[(*count)++];
    single = DIC_RESULT{};
    single.len = group.len;
    single.jong = group.jong;
    single.info[0] = static_cast<std::uint8_t>(code);
  });
  if (grouped > 0 && *count < kMaxDicResults) res[(*count)++] = group;
}

void AddJeCodes(const Bucket& bk, std::uint32_t p, int len, int jong,
                JEDIC_RESULT* res, std::uint16_t* count) {
  ForEachCode(bk, p, [&](unsigned code) {
    if (code > kMaxResultCode || *count >= kMaxJeDicResults) return;
    res[(*count)++] = {static_cast<std::uint16_t>(len),
                       static_cast<std::uint16_t>(jong),
                       static_cast<std::uint8_t>(code)};
  });
}

// The walk every DIC_NODE search makes: down the trie along w, calling
// add(bucket, node, length, split) for each node that matches. A unit with a
// final consonant is also looked up without it (the final may begin what
// follows the stem), split results before the full one: in the same group,
// or, for the first unit of a main or user search, in the first group of the
// bucket of its bare form, which alone answers when w's own bucket is empty.
template <class Add>
void Walk(const Trie& t, const HANGUL* w, int n, int b, bool split_first,
          Add add) {
  if (n <= 0 || b < 0 || b >= kDicBuckets) return;
  auto bare_first = [&] {
    if (!split_first || !HasFinal(w[0])) return;
    Bucket bare(t, GetNoJongIndex(b));
    std::uint32_t q = 0;
    if (!bare.empty() && bare.Scan(WithoutFinal(w[0]), q)) add(bare, q, 1, 1);
  };
  Bucket bk(t, b);
  if (bk.empty()) {
    bare_first();
    return;
  }
  std::uint32_t group = 0;
  for (int i = 0; i < n; ++i) {
    std::uint32_t p = group;
    bool found = bk.Scan(w[i].j_code, p);
    if (HasFinal(w[i])) {
      std::uint32_t q = group;
      if (i == 0)
        bare_first();
      else if (bk.Scan(WithoutFinal(w[i]), q))
        add(bk, q, i + 1, 1);
    }
    if (!found) break;
    add(bk, p, i + 1, 0);
    if (i + 1 == n || !bk.Child(p, group)) break;
  }
}

int MainSearch(const Trie& t, const HANGUL* w, int n, int b, DIC_RESULT* res,
               std::uint16_t* count) {
  const std::uint16_t before = *count;
  Walk(t, w, n, b, true,
       [&](const Bucket& bk, std::uint32_t p, int len, int jong) {
         AddMainCodes(bk, p, len, jong, res, count);
       });
  return *count > before;
}

// Particles, endings and auxiliaries never change bucket, so their first
// unit is not split, and every code is a result of its own.
int JeSearch(const Trie& t, const HANGUL* w, int n, int b, JEDIC_RESULT* res,
             std::uint16_t* count) {
  const std::uint16_t before = *count;
  Walk(t, w, n, b, false,
       [&](const Bucket& bk, std::uint32_t p, int len, int jong) {
         AddJeCodes(bk, p, len, jong, res, count);
       });
  return *count > before;
}

// Whole-key lookup shared by the particle, ending and auxiliary dictionaries.
int WholeKey(const Trie& t, const HANGUL* h, int k, int first_jong_only,
             bool auxiliary, JEDIC_RESULT* res, std::uint16_t* count) {
  *count = 0;
  if (k < 0 || k > static_cast<int>(kMaxWordUnits)) return 0;
  HANGUL key[kMaxWordUnits + 1];
  int len = 0;
  if (first_jong_only) {
    if (h[0].sign() != 1) return 0;
    key[len++] = HANGUL::Make(kInitialFill, kVowelFill, h[0].jong());
  } else if (k < 1 || h[1].sign() != 1) {
    return 0;
  }
  for (int i = 1; i <= k; ++i) key[len++] = h[i];
  int b = GetJosaHeaderIndex(key[0]);
  if (b < 0) return 0;
  int found = JeSearch(t, key, len, b, res, count);
  if (*count == 0) return 0;
  const JEDIC_RESULT& last = res[*count - 1];
  if (auxiliary && last.info != kConnectiveEndingAloneCode)
    return found != 0 ? 1 : 0;
  return last.len == len && last.jong == 0 ? 1 : 0;
}

int ScanIn(const Trie& t, HANGUL unit, int bucket, std::uint32_t* p) {
  Bucket bk(t, bucket);
  return bk.Scan(unit.j_code, *p) ? 1 : 0;
}

}  // namespace

int SearchWordInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                        int bucket, DIC_RESULT* res, std::uint16_t* count) {
  return MainSearch(MainTrie(s), w, n, bucket, res, count);
}

int SearchDic(const DictionaryStore& s, const HANGUL* w, int n, int bucket,
              DIC_RESULT* res, std::uint16_t* count) {
  *count = 0;
  return SearchWordInTrieDic(s, w, n, bucket, res, count);
}

int UD_SearchWordInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                           int bucket, DIC_RESULT* res, std::uint16_t* count) {
  return MainSearch(UserTrie(s), w, n, bucket, res, count);
}

int SearchUserDic(const DictionaryStore& s, const HANGUL* w, int n, int bucket,
                  DIC_RESULT* res, std::uint16_t* count) {
  *count = 0;
  if (s.isDicExist == 0) return 0;
  return UD_SearchWordInTrieDic(s, w, n, bucket, res, count);
}

int SearchJosaInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                        int bucket, JEDIC_RESULT* res, std::uint16_t* count) {
  return JeSearch(JosaTrie(s), w, n, bucket, res, count);
}
int SearchEomiInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                        int bucket, JEDIC_RESULT* res, std::uint16_t* count) {
  return JeSearch(EomiTrie(s), w, n, bucket, res, count);
}
int SearchBojoInTrieDic(const DictionaryStore& s, const HANGUL* w, int n,
                        int bucket, JEDIC_RESULT* res, std::uint16_t* count) {
  return JeSearch(BojoTrie(s), w, n, bucket, res, count);
}

int SearchJosaDic(const DictionaryStore& s, const HANGUL* h, int k,
                  int first_jong_only, JEDIC_RESULT* res,
                  std::uint16_t* count) {
  return WholeKey(JosaTrie(s), h, k, first_jong_only, false, res, count);
}
int SearchEomiDic(const DictionaryStore& s, const HANGUL* h, int k,
                  int first_jong_only, JEDIC_RESULT* res,
                  std::uint16_t* count) {
  return WholeKey(EomiTrie(s), h, k, first_jong_only, false, res, count);
}
int SearchBojoDic(const DictionaryStore& s, const HANGUL* h, int k,
                  int first_jong_only, JEDIC_RESULT* res,
                  std::uint16_t* count) {
  return WholeKey(BojoTrie(s), h, k, first_jong_only, true, res, count);
}

int SearchCharInCurrentLevel(const DictionaryStore& s, HANGUL unit, int bucket,
                             std::uint32_t* p) {
  return ScanIn(MainTrie(s), unit, bucket, p);
}
int UD_SearchCharInCurrentLevel(const DictionaryStore& s, HANGUL unit,
                                int bucket, std::uint32_t* p) {
  return ScanIn(UserTrie(s), unit, bucket, p);
}
int SearchJosaCharInCurrentLevel(const DictionaryStore& s, HANGUL unit,
                                 int bucket, std::uint32_t* p) {
  return ScanIn(JosaTrie(s), unit, bucket, p);
}
int SearchEomiCharInCurrentLevel(const DictionaryStore& s, HANGUL unit,
                                 int bucket, std::uint32_t* p) {
  return ScanIn(EomiTrie(s), unit, bucket, p);
}
int SearchBojoCharInCurrentLevel(const DictionaryStore& s, HANGUL unit,
                                 int bucket, std::uint32_t* p) {
  return ScanIn(BojoTrie(s), unit, bucket, p);
}
