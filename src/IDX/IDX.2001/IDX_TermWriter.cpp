/*
 * Writes index terms into the result array, above all those that one Hanja yields. MixedHanjaProc
 * splits the Hanja's readings at blanks, gives each to TermWriter::Add together with its
 * word-initial form, then hands over to AppendHanjaVariableToPostInfo for the variants. A false
 * from Add goes straight up to the caller, so work stops at the first refused term while the terms
 * before it stay written.
 */
#include "IDX/IDX.2001/IDX_TermWriter.h"

#include <cstring>
#include <vector>

#include "IDX/IDX.2001/DuemConv.h"
#include "IDX/IDX.2001/HanjaReadingTable.h"
#include "IDX/IDX.2001/HanjaVariantTable.h"
#include "IDX/IDX.2001/IDX_HanjaToHangul.h"
#include "IDX/IDX.2001/Tokenizer.h"

bool TermWriter::Add(std::string_view key, std::uint32_t kind,
                     std::uint32_t word) {
  // Tested before a slot is taken, so a refused term leaves count_ as it was.
  if (full()) return false;
  POSTINFO& post = posts_[count_++];
  IDX_SetPostKey(post, key.data(), std::min(key.size(), kPostKeyBytes));
  post.psgNum = kind;
  post.wordNum = word;
  return true;
}

std::size_t CodePointToUtf8(UTF32 c, char* buf) {
  auto* out = reinterpret_cast<unsigned char*>(buf);
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  // For example U+AC00 gives 0xE0 | 0xA, 0x80 | 0x30 and 0x80 | 0, that is EA B0 80.
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

std::size_t CodePointsToUtf8(const UTF32* cps, int n, char* buf) {
  std::size_t len = 0;
  for (int i = 0; i < n; ++i) len += CodePointToUtf8(cps[i], buf + len);
  buf[len] = '\0';
  return len;
}

UTF32* IDX_TokenBuffer() {
  // Every caller gets the same storage, so a token must be used up before the next one is read
  // into it.
  static std::vector<UTF32> buffer(kMaxTokenLen);
  return buffer.data();
}

bool AppendHanjaVariableToPostInfo(TermWriter& out, UTF32 h, std::uint32_t n,
                                   int hanja_opt) {
  const HVARIANT* row = GetHanjaVariantInfo(h);
  // A Hanja without variants is no failure; the result still tells whether there is room.
  if (row == nullptr) return !out.full();
  const std::uint32_t* lists[] = {row->S_val, row->V_val, row->T_val};
  // With hanja_opt 110 the tens and hundreds digits are 1, so S and V are written, and T (digit 0)
  // is passed over. The units digit is not read here.
  int digit_of = 10;
  for (const std::uint32_t* list : lists) {
    const bool chosen = (hanja_opt / digit_of) % 10 != 0;
    digit_of *= 10;
    if (!chosen) continue;
    // A list that fills all kVariantListMax places needs no end mark.
    for (std::size_t i = 0; i < kVariantListMax && list[i] != kVariantEnd;
         ++i) {
      char buf[5];
      if (!out.Add({buf, CodePointToUtf8(list[i], buf)}, kPlainTermKind, n))
        return false;
    }
  }
  return true;
}

bool MixedHanjaProc(TermWriter& out, UTF32 h, std::uint32_t n, bool readings,
                    int hanja_opt) {
  char hg_buf[kHangulCharsBuf];
  if (readings && GetHangulChars(h, hg_buf) != 0) {
    std::string_view all(hg_buf, strnlen(hg_buf, sizeof hg_buf));
    while (!all.empty()) {
      const std::size_t blank = all.find(' ');
      const std::string_view reading = all.substr(0, blank);
      // Moved on before the test for an empty reading; otherwise two blanks in a row would loop
      // forever.
      all = blank == std::string_view::npos ? std::string_view()
                                            : all.substr(blank + 1);
      if (reading.empty()) continue;
      if (!out.Add(reading, kHanjaReadingKind, n)) return false;
      char syllable[kPostKeyBytes + 1];
      char initial[4];
      // Too long for the syllable buffer: the reading itself is already written, only its initial
      // form is left out.
      if (reading.size() >= sizeof syllable) continue;
      std::memcpy(syllable, reading.data(), reading.size());
      syllable[reading.size()] = '\0';
      if (DuemConv(syllable, initial) != 0 &&
          !out.Add(initial, kHanjaReadingKind, n))
        return false;
    }
  }
  // An option of 9 or less has no tens, hundreds or thousands digit, so no variant list could be
  // chosen.
  if (hanja_opt > 9) return AppendHanjaVariableToPostInfo(out, h, n, hanja_opt);
  return !out.full();
}
