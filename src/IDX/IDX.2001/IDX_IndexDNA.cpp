/*
 * Slides a fixed window over the letters of a sequence and writes each full window as a term. Line
 * breaks, digits and other bytes are skipped without emptying the window, so a run continues
 * across them. StartWordNum plays no part in the numbering.
 */
#include <cstring>

#include "IDX/IDX.2001/IDX_IndexMethods.h"
#include "IDX/IDX.2001/IDX_TermWriter.h"

namespace {

constexpr std::size_t kDnaWindow = 11;
constexpr std::size_t kProteinWindow = 5;

// Every run of `width` consecutive letters (other bytes ignored, letters
// lower-cased) is a term, numbered from 1.
int LetterWindows(const char* SecVal, TermWriter& out, std::size_t width,
                  std::uint32_t kind) {
  char window[kProteinWindow > kDnaWindow ? kProteinWindow : kDnaWindow];
  std::size_t held = 0;
  std::uint32_t number = 1;
  for (const char* p = SecVal; *p != '\0' && !out.full(); ++p) {
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') continue;
    if (held == width) {
      // The oldest letter drops out to make room: with width 5, "MKV-LAT" gives mkvla as 1 and
      // kvlat as 2.
      std::memmove(window, window + 1, width - 1);
      --held;
    }
    window[held++] = c;
    // Fewer letters than the width give no term; otherwise n letters give n - width + 1, as far as
    // the writer has room.
    if (held == width) out.Add({window, width}, kind, number++);
  }
  return out.count();
}

}  // namespace

int IDX_IndexDNA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  return LetterWindows(SecVal, out, kDnaWindow, kPlainTermKind);
}

int IDX_IndexTRDNA(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  return IDX_IndexDNA(SecVal, PostInfo, postCap);
}

int IDX_IndexProtein(char* SecVal, POSTINFO* PostInfo, std::size_t postCap) {
  TermWriter out(PostInfo, postCap);
  return LetterWindows(SecVal, out, kProteinWindow, kWholeTokenKind);
}
