/*
 * Turns record fields into XML elements and parsed elements back into fields, and holds the table
 * of children for each record type. A record's table is built from member pointers, so one walk
 * over it serves writing, where its order sets the order sent, and reading, where only the names
 * count. The walk calls the atom writers and readers here for plain members and comes back through
 * FormOf for nested records. Tables are built on first use and constant afterwards. Atom readers
 * report a missing value by returning 1, which the record walk ignores, so a bad field does not
 * end its record.
 */
#include "common/RecordForms.h"

#include <xercesc/util/XMLString.hpp>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <iostream>

#include "common/Base64.h"
#include "common/Conversion.h"

namespace recordforms {

namespace {

// The name goes out unescaped, so it has to be a legal XML name already.
void OpenTag(std::string& out, std::string_view name) {
  out += '<';
  out += name;
  out += '>';
}

void CloseTag(std::string& out, std::string_view name) {
  out += "</";
  out += name;
  out += '>';
}

template <class T>
void WriteInteger(std::string& out, std::string_view name, T value) {
  // to_chars writes no terminating zero, so the text is appended as the range from digits to end.
  // The longest value passed in is an int32_t such as -2147483648, 11 characters, so the result's
  // error code needs no check.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  OpenTag(out, name);
  out.append(digits, end);
  CloseTag(out, name);
}

// The text of an element's first child, or nothing when it has none. Values
// of this protocol are ASCII (Base64, decimal, TRUE/FALSE), which is copied
// straight; anything else takes the wrapper's transcoding.
bool FirstChildText(TarvinoDomParser& dom, const xercesc::DOMNode* element,
                    std::string& text) {
  // Only the first child counts. Text that the parser split into several nodes would be read up to
  // the first split.
  const xercesc::DOMNode* child = element->getFirstChild();
  if (child == nullptr) return false;
  const XMLCh* value = child->getNodeValue();
  text.clear();
  // In the DOM an element node has no value of its own, so <A><B/></A> gives true with an empty
  // text, while <A/> gives false and leaves text as it was.
  if (value == nullptr) return true;
  const std::size_t n = xercesc::XMLString::stringLen(value);
  // One byte for each UTF-16 unit, which is the right length only while every unit is ASCII; the
  // check after the loop covers the other case.
  text.resize(n);
  // Narrowed first and judged after, through a plain pointer and count,
  // which lets the compiler do it in wide steps (a store through the string
  // itself might change its size and data pointer as far as it knows).
  char* out = text.data();
  // Collects the bits of all units, so one test after the loop tells whether any unit was outside
  // ASCII. TRUE (54, 52, 55, 45 in hex) gives 57, below 80, and the narrowed copy stands. A single
  // unit AC00 lifts the result above 80, although its low byte alone would look like 00.
  XMLCh seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = static_cast<char>(value[i]);
    seen |= value[i];
  }
  // The narrowed bytes are thrown away here, because the cast kept only the low half of each unit.
  if (seen >= 0x80) text = dom.GetNodeValue(child);
  return true;
}

// T comes from the field, so the conversion runs at the field's own width. An element without a
// child returns 1 and leaves the field as it was.
template <class T>
int ReadNumberAtom(TarvinoDomParser& dom, const xercesc::DOMNode* element, T& value) {
  std::string text;
  if (!FirstChildText(dom, element, text)) return 1;
  value = Conversion::ToNumber<T>(text);
  return 0;
}

}  // namespace

void WriteValue(std::string& out, std::string_view name, const std::string& value) {
  OpenTag(out, name);
  // Kept as an offset and not as a pointer, since the resize may move the buffer. The string first
  // grows by the room the encoder asks for and is then cut back to the count it returned; without
  // the second resize, unused bytes could stay in front of the closing tag. Base64 has no < or &,
  // so values need no escaping.
  const std::size_t at = out.size();
  out.resize(at + ap_base64encode_len(value.size()));
  const std::size_t n = ap_base64encode(out.data() + at, value.data(), value.size());
  out.resize(at + n);
  CloseTag(out, name);
}

void WriteValue(std::string& out, std::string_view name, bool value) {
  OpenTag(out, name);
  out += value ? "TRUE" : "FALSE";
  CloseTag(out, name);
}

