// XML forms of the protocol's atoms and records. Writers append compact XML
// (no blanks, every text value in Base64, floats with 8 decimals) and never
// fail. Readers fill a field or record from a parsed element, match child
// names in any letter case, print one line on standard output for every
// child they cannot use and go on; they return 0, or 1 for an atom without
// a value and for a record whose reading had to stop. Numbers are read into
// the field's width, clamped to its range. Stateless; safe from any thread.
#ifndef TARVINO_COMMON_RECORDFORMS_H_
#define TARVINO_COMMON_RECORDFORMS_H_

#include <xercesc/dom/DOMNode.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/Cparameter_t.h"
#include "common/TarvinoDomParser.h"

namespace recordforms {

template <class T>
constexpr bool kIsAtom = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;

// Atoms: "<name>value</name>".
void WriteValue(std::string& out, std::string_view name, const std::string& value);
void WriteValue(std::string& out, std::string_view name, bool value);
void WriteValue(std::string& out, std::string_view name, int16_t value);
void WriteValue(std::string& out, std::string_view name, int32_t value);
void WriteValue(std::string& out, std::string_view name, uint32_t value);
void WriteValue(std::string& out, std::string_view name, float value);

int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, std::string& value);
int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, bool& value);
int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, int16_t& value);
int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, int32_t& value);
int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, uint32_t& value);
int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, float& value);

// One child of a record's form: the name it is written under (the reader
// matches it in any case) and how the member travels.
template <class R>
struct ChildForm {
  const char* name;
  void (*write)(std::string& out, std::string_view name, const R& record);
  // 1 when the reading of the whole record must stop.
  int (*read)(TarvinoDomParser& dom, const xercesc::DOMNode* element, R& record,
              bool stopOnNested);
};

template <class R>
struct RecordForm {
  const char* badChildLine;  // printed for a child the reader cannot use
  bool nameInLine;           // unknown names are printed after the line
  bool strictNodes;          // a child that is not an element ends with 1
  bool stopOnNested;         // a nested record that ends with 1 ends this too
  std::vector<ChildForm<R>> children;  // in written order
};

template <class R>
const RecordForm<R>& FormOf();
template <> const RecordForm<Csection_t>& FormOf<Csection_t>();
template <> const RecordForm<Cdocument_t>& FormOf<Cdocument_t>();
template <> const RecordForm<Cdocument_group_t>& FormOf<Cdocument_group_t>();
template <> const RecordForm<Cdisplay_t>& FormOf<Cdisplay_t>();
template <> const RecordForm<Cschema_info_t>& FormOf<Cschema_info_t>();
template <> const RecordForm<Ctable_info_t>& FormOf<Ctable_info_t>();
template <> const RecordForm<Cbasic_section_t>& FormOf<Cbasic_section_t>();
template <> const RecordForm<Cvirtual_section_t>& FormOf<Cvirtual_section_t>();
template <> const RecordForm<Cunion_section_t>& FormOf<Cunion_section_t>();
template <> const RecordForm<Cprimary_section_t>& FormOf<Cprimary_section_t>();
template <> const RecordForm<Cknowledge_document_t>& FormOf<Cknowledge_document_t>();
template <> const RecordForm<Cintegrate_retrieve_t>& FormOf<Cintegrate_retrieve_t>();
template <> const RecordForm<CXML_node_t>& FormOf<CXML_node_t>();
template <> const RecordForm<CXML_system_section_t>& FormOf<CXML_system_section_t>();
template <> const RecordForm<Csequence_t>& FormOf<Csequence_t>();
template <> const RecordForm<Csequence_group_t>& FormOf<Csequence_group_t>();

// Whether an upper-cased node name is the upper-case form of `spelled`.
bool NameMatches(const std::string& upperName, std::string_view spelled);
void PrintLine(const char* line, const std::string* name = nullptr);

template <class R>
void WriteRecord(std::string& out, std::string_view name, const R& record,
                 const RecordForm<R>& form) {
  out += '<';
  out += name;
  out += '>';
  for (const ChildForm<R>& child : form.children) {
    child.write(out, child.name, record);
  }
  out += "</";
  out += name;
  out += '>';
}

// Children may come in any order; a scalar read twice keeps the last value
// and list entries are appended to what the record already holds.
template <class R>
int ReadRecord(TarvinoDomParser& dom, const xercesc::DOMNode* element, R& record,
               const RecordForm<R>& form) {
  for (const xercesc::DOMNode* child = element->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (form.strictNodes &&
        child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) {
      PrintLine(form.badChildLine);
      return 1;
    }
    const std::string name = dom.GetNodeName(child);
    const ChildForm<R>* match = nullptr;
    if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
      for (const ChildForm<R>& c : form.children) {
        if (NameMatches(name, c.name)) {
          match = &c;
          break;
        }
      }
    }
    if (match == nullptr) {
      PrintLine(form.badChildLine, form.nameInLine ? &name : nullptr);
      continue;
    }
    if (match->read(dom, child, record, form.stopOnNested) != 0) return 1;
  }
  return 0;
}

template <class R>
  requires(!kIsAtom<R>)
void WriteValue(std::string& out, std::string_view name, const R& record) {
  WriteRecord(out, name, record, FormOf<R>());
}

template <class R>
  requires(!kIsAtom<R>)
int ReadValue(TarvinoDomParser& dom, const xercesc::DOMNode* element, R& record) {
  return ReadRecord(dom, element, record, FormOf<R>());
}

template <class T>
void WriteValue(std::string& out, std::string_view name, const std::vector<T>& list) {
  for (const T& entry : list) WriteValue(out, name, entry);
}

// A single field is replaced by what its element holds.
template <class T>
int ReadInto(TarvinoDomParser& dom, const xercesc::DOMNode* element, T& field,
             bool) {
  ReadValue(dom, element, field);
  return 0;
}

// A list gets one fresh entry per element. A nested record whose reading
// had to stop is left out and, where the form says so, stops its parent.
template <class T>
int ReadInto(TarvinoDomParser& dom, const xercesc::DOMNode* element,
             std::vector<T>& list, bool stopOnNested) {
  T entry{};
  const int rc = ReadValue(dom, element, entry);
  if constexpr (!kIsAtom<T>) {
    if (stopOnNested && rc != 0) return 1;
  }
  list.push_back(std::move(entry));
  return 0;
}

template <class R, class T>
R RecordOfMember(T R::*);

template <auto M>
using RecordOf = decltype(RecordOfMember(M));

template <auto M>
void WriteMember(std::string& out, std::string_view name, const RecordOf<M>& record) {
  WriteValue(out, name, record.*M);
}

template <auto M>
int ReadMember(TarvinoDomParser& dom, const xercesc::DOMNode* element,
               RecordOf<M>& record, bool stopOnNested) {
  return ReadInto(dom, element, record.*M, stopOnNested);
}

// The child form of member M, written and read under `name`.
template <auto M>
ChildForm<RecordOf<M>> Child(const char* name) {
  return {name, &WriteMember<M>, &ReadMember<M>};
}

}  // namespace recordforms

#endif  // TARVINO_COMMON_RECORDFORMS_H_
