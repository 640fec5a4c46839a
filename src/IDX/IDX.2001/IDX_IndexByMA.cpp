#include <algorithm>
#include <string>
#include <vector>

#include "IDX/IDX.2001/Hanja2Hangul.h"
#include "IDX/IDX.2001/IDX_AnalysedTerms.h"
#include "IDX/IDX.2001/IDX_IndexMethods.h"
#include "IDX/IDX.2001/IDX_Options.h"
#include "IDX/IDX.2001/IDX_TermWriter.h"
#include "IDX/IDX.2001/IDX_strip_affixes.h"
#include "IDX/IDX.2001/Johab.h"
#include "IDX/IDX.2001/StopWordSet.h"
#include "IDX/IDX.2001/Tokenizer.h"
#include "IDX/MorpAnal/src/MorpAnal.h"

namespace {

// Longer tokens are not analysed (the analyser itself takes fewer still).
constexpr int kMaxAnalysedLen = 42;

// The analysis result of the current word: a quarter of a megabyte of
// fixed arrays, so it lives out of the stack.
JO_INDEX_WORD IndexWord;

std::string Utf8Of(const UTF32* cps, int n) {
  std::string s(4 * static_cast<std::size_t>(n) + 1, '\0');
  s.resize(CodePointsToUtf8(cps, n, s.data()));
  return s;
}

// The analysis terms of one token; a word the analysis cannot read writes
// nothing and leaves *word alone. False once the writer is full.
bool AnalysedWordTerms(TermWriter& out, const UTF32* tok, int len, bool hangul,
                       std::uint32_t* word) {
  JO_CHAR units[kMaxAnalysedLen];
  std::vector<UTF32> read;
  const UTF32* cps = tok;
  if (!hangul) {
    read.assign(tok, tok + len);
    Hanja2Hangul_UCS4(tok, len, read.data());
    cps = read.data();
  }
  // A code point that is no syllable gives unit 0, which the analyser
  // refuses.
  for (int i = 0; i < len; ++i) units[i] = JO_CHAR{ucs2_to_johab(cps[i])};
  if (GetIndexFromOneWord(units, len, &IndexWord, 0) == 0) return true;
  return IDX_AnalysedTerms(out, IndexWord, hangul ? Utf8Of(tok, len) : std::string(),
                           hangul, word);
}

// A Latin token, suffixes stripped on request, lower-cased; false when
// nothing is left of it or it does not fit a key.
bool LatinTerm(const UTF32* tok, int len, std::string* key) {
  *key = Utf8Of(tok, len);
  if (StemCheck == 1) {
    int n = static_cast<int>(key->size());
    IDX_strip_affixes(key->data(), &n);
    key->resize(static_cast<std::size_t>(n));
    if (n == 0) return false;
  }
  strlower(key->data(), key->size());
  return key->size() <= kPostKeyBytes;
}

}  // namespace

int IDX_IndexByMA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  UTF32* tok = IDX_TokenBuffer();
  std::string key;
  std::uint32_t word = static_cast<std::uint32_t>(StartWordNum);
  InitTokenizer(SecVal);
  int len = 0;
  for (int type; !out.full() && (type = GetNextToken(tok, &len, kTokenPlain)) != -1;) {
    const bool read_hanja = type == TT_CJK && HanjaFlag == 1;
    if (type != TT_CJK && type != TT_CYRILLIC && type != TT_DIGIT &&
        type != TT_LATIN && type != TT_HANGUL) {
      continue;
    }
    if (len > kMaxAnalysedLen) continue;
    key = Utf8Of(tok, len);
    if (IDX_FindStopWord(key) != 0) continue;
    if (type == TT_HANGUL || read_hanja) {
      if (!AnalysedWordTerms(out, tok, len, type == TT_HANGUL, &word)) break;
      continue;
    }
    if (type == TT_LATIN && !LatinTerm(tok, len, &key)) continue;
    if (key.size() > kPostKeyBytes) continue;
    out.Add(key, kWholeTokenKind, word++);
  }
  return out.count();
}

int IDX_IndexByMixMA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  UTF32* tok = IDX_TokenBuffer();
  std::string key;
  std::uint32_t word = static_cast<std::uint32_t>(StartWordNum);
  InitTokenizer(SecVal);
  int len = 0;
  for (int type; !out.full() && (type = GetNextToken(tok, &len, kTokenPlain)) != -1;) {
    switch (type) {
      case TT_GAP:
        ++word;
        break;
      case TT_CJK:
      case TT_KANA:
      case TT_PRIVATE_USE:
        for (int i = 0; i < len; ++i, ++word) {
          char c[5];
          if (!out.Add({c, CodePointToUtf8(tok[i], c)}, kPlainTermKind, word) ||
              (type != TT_KANA &&
               !MixedHanjaProc(out, tok[i], word, true, IDX_HANJA_PROC_OPTION))) {
            break;
          }
        }
        break;
      case TT_CYRILLIC:
      case TT_DIGIT:
      case TT_LATIN:
        key = Utf8Of(tok, len);
        if (IDX_FindStopWord(key) != 0 || key.size() > kPostKeyBytes) break;
        if (type == TT_LATIN && !LatinTerm(tok, len, &key)) break;
        out.Add(key, kWholeTokenKind, word++);
        break;
      case TT_HANGUL:
        // A gap after a Hangul word has already counted the step to this
        // one: Hangul words one gap apart are numbered without a hole.
        if (IDX_PrevToken(-1) == TT_GAP && IDX_PrevToken(-2) == TT_HANGUL &&
            (IDX_PrevToken(-3) == TT_GAP || IDX_PrevToken(-3) == -1)) {
          --word;
        }
        if (len > kMaxAnalysedLen) break;
        key = Utf8Of(tok, len);
        if (IDX_FindStopWord(key) != 0) break;
        AnalysedWordTerms(out, tok, len, true, &word);
        break;
      default:
        break;
    }
  }
  return out.count();
}
