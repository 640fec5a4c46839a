/*
 * Walks the shared and file copies in step, bucket by bucket, and stops at the first header or
 * node that differs; content is compared as NUL-ended text. The tail and compound-noun checks
 * share CompareTrie and CompareCons, while the main dictionary has a loop of its own because its
 * nodes have another layout. The negative results are the codes that error_print turns into
 * messages. Argument order matters: the functions taking whole stores expect the shared one first,
 * those taking headers and roots expect the file's first.
 */
#include "dictools/DicCompare.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "dictools/checkdict.h"

namespace {

bool SameHeader(const DIC_HEADER& a, const DIC_HEADER& b) {
  return a.size == b.size && a.start == b.start && a.items == b.items;
}

// The tail and compound-noun comparisons differ only in the fields they
// compare and in their reports: each names the first field that differs
// (nullptr when the nodes agree) and prints its line.
using NodeDiff = bool (*)(const TAILDIC_NODE& file, const TAILDIC_NODE& shm,
                          int bucket, uint32_t node);

// The labels printed are not the member names: InfoStart is reported as node_info.info and InfoLen
// as node_info.jong. Bucket and node number go unnamed because the message prints [i][j]
// literally.
bool TailNodeDiffers(const TAILDIC_NODE& f, const TAILDIC_NODE& s, int,
                     uint32_t) {
  const char* field = nullptr;
  if (f.InfoStart != s.InfoStart)
    field = "node_info.info";
  else if (f.InfoLen != s.InfoLen)
    field = "node_info.jong";
  else if (f.next != s.next)
    field = "node_info.next";
  else if (f.brk != s.brk)
    field = "node_info.brk";
  else if (f.han != s.han)
    field = "han";
  if (field == nullptr) return false;
  std::printf("Error:MissMatch..(TAILDic_Roots[i][j].%s)\n", field);
  return true;
}

bool CnNodeDiffers(const TAILDIC_NODE& f, const TAILDIC_NODE& s, int bucket,
                   uint32_t node) {
  // Unlike the tail check, this one leaves `next` and `brk` out, so nodes that differ only there
  // count as equal.
  if (f.han == s.han && f.InfoLen == s.InfoLen && f.InfoStart == s.InfoStart)
    return false;
  std::printf("Error:MissMatch..(CNDic_Roots[%d][%u])\n", bucket, node);
  return true;
}

int CompareTrie(const DicHeaderArray& file_header,
                const DicRootArray& file_roots,
                const DicHeaderArray& shm_header,
                const DicRootArray& shm_roots, const char* header_line,
                NodeDiff differs) {
  for (int b = 0; b < kDicBuckets; ++b) {
    // The header has to be compared before the bucket's nodes, because the loop below relies on
    // equal item counts.
    if (!SameHeader(file_header[b], shm_header[b])) {
      std::puts(header_line);
      return 0;
    }
    // The file's item count bounds the reads in both copies. A bucket with 0 items never touches
    // its root, which may be null.
    for (uint32_t j = 0; j < file_header[b].items; ++j)
      if (differs(TailNodeAt(file_roots[b], j), TailNodeAt(shm_roots[b], j), b,
                  j))
        return 0;
  }
  return 1;
}

// A content text's length: the bytes before its first NUL, at most limit
// (the shared copy has no terminator of its own).
std::size_t ConsLength(const unsigned char* cons, uint32_t limit) {
  // A missing text has length 0 and so compares equal to an empty one.
  if (cons == nullptr) return 0;
  return ::strnlen(reinterpret_cast<const char*>(cons), limit);
}

enum ConsVerdict { kConsSame, kConsLength, kConsBytes };

// Both lengths are kept beside the verdict because the callers print them when they differ.
struct ConsPair {
  std::size_t shm_length, file_length;
  ConsVerdict verdict;
};

// Lengths are compared first, so a single count is valid for both sides of memcmp. Length 0 skips
// memcmp, as either pointer may then be null. A text of "ab", a NUL and further bytes has length
// 2, so just those 2 bytes are compared.
ConsPair CompareCons(const unsigned char* shm, uint32_t shm_limit,
                     const unsigned char* file, uint32_t file_limit) {
  ConsPair p{ConsLength(shm, shm_limit), ConsLength(file, file_limit),
             kConsSame};
  if (p.shm_length != p.file_length)
    p.verdict = kConsLength;
  else if (p.shm_length != 0 && std::memcmp(shm, file, p.shm_length) != 0)
    p.verdict = kConsBytes;
  return p;
}

// A row of the table in TAILDIC_Compare. It holds references and pointers into both stores and
// must not outlive them.
struct TailPair {
  const char* name;  // "NTAILDic_Cons"
  const DicHeaderArray& file_header;
  const DicRootArray& file_roots;
  const unsigned char* file_cons;
  uint32_t file_length;
  const DicHeaderArray& shm_header;
  const DicRootArray& shm_roots;
  const unsigned char* shm_cons;
  uint32_t shm_length;
  // Results for a node and a content difference; they must agree with the codes in error_print's
  // table.
  int node_code, cons_code;
};

}  // namespace

