/*
 * Indexes a value either as one term per token or as one term per character. Both ways can read
 * Hanja as Hangul, drop stop words and number what they keep from StartWordNum. They differ in
 * spacing: the token method passes over gaps without counting them, so the words on either side
 * stay neighbours for the pair step, whereas the character method counts each gap.
 */
#include <cstring>
#include <string>

#include "IDX/IDX.2001/Hanja2Hangul.h"
#include "IDX/IDX.2001/IDX_IndexMethods.h"
#include "IDX/IDX.2001/IDX_Options.h"
#include "IDX/IDX.2001/IDX_TermWriter.h"
#include "IDX/IDX.2001/StopWordSet.h"
#include "IDX/IDX.2001/Tokenizer.h"

namespace {

// The by-token method takes tokens of at most this many code points.
constexpr int kMaxByTokenLen = 128;

bool TermClass(int type) {
  switch (type) {
    case TT_CJK:
    case TT_CYRILLIC:
    case TT_DIGIT:
    case TT_HANGUL:
    case TT_KANA:
    case TT_LATIN:
    case TT_PRIVATE_USE:
    case TT_USER_TOKEN:
      return true;
    default:
      return false;
  }
}

}  // namespace

int IDX_IndexByToken(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  UTF32* tok = IDX_TokenBuffer();
  char key[4 * kMaxByTokenLen + 1];
  std::uint32_t word = static_cast<std::uint32_t>(StartWordNum);
  InitTokenizer(SecVal);
  int len = 0;
  for (int type; !out.full() &&
                 (type = GetNextToken(tok, &len, kTokenJoinLettersDigits)) != -1;) {
    if (!TermClass(type) || len > kMaxByTokenLen) continue;
    // Done in the token buffer itself before the UTF-8 key is made, so the key holds the Hangul
    // reading.
    if (HanjaFlag == 1) Hanja2Hangul_UCS4(tok, len, tok);
    std::size_t n = CodePointsToUtf8(tok, len, key);
    // A CJK token read as Hangul is no longer the word a stop list names.
    if (!(type == TT_CJK && HanjaFlag == 1)) {
      // Looked up before lower-casing, so the stop list is matched against the token's own case.
      if (IDX_FindStopWord({key, n}) != 0) continue;
      if (type != TT_CJK) strlower(key, n);
    }
    // Removed bytes make the key shorter, so its length is taken again.
    if (RemoveDCode(key) != 0) n = std::strlen(key);
    if (n > kPostKeyBytes) continue;
    // The token class serves as the kind, which lets the pair step join neighbours of one class.
    out.Add({key, n}, static_cast<std::uint32_t>(type), word++);
  }
  return out.count();
}

int IDX_IndexByChar(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  // Declared outside the condition because value may point into it for the whole token loop.
  std::string converted;
  const char* value = SecVal;
  if (HanjaFlag == 1) {
    converted = SecVal;
    Hanja2HangulInPlace(converted.data(), converted.size());
    value = converted.c_str();
  }
  UTF32* tok = IDX_TokenBuffer();
  std::string key;
  std::uint32_t word = static_cast<std::uint32_t>(StartWordNum);
  InitTokenizer(value);
  int len = 0;
  for (int type; !out.full() && (type = GetNextToken(tok, &len, kTokenPlain)) != -1;) {
    if (type == TT_GAP) {
      // With start number 1 and one gap, "ab cd" gives a 1, b 2, c 4 and d 5, so b and c form no
      // pair.
      ++word;
      continue;
    }
    if (type != TT_CJK && type != TT_CYRILLIC && type != TT_DIGIT &&
        type != TT_HANGUL && type != TT_LATIN) {
      continue;
    }
    key.resize(4 * static_cast<std::size_t>(len) + 1);
    key.resize(CodePointsToUtf8(tok, len, key.data()));
    if (IDX_FindStopWord(key) != 0) continue;
    for (int i = 0; i < len && !out.full(); ++i) {
      char c[5];
      std::size_t n = CodePointToUtf8(tok[i], c);
      if (type == TT_LATIN) strlower(c, n);
      out.Add({c, n}, kPlainTermKind, word++);
    }
  }
  return out.count();
}