// Each width has its own overload because WriteMember picks one by the member's type. A member of
// another arithmetic type, such as int64_t, matches none of them better than the rest and fails to
// compile.
void WriteValue(std::string& out, std::string_view name, int16_t value) {
  WriteInteger(out, name, value);
}

void WriteValue(std::string& out, std::string_view name, int32_t value) {
  WriteInteger(out, name, value);
}

void WriteValue(std::string& out, std::string_view name, uint32_t value) {
  WriteInteger(out, name, value);
}

void WriteValue(std::string& out, std::string_view name, float value) {
  // Fixed notation of the largest float takes 39 digits, a dot, 8 decimals and perhaps a sign, 49
  // characters in all, so 64 are enough. 0.5 goes out as 0.50000000, and a value below 0.000000005
  // as 0.00000000. The dot does not depend on the locale.
  char digits[64];
  const auto end = std::to_chars(digits, digits + sizeof digits,
                                 static_cast<double>(value),
                                 std::chars_format::fixed, 8)
                       .ptr;
  OpenTag(out, name);
  out.append(digits, end);
  CloseTag(out, name);
}

int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element,
              std::string& value) {
  std::string text;
  if (!FirstChildText(dom, element, text)) return 1;
  ap_base64decode_string(value, text);
  // An element that decodes to nothing counts as having no value. ReadInto drops this result, so a
  // string field simply ends up empty and a list of strings still gets its empty entry.
  return value.empty() ? 1 : 0;
}

int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, bool& value) {
  std::string text;
  if (!FirstChildText(dom, element, text)) return 1;
  // The comparison is exact: true in lower case, 1 or a padded TRUE all read as false, and still
  // return 0.
  value = text == "TRUE";
  return 0;
}

int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element,
              int16_t& value) {
  return ReadNumberAtom(dom, element, value);
}

int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element,
              int32_t& value) {
  return ReadNumberAtom(dom, element, value);
}

int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element,
              uint32_t& value) {
  return ReadNumberAtom(dom, element, value);
}

int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, float& value) {
  return ReadNumberAtom(dom, element, value);
}

bool NameMatches(const std::string& upperName, std::string_view spelled) {
  if (upperName.size() != spelled.size()) return false;
  for (std::size_t i = 0; i < spelled.size(); ++i) {
    // Only the spelled side is raised, so the caller has to pass upperName in upper case already;
    // Set_Id given there would never match. The cast is needed because toupper is undefined for
    // negative char values.
    if (upperName[i] != std::toupper(static_cast<unsigned char>(spelled[i])))
      return false;
  }
  return true;
}

void PrintLine(const char* line, const std::string* name) {
  std::cout << line;
  if (name != nullptr) std::cout << " : " << *name;
  // endl flushes, so the line is out even if the process ends soon after.
  std::cout << std::endl;
}

// The record forms: children in written order, the reader's line, and
// whether a stray node ends the reading.

template <>
const RecordForm<Csection_t>& FormOf<Csection_t>() {
  using R = Csection_t;
  // The three flags are nameInLine, strictNodes and stopOnNested, in that order. With all of them
  // false, blank text between the children prints the line and is skipped, and the reading goes on
  // to the end. The static is built once, under the language's guard for concurrent first calls,
  // and callers may keep the reference.
  static const RecordForm<R> form{"processSectionError", false, false, false, {
      Child<&R::Section_Name>("Section_Name"),
      Child<&R::Section_Value>("Section_Value"),
      Child<&R::Offset_List>("Offset_List"),
      Child<&R::Length_List>("Length_List"),
      Child<&R::Index_Type>("Index_Type"),
      Child<&R::Hanja>("Hanja"),
  }};
  return form;
}

template <>
const RecordForm<Cdocument_t>& FormOf<Cdocument_t>() {
  using R = Cdocument_t;
  // Moving an entry changes the XML sent but not what is accepted, since the reader looks children
  // up by name.
  static const RecordForm<R> form{"processDocumentError", false, false, false, {
      Child<&R::Document_Id>("Document_Id"),
      Child<&R::Table_Id>("Table_Id"),
      Child<&R::Server_Id>("Server_Id"),
      Child<&R::Weight>("Weight"),
      Child<&R::Primary_Key>("Primary_Key"),
      Child<&R::Section>("Section"),
  }};
  return form;
}

