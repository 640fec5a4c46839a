// The analyser's result records: a word's readings and their morphemes, the
// reading lattice of the index-word selection, the compound-noun and
// user-dictionary answers, the index words, and the records that carry
// analyses as KS X 1001 text. Plain records; the state of one word's
// analysis is an AnalysisWorkspace (AnalysisWorkspace.h).
#ifndef TARVINO_IDX_MORPRECORDS_H_
#define TARVINO_IDX_MORPRECORDS_H_

#include <cstdint>

#include "IDX/MorpAnal/dict/src/IdxTypes.h"
#include "IDX/MorpAnal/dict/src/HANGUL.h"

constexpr int kMaxReadings = 100;         // analyses of one word
constexpr int kMaxMorphemes = 100;        // morphemes of one analysis
constexpr int kMaxMorphemeUnits = 40;     // units of one morpheme
constexpr int kMaxInfoBytes = 99;         // a label, without its NUL
constexpr int kMaxWordLen = 40;           // longest word the driver takes
constexpr int kMaxIndexEntries = 256;
constexpr int kMaxIndexUnits = 128;

// One morpheme: its units (0-terminated) and either ninfo dictionary codes
// (one byte each) or, with ninfo 1, one text label in info.
struct tMORP_ITEM {
  HANGUL Morpheme[kMaxMorphemeUnits + 1];
  UWORD ninfo;
  UBYTE info[kMaxInfoBytes + 1];
};

struct tMORP_RESULT {
  UWORD nMorp;
  tMORP_ITEM MI[kMaxMorphemes];
  UWORD prev;
};

// One column of the reading lattice: the one or two morpheme pieces of a
// reading of a selected morpheme (the whole morpheme, or one of its splits),
// and the column of the previous position it follows. A column holds its
// pieces as ranges of the analysis's own units, so building the lattice
// copies no morpheme record.
struct eIDX_PIECE {
  const HANGUL* units;
  UWORD len;
};
struct eIDX_COLUMN {
  UWORD nMorp;
  eIDX_PIECE MI[2];
  UWORD prev;
};

constexpr int kMaxLatticePositions = 50;
constexpr int kMaxLatticeColumns = 100;

struct eIDX_RESULT {
  UWORD nIDX;     // readings added at this position
  UWORD nCOLUMN;  // columns used
  eIDX_COLUMN IDX_word[kMaxLatticeColumns];
};

// Compound-noun and user-dictionary answers: morphemes as KS X 1001 text
// with a one-letter class.
struct tCNMORP_ITEM {
  UBYTE Morpheme[41];
  UBYTE info;
};
struct tCNMORP_RESULT {
  UWORD nMorp;
  tCNMORP_ITEM MI[kMaxMorphemes];
};
using tUADMORP_ITEM = tCNMORP_ITEM;
using tUADMORP_RESULT = tCNMORP_RESULT;

// One index word: its units, how many (0: skip the entry), and the path
// number of its reading (kMergedLoc for a merged compound, kDeletedLoc while
// it is being dropped).
struct JO_INDEX_ITEM {
  JO_CHAR str[kMaxIndexUnits];
  UBYTE str_len;
  UBYTE loc;
};
constexpr UBYTE kMergedLoc = 100;
constexpr UBYTE kDeletedLoc = 101;

struct JO_INDEX_WORD {
  UBYTE nIndex;
  JO_CHAR org_str[kMaxIndexUnits];
  UBYTE org_str_len;
  JO_INDEX_ITEM IDX[kMaxIndexEntries];
  UDWORD location;
};

// Analyses as KS X 1001 text with their output tags.
struct ITF_MORP_ITEM {
  unsigned char Morpheme[128];
  char info[32];
};
struct ITF_MORP_RESULT {
  unsigned short nMorp;
  ITF_MORP_ITEM MI[32];
};
struct ITF_MA_RESULT {
  unsigned char org_word[128];
  ITF_MORP_RESULT IMR[20];
  unsigned short MARes_num;
};

struct INDEX_ITEM {
  unsigned char str[128];
  unsigned char loc;
};
struct INDEX_WORD {
  unsigned char nIndex;
  unsigned char org_str[128];
  INDEX_ITEM IDX[256];
  unsigned char uk_flag;
  UDWORD location;
};

// The readings of the unknown-word analysis's working and final tables.
constexpr int kMaxUnknownReadings = 20;
struct UK_MORP_RES {
  tMORP_RESULT UK_MorpResult[kMaxUnknownReadings];
  UWORD MorpRes_num;
};

// The label of a morpheme with ninfo 1 (empty for one holding codes).
inline const char* MorphemeLabel(const tMORP_ITEM& m) {
  return m.ninfo == 1 ? reinterpret_cast<const char*>(m.info) : "";
}
// Units of a morpheme up to its terminator.
int MorphemeLength(const tMORP_ITEM& m);
// Sets a morpheme to units[0..n-1] with one label (cut at kMaxInfoBytes);
// false, leaving it unchanged, when n is above kMaxMorphemeUnits.
bool SetMorpheme(tMORP_ITEM& m, const HANGUL* units, int n, const char* label);

#endif  // TARVINO_IDX_MORPRECORDS_H_
