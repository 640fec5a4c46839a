// libFuzzer target, differential: one <Document> built from the input is
// read by both readers of member answers, the message reader (through the
// DOM) and the bulk scanner. Whatever the bytes, the two must agree on every
// field they both read; and neither may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Message.h"
#include "common/ParseBulkResultDocuments.h"

namespace {

TarvinoDomParser& Platform() {
  static TarvinoDomParser keep;
  return keep;
}

// The input's pieces between 0xFF bytes, each kept to the characters that
// stand for themselves in XML text (printable ASCII but '<', '&' and ']'),
// so both readers see the same value text.
std::vector<std::string> Pieces(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = data[i];
    if (c == 0xFF) {
      pieces.emplace_back();
    } else if (c >= 0x20 && c < 0x7F && c != '<' && c != '&' && c != ']') {
      pieces.back() += static_cast<char>(c);
    }
  }
  return pieces;
}

std::string Element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + value + "</" + name + ">";
}

bool SameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Platform();
  std::vector<std::string> piece = Pieces(data, size);
  piece.resize(std::max<size_t>(piece.size(), 5));
  std::string document = "<Document>" + Element("Document_Id", piece[0]) +
                         Element("Table_Id", piece[1]) +
                         Element("Server_Id", piece[2]) +
                         Element("Weight", piece[3]) +
                         Element("Primary_Key", piece[4]);
  for (size_t i = 5; i + 1 < piece.size(); i += 2) {
    document += "<Section>" + Element("Section_Name", piece[i]) +
                Element("Section_Value", piece[i + 1]) + "</Section>";
  }
  document += "</Document>";
  const std::string text =
      "<Message><Header><Version>3.1.30</Version></Header><Body><Process>"
      "GET_BULK_DOCUMENTS_FROM_RESULT_RESPONSE</Process><Object>" +
      document + "</Object></Body></Message>";

  Message message(true);
  if (message.ParseMessage(text.c_str(), "XML_BUFFER") != 0) return 0;
  Cparameter_t by_dom;
  message.GetParameter(by_dom);
  Cparameter_t by_scan;
  ParseBulkResultDocuments(text, by_scan);
  // The scanner drops a document whose section lacks a name or value
  // element; every element is present here, so both read one document.
  if (by_dom.DOCUMENT.size() != 1 || by_scan.DOCUMENT.size() != 1) std::abort();
  const Cdocument_t& a = by_dom.DOCUMENT[0];
  const Cdocument_t& b = by_scan.DOCUMENT[0];
  if (a.Document_Id != b.Document_Id || a.Table_Id != b.Table_Id ||
      a.Server_Id != b.Server_Id || !SameFloat(a.Weight, b.Weight) ||
      a.Primary_Key != b.Primary_Key || a.Section.size() != b.Section.size())
    std::abort();
  for (size_t i = 0; i < a.Section.size(); ++i) {
    if (a.Section[i].Section_Name != b.Section[i].Section_Name ||
        a.Section[i].Section_Value != b.Section[i].Section_Value)
      std::abort();
  }
  return 0;
}
