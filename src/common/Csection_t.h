// Csection_t: one named value of a document, structured-document node or
// stored query, with optional highlight positions. Plain value type (copy,
// assignment and comparison field by field); not synchronised.
// getSectionValue with tags throws std::out_of_range on a highlight beyond
// the value.
#ifndef TARVINO_COMMON_CSECTION_T_H_
#define TARVINO_COMMON_CSECTION_T_H_

#include <cstdint>
#include <string>
#include <vector>

class Csection_t {
 public:
  std::string Section_Name;
  std::string Section_Value;
  // Built once by getSectionValue with tags; never carried in messages.
  std::string Highlighted_Value;
  std::vector<uint32_t> Offset_List;  // byte offsets into Section_Value
  std::vector<uint32_t> Length_List;  // i-th length for the i-th offset
  std::string Index_Type;
  bool Hanja = false;

  Csection_t() = default;
  // Section_Value becomes the Base64 text of the bytes; empty for null.
  Csection_t(const std::string& name, const unsigned char* bytes,
             uint32_t count);

  std::string getSectionValue() const { return Section_Value; }
  // The value with every highlight wrapped in the tags. The first result is
  // kept and returned by later calls whatever their tags. Offsets must
  // ascend without overlap; an offset without a length is ignored.
  std::string getSectionValue(const std::string& startTag,
                              const std::string& endTag);
  // Decodes Section_Value from Base64 into bytes: 0, or 1 (bytes and count
  // untouched) when the value is empty.
  int trans_binvalue(std::vector<unsigned char>& bytes, uint32_t& count) const;

  bool operator==(const Csection_t&) const = default;
};

#endif  // TARVINO_COMMON_CSECTION_T_H_
