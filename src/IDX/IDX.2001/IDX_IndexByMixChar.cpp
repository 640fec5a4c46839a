/*
 * Indexes text character by character but keeps Latin words whole, with one running word number
 * for both. With highlighting on, a separate path takes over and emits every code point together
 * with its class. Both paths hand Hanja and private-use characters to MixedHanjaProc under the
 * character's own number, and both stop once the writer is full.
 */
#include <string>

#include "IDX/IDX.2001/IDX_IndexMethods.h"
#include "IDX/IDX.2001/IDX_Options.h"
#include "IDX/IDX.2001/IDX_TermWriter.h"
#include "IDX/IDX.2001/Tokenizer.h"

namespace {

bool HanjaClass(int type) { return type == TT_CJK || type == TT_PRIVATE_USE; }

// Highlighting shows every code point of the value, spaces and punctuation
// included, each numbered from 0 with its class.
int Highlight(const char* SecVal, TermWriter& out) {
  InitTokenizer(SecVal);
  std::uint32_t word = 0;
  UTF32 c;
  for (int type; !out.full() && (type = GetNextTokenChar(&c)) != -1; ++word) {
    char key[5];
    // The slot is taken before Add moves the writer on, so the class can be stored in the entry
    // just written.
    POSTINFO* post = out.next();
    if (!out.Add({key, CodePointToUtf8(c, key)}, kPlainTermKind, word)) break;
    post->c_type = static_cast<std::uint16_t>(type);
    if (HanjaClass(type) &&
        !MixedHanjaProc(out, c, word, HanjaFlag != 0, IDX_HANJA_PROC_OPTION)) {
      break;
    }
  }
  return out.count();
}

}  // namespace

int IDX_IndexByMixChar(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  if (HighLight != 0) return Highlight(SecVal, out);
  UTF32* tok = IDX_TokenBuffer();
  std::string key;
  std::uint32_t word = static_cast<std::uint32_t>(StartWordNum);
  InitTokenizer(SecVal);
  int len = 0;
  for (int type; !out.full() &&
                 (type = GetNextToken(tok, &len, kTokenSpecialChars)) != -1;) {
    switch (type) {
      case TT_GAP:
        // A gap uses up a number, so the pair step joins nothing across it: two characters with
        // one gap between them get 1 and 3, which are two apart.
        ++word;
        break;
      case TT_LATIN:
        key.resize(4 * static_cast<std::size_t>(len) + 1);
        key.resize(CodePointsToUtf8(tok, len, key.data()));
        strlower(key.data(), key.size());
        // A Latin word too long for a key is left out and takes no number.
        if (key.size() <= kPostKeyBytes) out.Add(key, kPlainTermKind, word++);
        break;
      case TT_CJK:
      case TT_CYRILLIC:
      case TT_DIGIT:
      case TT_HANGUL:
      case TT_KANA:
      case TT_PRIVATE_USE:
      case TT_SPECIAL:
        for (int i = 0; i < len; ++i, ++word) {
          char c[5];
          if (!out.Add({c, CodePointToUtf8(tok[i], c)}, kPlainTermKind, word) ||
              (HanjaClass(type) &&
               !MixedHanjaProc(out, tok[i], word, HanjaFlag != 0,
                               IDX_HANJA_PROC_OPTION))) {
            // Leaves only the loop over this token; the token loop tests the writer itself before
            // it reads on.
            break;
          }
        }
        break;
      default:
        break;
    }
  }
  return out.count();
}