int MAINDIC_Compare(const DictionaryStore& shm, const DictionaryStore& file) {
  for (int i = 0; i < kDicBuckets; ++i) {
    const DIC_HEADER& f = file.Dic_Header[i];
    const DIC_HEADER& s = shm.Dic_Header[i];
    // The first differing field in the order size, start, items picks the message; null means the
    // headers agree.
    const char* header_field = f.size != s.size     ? "Dic_Roots[i].size:false"
                               : f.start != s.start ? "Dic_Header[i].start:false"
                               : f.items != s.items ? "Dic_Header[i].iterms:false"
                                                    : nullptr;
    if (header_field != nullptr) {
      // Written with fputs, so no line end follows, whereas the node message below has one.
      std::fputs(header_field, stdout);
      return -1;
    }
    // Equal headers make this bound valid for the shared bucket too.
    for (uint32_t j = 0; j < f.items; ++j) {
      DIC_NODE a = DicNodeAt(file.Dic_Roots[i], j);
      DIC_NODE b = DicNodeAt(shm.Dic_Roots[i], j);
      // One field is named per node: if both `next` and `han` differ, the report says
      // node_info.next.
      const char* field = a.next != b.next   ? "node_info.next"
                           : a.info != b.info ? "node_info.info"
                           : a.jong != b.jong ? "node_info.jong"
                           : a.han != b.han   ? "han"
                                              : nullptr;
      if (field != nullptr) {
        std::printf("Dic_Roots[i][j].%s:false\n", field);
        return -1;
      }
    }
  }
  return 1;
}

int TAILDIC_SMnBD_Compare(const DicHeaderArray& file_header,
                          const DicRootArray& file_roots,
                          const DicHeaderArray& shm_header,
                          const DicRootArray& shm_roots) {
  return CompareTrie(file_header, file_roots, shm_header, shm_roots,
                     "Error:TAILDic_Header", TailNodeDiffers);
}

int CNDIC_SMnBD_Compare(const DicHeaderArray& file_header,
                        const DicRootArray& file_roots,
                        const DicHeaderArray& shm_header,
                        const DicRootArray& shm_roots) {
  return CompareTrie(file_header, file_roots, shm_header, shm_roots,
                     "\tError:CNDic_Header", CnNodeDiffers);
}

