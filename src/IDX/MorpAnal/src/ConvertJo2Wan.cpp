#include "IDX/MorpAnal/src/ConvertJo2Wan.h"

#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"

namespace {

enum class Stop { kOk, kNoCode, kFull };

// The one walk of both directions' writers: appends the bytes of each unit
// while they fit with the NUL, and says why it stopped early.
Stop WriteText(const HANGUL* units, int n, unsigned char* out, std::size_t capacity,
               std::size_t* written) {
  std::size_t w = 0;
  Stop stop = Stop::kOk;
  for (int i = 0; i < n; ++i) {
    unsigned char bytes[2];
    std::size_t len;
    if (const JO2WAN* row = Jo2WanRow(units[i].j_code)) {
      if (row->ksc == 0) {
        stop = Stop::kNoCode;
        break;
      }
      bytes[0] = static_cast<unsigned char>(row->ksc >> 8);
      bytes[1] = static_cast<unsigned char>(row->ksc);
      len = 2;
    } else {
      bytes[0] = units[i].high();
      len = 1;
    }
    if (w + len >= capacity) {
      stop = Stop::kFull;
      break;
    }
    for (std::size_t b = 0; b < len; ++b) out[w++] = bytes[b];
  }
  if (capacity > 0) out[w] = 0;
  *written = w;
  return stop;
}

}  // namespace

int ConvertJo2Wan(const HANGUL* h_word, int h_word_len, char* wan_str,
                  std::size_t capacity) {
  std::size_t w = 0;
  auto* out = reinterpret_cast<unsigned char*>(wan_str);
  if (WriteText(h_word, h_word_len, out, capacity, &w) != Stop::kOk) {
    if (capacity > 0) out[0] = 0;
    return 0;
  }
  return static_cast<int>(w);
}

std::size_t JohabTextForm(const HANGUL* units, int n, unsigned char* out,
                          std::size_t capacity) {
  std::size_t w = 0;
  WriteText(units, n, out, capacity, &w);
  return w;
}

int ConvertWan2Jo(const char* w_str, HANGUL* j_str, std::size_t capacity) {
  auto* p = reinterpret_cast<const unsigned char*>(w_str);
  std::size_t n = 0;
  for (; *p != 0; p += 2) {
    // KscUnit answers only syllables and jamo; a lone lead byte meets the NUL.
    std::uint16_t unit = p[0] >= 0x80 ? KscUnit(p[0], p[1]) : 0;
    if (unit == 0 || n == capacity) return 0;
    j_str[n++] = HANGUL{unit};
  }
  return static_cast<int>(n);
}
