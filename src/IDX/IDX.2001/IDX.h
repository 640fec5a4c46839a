// The indexer's entry: IDX_InitIDX prepares it in a process (dictionaries,
// Hanja tables, empty stop-word sets) and returns 0 or -5300 when the
// dictionaries could not be loaded; IDX_CloseIDX releases them; IDX_MainProc
// serves one request by its one-byte code and writes into the caller's
// POSTINFO array. Nothing here ends the process: after a fatal dictionary
// error the caller ends it with IDX_DictionaryEndStatus(). All state is
// process-global and unguarded: one request at a time in a process (the
// server serves each connection in its own).
#ifndef TARVINO_IDX_IDX_H_
#define TARVINO_IDX_IDX_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "IDX/MorpAnal/dict/src/DicDirMax.h"

inline constexpr std::size_t kPostKeyBytes = 256;
// Every index method and the pair step stop at this many terms.
inline constexpr std::size_t kMaxPostings = 1000000;
inline constexpr int kIdxNotInitialized = -5300;

// One extracted index term. `key` is NUL-terminated when shorter than 256
// bytes; readers go by `keyLen`.
struct POSTINFO {
  char key[kPostKeyBytes];
  std::uint32_t keyLen;
  std::uint32_t psgNum;   // kind of term; pair terms carry ~kind
  std::uint32_t wordNum;  // from the request's start word number
  std::uint16_t c_type;   // character class, by-character method only
};

// One code-point range of a value.
struct INDEX_OFFSET {
  std::uint16_t start;
  std::uint16_t len;
};

inline constexpr std::size_t kMaxIndexOffsets = 10;

struct STRUCT_OPTION_IDX {
  int highlight;
  int stem;
  int hanja;
  int hj_hg;
  int idx_bigram;
  char* dels;
  char* dCode;
  INDEX_OFFSET idx_offset[kMaxIndexOffsets];
  std::uint16_t off_num;
};

enum IDX_REQUEST : unsigned char {
  IDX_REQ_NOTHING = 101,
  IDX_REQ_AS_IS = 102,
  IDX_REQ_NUMERIC = 103,
  IDX_REQ_BY_TOKEN = 104,
  IDX_REQ_BY_CHAR = 105,
  IDX_REQ_BY_MA = 106,
  IDX_REQ_AS_IS_MA = 107,
  IDX_REQ_BY_MIX_CHAR = 112,
  IDX_REQ_BY_MIX_MA = 113,
  IDX_REQ_DNA = 116,
  IDX_REQ_TR_DNA = 117,
  IDX_REQ_PROTEIN = 118,
  IDX_REQ_HANJA_TO_HANGUL = 130,
  IDX_REQ_REGISTER_STOPWORDS = 201,
  IDX_REQ_DISCARD_STOPWORDS = 202,
  IDX_REQ_ACTIVATE_STOPWORDS = 203,
  IDX_REQ_DEACTIVATE_STOPWORDS = 204,
};

int IDX_InitIDX(const char* root);
// After an IDX_InitIDX that failed because another process held the
// dictionaries' lock past its bound: one line naming the lock file; else
// empty.
const std::string& IDX_DictionaryLockBusy();
// After an IDX_InitIDX, IDX_PrepareDictionaries or IDX_MainProc that
// returned -5300 for a fatal dictionary error: the status the program ends
// with, its lines already written (1: a required dictionary file missing,
// an oversized or corrupt private bucket, a failed allocation or attach;
// 255: "Check the Dictionary version." for a shared dictionary); else 0,
// and a -5300 is the caller's to report.
int IDX_DictionaryEndStatus();
int IDX_CloseIDX();
// For a process that forks request processes most of which look no word
// up: from then on IDX_InitIDX leaves the bucket tables of a shared
// dictionary that is already in memory, and the reading of the private
// dictionaries, to the first lookup, so such a process writes none of them.
// What IDX_InitIDX attaches, checks, says and returns stays the same: the
// tables are written and the private dictionaries read by
// IDX_PrepareDictionaries, the step before the first word, which
// IDX_MainProc takes for every request that analyses words.
void IDX_DeferDictionaryTables();
// 0, or -5300 with IDX_DictionaryEndStatus() set when a dictionary file no
// longer matches the segment it was loaded into (status 255) or a private
// dictionary read now is unsound as a load finds it; -5300 alone when one
// can no longer be read.
int IDX_PrepareDictionaries();
// `PostInfo` must hold every entry the request can write: 1,000,000 for
// the index methods; for request 130, strlen(data) / 256 + 1.
// -5300 for a request that analyses words when the dictionaries' tables
// cannot be prepared (IDX_PrepareDictionaries).
int IDX_MainProc(unsigned char req, char* data, POSTINFO* PostInfo,
                 int startWordNum, STRUCT_OPTION_IDX opt);
// The same, for a caller whose array holds only `postCap` entries: nothing
// is written past them (request 130 then returns the entries written).
int IDX_MainProcCapped(unsigned char req, char* data, POSTINFO* PostInfo,
                       std::size_t postCap, int startWordNum,
                       STRUCT_OPTION_IDX opt);

// The dictionary directory for a product root: the root, a "/" when it has
// none at its end, and "lib/k_dic".
const char* IDX_DictionaryDir();

#endif  // TARVINO_IDX_IDX_H_