template <>
const RecordForm<Cdocument_group_t>& FormOf<Cdocument_group_t>() {
  using R = Cdocument_group_t;
  // A child that is absent is not reported; its member keeps the value it had before the reading.
  static const RecordForm<R> form{"processDocumentGroupError", false, false, false, {
      Child<&R::Set_Id>("Set_Id"),
      Child<&R::Df_Per_Group>("Df_Per_Group"),
      Child<&R::Group_By_Key>("Group_By_Key"),
      Child<&R::Estimated_Df_Per_Group>("Estimated_Df_Per_Group"),
      Child<&R::Document>("Document"),
  }};
  return form;
}

template <>
const RecordForm<Cdisplay_t>& FormOf<Cdisplay_t>() {
  using R = Cdisplay_t;
  static const RecordForm<R> form{"processDisplayError", false, false, false, {
      Child<&R::Section_Name>("Section_Name"),
      Child<&R::Highlight_Method>("Highlight_Method"),
      Child<&R::Start_Tag>("Start_Tag"),
      Child<&R::End_Tag>("End_Tag"),
      Child<&R::Summary_Method>("Summary_Method"),
      Child<&R::Summary_Length>("Summary_Length"),
      Child<&R::Statement_No>("Statement_No"),
      Child<&R::Statement_Length>("Statement_Length"),
      Child<&R::Query_Section_List>("Query_Section_List"),
  }};
  return form;
}

template <>
const RecordForm<Cschema_info_t>& FormOf<Cschema_info_t>() {
  using R = Cschema_info_t;
  // The one form here with both strictNodes and stopOnNested. Even a line break between two
  // children ends the reading with 1, and a list entry whose own reading ended with 1 is dropped
  // and ends this record too. Children read before that point stay in the record.
  static const RecordForm<R> form{"processSchemaInfoError", false, true, true, {
      Child<&R::Volume_Dir>("Volume_Dir"),
      Child<&R::Schema_Name>("Schema_Name"),
      Child<&R::Alias>("Alias"),
      Child<&R::Schema_Type>("Schema_Type"),
      Child<&R::Aux_Flag>("Aux_Flag"),
      Child<&R::Total_Document_No>("Total_Document_No"),
      Child<&R::Table_Info>("Table_Info"),
      Child<&R::Basic_Section>("Basic_Section"),
      Child<&R::Virtual_Section>("Virtual_Section"),
      Child<&R::Union_Section>("Union_Section"),
      Child<&R::Primary_Section>("Primary_Section"),
  }};
  return form;
}

template <>
const RecordForm<Ctable_info_t>& FormOf<Ctable_info_t>() {
  using R = Ctable_info_t;
  // Strict about stray nodes like the schema form. Its own 1 reaches the enclosing record only if
  // that record's form sets stopOnNested and holds it in a list.
  static const RecordForm<R> form{"processTableInfoError", false, true, false, {
      Child<&R::Table_Name>("Table_Name"),
      Child<&R::Alias>("Alias"),
      Child<&R::Table_Id>("Table_Id"),
      Child<&R::Document_No>("Document_No"),
  }};
  return form;
}

template <>
const RecordForm<Cbasic_section_t>& FormOf<Cbasic_section_t>() {
  using R = Cbasic_section_t;
  static const RecordForm<R> form{"processBasicSection Error", false, false, false, {
      Child<&R::Section_Name>("Section_Name"),
      Child<&R::Data_Type>("Data_Type"),
      Child<&R::Index_Type>("Index_Type"),
      Child<&R::Default_Value>("Default_Value"),
      Child<&R::Alias>("Alias"),
      Child<&R::Stemming>("Stemming"),
      Child<&R::Hanja>("Hanja"),
      Child<&R::Stopword>("Stopword"),
      Child<&R::Bigram>("Bigram"),
  }};
  return form;
}

template <>
const RecordForm<Cvirtual_section_t>& FormOf<Cvirtual_section_t>() {
  using R = Cvirtual_section_t;
  // Alias, Index_Type and others also occur in the basic section's form. They cannot clash,
  // because a child is looked up only in the form of the record being read.
  static const RecordForm<R> form{"processVirtualSection Error", false, false, false, {
      Child<&R::Virtual_Section_Name>("Virtual_Section_Name"),
      Child<&R::Alias>("Alias"),
      Child<&R::Original_Section_NameList>("Original_Section_NameList"),
      Child<&R::Index_Type>("Index_Type"),
      Child<&R::Stemming>("Stemming"),
      Child<&R::Hanja>("Hanja"),
      Child<&R::Stopword>("Stopword"),
      Child<&R::Bigram>("Bigram"),
  }};
  return form;
}