int TAILDIC_Compare(const DictionaryStore& shm, const DictionaryStore& file) {
  const TailPair tails[] = {
      {"NTAILDic_Cons", file.NTAILDic_Header, file.NTAILDic_Roots,
       file.NTAILDic_Cons, file.NTAILDic_ConsLen, shm.NTAILDic_Header,
       shm.NTAILDic_Roots, shm.NTAILDic_Cons, shm.NTAILDic_ConsLen, -2, -3},
      {"PTAILDic_Cons", file.PTAILDic_Header, file.PTAILDic_Roots,
       file.PTAILDic_Cons, file.PTAILDic_ConsLen, shm.PTAILDic_Header,
       shm.PTAILDic_Roots, shm.PTAILDic_Cons, shm.PTAILDic_ConsLen, -4, -5},
      {"BTAILDic_Cons", file.BTAILDic_Header, file.BTAILDic_Roots,
       file.BTAILDic_Cons, file.BTAILDic_ConsLen, shm.BTAILDic_Header,
       shm.BTAILDic_Roots, shm.BTAILDic_Cons, shm.BTAILDic_ConsLen, -6, -7},
  };
  // The nodes of all three tails are checked before any content. A node difference returns at
  // once, so content is examined only when every tail's nodes agree.
  for (const TailPair& t : tails)
    if (TAILDIC_SMnBD_Compare(t.file_header, t.file_roots, t.shm_header,
                              t.shm_roots) != 1)
      return t.node_code;
  int code = 1;
  // This pass does not stop at a difference: each tail's content is checked and reported.
  for (const TailPair& t : tails) {
    ConsPair p =
        CompareCons(t.shm_cons, t.shm_length, t.file_cons, t.file_length);
    if (p.verdict == kConsLength) {
      std::printf("Error:MissMatch..(size of %s)\n", t.name);
      std::printf("\tShMem_%s len:%d\n", t.name, static_cast<int>(p.shm_length));
      std::printf("\tBiDic_%s len:%d\n", t.name,
                  static_cast<int>(p.file_length));
    } else if (p.verdict == kConsBytes) {
      std::printf("Error:MissMatch..(strings of %s)\n", t.name);
    }
    // The first difference decides the result. If the first and third texts differ, both are
    // reported and -3 is returned.
    if (p.verdict != kConsSame && code == 1) code = t.cons_code;
  }
  return code;
}

int CNDIC_Compare(const DictionaryStore& shm, const DictionaryStore& file) {
  // A node difference gives -8 and leaves the content unexamined.
  if (CNDIC_SMnBD_Compare(file.CNDic_Header, file.CNDic_Roots,
                          shm.CNDic_Header, shm.CNDic_Roots) != 1)
    return -8;
  ConsPair p = CompareCons(shm.CNDic_Cons, shm.CNDic_ConsLen, file.CNDic_Cons,
                           file.CNDic_ConsLen);
  // Length and byte differences share the code -9; only the printed lines tell them apart.
  if (p.verdict == kConsLength) {
    std::puts("Error:MissMatch..(size of CNDic_Cons)");
    std::printf("\tBiDic_CNDic_Cons len=%d\n\tShMem_CNDic_Cons len=%d\n",
                static_cast<int>(p.file_length),
                static_cast<int>(p.shm_length));
    return -9;
  }
  if (p.verdict == kConsBytes) {
    std::puts("\tError:MissMatch..(strings of CNDic_Cons)");
    return -9;
  }
  return 1;
}

// Looks the code up in a table and prints the segment's id, fetched by key at the time of the
// call, with the file name. For example, -7 leads to SHMKEY_BTAILCON and "DICBTAIL.CON"; the
// success value 1 matches no row and prints nothing.
void error_print(int code) {
  struct Line {
    int code;
    int key;
    const char* file;
    // Whether a newline follows: true for -1 to -3, false for -4 to -9, where the caller's next
    // output continues on the same line.
    bool line_end;
  };
  static constexpr Line kLines[] = {
      {-1, SHMKEY_MAINDIC, "DICMAIN.DIC", true},
      {-2, SHMKEY_NTAILDIC, "DICNTAIL.DIC", true},
      {-3, SHMKEY_NTAILCON, "DICNTAIL.CON", true},
      {-4, SHMKEY_PTAILDIC, "DICPTAIL.DIC", false},
      {-5, SHMKEY_PTAILCON, "DICPTAIL.CON", false},
      {-6, SHMKEY_BTAILDIC, "DICBTAIL.DIC", false},
      {-7, SHMKEY_BTAILCON, "DICBTAIL.CON", false},
      {-8, SHMKEY_CNDIC, "DIC.CN", false},
      {-9, SHMKEY_CNCON, "DICCN.CON", false},
  };
  // The codes in the table are distinct, so at most one row prints although the loop runs to the
  // end.
  for (const Line& l : kLines) {
    if (l.code != code) continue;
    // " matching failed", in EUC-KR.
    std::printf("shmid=%d [%s] \xb8\xc5\xc4\xaa \xbd\xc7\xc6\xd0%s",
                GetShMemId(l.key), l.file, l.line_end ? "\n" : "");
  }
}
