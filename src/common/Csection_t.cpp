/*
 * Stores binary data as Base64 text, decodes it again, and builds the highlighted form of a value.
 * The constructor and trans_binvalue are each other's inverse; both size a buffer with the length
 * function first and then cut it to the count the conversion returns. The highlighted text is
 * cached in the object, so whoever changes the value or the lists afterwards must empty
 * Highlighted_Value to have it rebuilt.
 */
#include "common/Csection_t.h"

#include <stdexcept>

#include "common/Base64.h"

Csection_t::Csection_t(const std::string& name, const unsigned char* bytes,
                       uint32_t count)
    : Section_Name(name) {
  if (bytes == nullptr) return;
  Section_Value.assign(ap_base64encode_len(count), '\0');
  Section_Value.resize(
      ap_base64encode_binary(Section_Value.data(), bytes, count));
}

std::string Csection_t::getSectionValue(const std::string& startTag,
                                        const std::string& endTag) {
  // Without highlights the copy is refreshed on each call, so here a changed Section_Value is
  // picked up.
  if (Offset_List.empty()) {
    Highlighted_Value = Section_Value;
    return Highlighted_Value;
  }
  if (!Highlighted_Value.empty()) return Highlighted_Value;

  const std::size_t size = Section_Value.size();
  std::size_t p = 0;
  // p is the end of the text copied so far. With "abcdef", offsets 1 and 4, lengths 2 and 1 and
  // the tags [ and ], p goes 0, 3, 5 and the result is "a[bc]d[e]f".
  for (std::size_t i = 0; i < Offset_List.size() && i < Length_List.size();
       ++i) {
    const std::size_t o = Offset_List[i];
    const std::size_t n = Length_List[i];
    // An offset before p would mean overlapping or descending highlights,
    // whose text could not be rebuilt faithfully.
    if (o > size || o < p) {
      throw std::out_of_range("highlight offset outside the section value");
    }
    Highlighted_Value.append(Section_Value, p, o - p);
    Highlighted_Value += startTag;
    Highlighted_Value.append(Section_Value, o, n);
    Highlighted_Value += endTag;
    p = o + n;
  }
  // The append of an overlong highlight simply stops at the end of the value, so only p shows that
  // the length was too large.
  if (p > size) {
    throw std::out_of_range("highlight runs past the section value");
  }
  Highlighted_Value.append(Section_Value, p, std::string::npos);
  return Highlighted_Value;
}

int Csection_t::trans_binvalue(std::vector<unsigned char>& bytes,
                               uint32_t& count) const {
  if (Section_Value.empty()) return 1;
  // Decoded into a local buffer and moved out at the end, so the caller's vector is replaced in
  // one step.
  std::vector<unsigned char> decoded(
      ap_base64decode_len(Section_Value.c_str()), 0);
  const std::size_t n =
      ap_base64decode_binary(decoded.data(), Section_Value.c_str());
  decoded.resize(n);
  bytes = std::move(decoded);
  count = static_cast<uint32_t>(n);
  return 0;
}