template <>
const RecordForm<Cunion_section_t>& FormOf<Cunion_section_t>() {
  using R = Cunion_section_t;
  static const RecordForm<R> form{"prcessUnionSectionError", false, false, false, {
      Child<&R::Union_Section_Name>("Union_Section_Name"),
      Child<&R::Alias>("Alias"),
      Child<&R::Section_NameList>("Section_NameList"),
  }};
  return form;
}

template <>
const RecordForm<Cprimary_section_t>& FormOf<Cprimary_section_t>() {
  using R = Cprimary_section_t;
  static const RecordForm<R> form{"processPrimarySectionError", false, false, false, {
      Child<&R::Primary_Section_Name>("Primary_Section_Name"),
  }};
  return form;
}

template <>
const RecordForm<Cknowledge_document_t>& FormOf<Cknowledge_document_t>() {
  using R = Cknowledge_document_t;
  static const RecordForm<R> form{"processKnowledgeDocumentError", false, false, false, {
      Child<&R::Knowledge_Data>("Knowledge_Data"),
      Child<&R::Weight>("Weight"),
  }};
  return form;
}

template <>
const RecordForm<Cintegrate_retrieve_t>& FormOf<Cintegrate_retrieve_t>() {
  using R = Cintegrate_retrieve_t;
  // Names are compared whole: SECTION_NAMELIST has 16 characters and cannot hit
  // DisplaySection_NameList with 23.
  static const RecordForm<R> form{"processIntegrateError", false, false, false, {
      Child<&R::Is_Used>("Is_Used"),
      Child<&R::Sorting_Key_Type>("Sorting_Key_Type"),
      Child<&R::Section_NameList>("Section_NameList"),
      Child<&R::DisplaySection_NameList>("DisplaySection_NameList"),
      Child<&R::Order>("Order"),
      Child<&R::Group_Type>("Group_Type"),
      Child<&R::Counter>("Counter"),
  }};
  return form;
}

template <>
const RecordForm<CXML_node_t>& FormOf<CXML_node_t>() {
  using R = CXML_node_t;
  static const RecordForm<R> form{"processXMLNodeError", false, false, false, {
      Child<&R::Search_Flag>("Search_Flag"),
      Child<&R::Table_Id>("Table_Id"),
      Child<&R::Primary_Key>("Primary_Key"),
      Child<&R::Section>("Section"),
      Child<&R::System_Section>("System_Section"),
  }};
  return form;
}

template <>
const RecordForm<CXML_system_section_t>& FormOf<CXML_system_section_t>() {
  using R = CXML_system_section_t;
  static const RecordForm<R> form{"processXMLSystemSectionError", false, false, false, {
      Child<&R::Node_Id>("Node_Id"),
      Child<&R::Title>("Title"),
      Child<&R::Level>("Level"),
      Child<&R::Type>("Type"),
      Child<&R::Parent_Node_Id>("Parent_Node_Id"),
      Child<&R::Left_Node_Id>("Left_Node_Id"),
      Child<&R::Right_Node_Id>("Right_Node_Id"),
      Child<&R::First_Child_Node_Id>("First_Child_Node_Id"),
      Child<&R::Order>("Order"),
      Child<&R::Date>("Date"),
  }};
  return form;
}

template <>
const RecordForm<Csequence_t>& FormOf<Csequence_t>() {
  using R = Csequence_t;
  // These two are written in capitals as spelled, yet the reader also takes Sequence_Name.
  static const RecordForm<R> form{"processSequenceError", false, false, false, {
      Child<&R::SEQUENCE_NAME>("SEQUENCE_NAME"),
      Child<&R::SEQUENCE_VALUE>("SEQUENCE_VALUE"),
  }};
  return form;
}

template <>
const RecordForm<Csequence_group_t>& FormOf<Csequence_group_t>() {
  using R = Csequence_group_t;
  static const RecordForm<R> form{"processSequenceGroupError", false, false, false, {
      Child<&R::TABLE_NAME>("TABLE_NAME"),
      Child<&R::Sequence>("Sequence"),
  }};
  return form;
}

}  // namespace recordforms
