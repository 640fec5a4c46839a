/*
 * Turns the text of a bulk answer into records by searching for literal tags from left to right,
 * with no XML parser or tree. The text goes through version check, error check and document loop,
 * and each document block is cut out and handed down to the section parser. Views into the
 * caller's text carry the pieces, so that text must outlive the call. The answer parser returns 0
 * on every path: failures show in ERRCODE and ERRMSG, which a success leaves as they were.
 */
#include "common/ParseBulkResultDocuments.h"

#include <string.h>

#include <cstdint>
#include <string>

#include "common/Base64.h"
#include "common/Conversion.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// Both spellings include the closing '>', so a search for "<Section>" passes over
// "<Section_Name>", and "<Document>" over "<Document_Id>".
struct Tag {
  std::string_view open;
  std::string_view close;
};

constexpr Tag kVersion{"<Version>", "</Version>"};
constexpr Tag kProcess{"<Process>", "</Process>"};
constexpr Tag kErrcode{"<Errcode>", "</Errcode>"};
constexpr Tag kErrmsg{"<Errmsg>", "</Errmsg>"};
constexpr Tag kDocument{"<Document>", "</Document>"};
constexpr Tag kDocumentId{"<Document_Id>", "</Document_Id>"};
constexpr Tag kTableId{"<Table_Id>", "</Table_Id>"};
constexpr Tag kServerId{"<Server_Id>", "</Server_Id>"};
constexpr Tag kWeight{"<Weight>", "</Weight>"};
constexpr Tag kPrimaryKey{"<Primary_Key>", "</Primary_Key>"};
constexpr Tag kSection{"<Section>", "</Section>"};
constexpr Tag kSectionName{"<Section_Name>", "</Section_Name>"};
constexpr Tag kSectionValue{"<Section_Value>", "</Section_Value>"};

// memmem: the answers run to tens of megabytes and the tags all start with
// '<', which defeats a first-character scan.
size_t Find(std::string_view hay, std::string_view needle, size_t from) {
  // Without this test the unsigned length below would wrap around and the search would run past
  // the text.
  if (from > hay.size()) return npos;
  const void* hit = ::memmem(hay.data() + from, hay.size() - from,
                             needle.data(), needle.size());
  // The offset counts from the start of hay, not from `from`, so it can serve as the next
  // position.
  return hit ? static_cast<const char*>(hit) - hay.data() : npos;
}

// Finds tag's element from pos; on success value is its content and pos
// moves past the closing tag.
bool Tagged(std::string_view text, const Tag& tag, size_t& pos,
            std::string_view& value) {
  size_t begin = Find(text, tag.open, pos);
  if (begin == npos) return false;
  begin += tag.open.size();
  size_t end = Find(text, tag.close, begin);
  if (end == npos) return false;
  value = text.substr(begin, end - begin);
  // In "<Weight>2</Weight>" searched from 0, the value spans 8 to 9 and pos becomes 18. A failed
  // search leaves pos alone.
  pos = end + tag.close.size();
  return true;
}

std::string DecodeBase64(std::string_view text) {
  std::string out;
  ap_base64decode_string(out, std::string(text));
  return out;
}

void SetError(Cparameter_t& answer, int32_t code, std::string message) {
  answer.ERRCODE = code;
  answer.ERRMSG = std::move(message);
}

// An ERROR answer (or any answer carrying Errcode before its documents)
// must reach the caller as the member's error, never as an empty success.
bool TakeErrorAnswer(std::string_view text, size_t pos, Cparameter_t& answer) {
  std::string_view process;
  size_t at = pos;
  bool is_error = Tagged(text, kProcess, at, process) && process == "ERROR";
  size_t first_document = Find(text, kDocument.open, pos);
  // Only the part before the first document is searched for an error, so an Errcode inside a
  // document cannot turn the answer into a failure.
  std::string_view head = text.substr(
      pos, first_document == npos ? npos : first_document - pos);
  std::string_view code_text, message;
  size_t p = 0;
  bool has_code = Tagged(head, kErrcode, p, code_text);
  if (!is_error && !has_code) return false;
  int32_t code = has_code ? Conversion::ToNumber<int32_t>(code_text) : 0;
  // Restarting at 0 lets Errmsg stand before or after Errcode.
  p = 0;
  std::string text_of_error = Tagged(head, kErrmsg, p, message)
                                  ? DecodeBase64(message)
                                  : std::string();
  // A missing Errcode and one that reads as 0 both become -1004, so the caller never sees a zero
  // code for an error; a message that was sent is kept.
  if (code == 0) {
    code = -1004;
    if (text_of_error.empty()) text_of_error = "Server answered ERROR without a code";
  }
  SetError(answer, code, std::move(text_of_error));
  return true;
}

}  // namespace

int ParseSectionBlock(std::string_view block, Csection_t& section) {
  size_t pos = 0;
  std::string_view value;
  if (!Tagged(block, kSectionName, pos, value)) return -1;
  section.Section_Name = DecodeBase64(value);
  if (!Tagged(block, kSectionValue, pos, value)) return -1;
  section.Section_Value = DecodeBase64(value);
  return 0;
}

int ParseSectionBlock(const char* block, Csection_t& section) {
  return block ? ParseSectionBlock(std::string_view(block), section) : 0;
}

// Fields are found in this fixed order, each search starting where the last ended; a missing one
// gives -1 with the earlier fields already stored.
int ParseDocumentBlock(std::string_view block, Cdocument_t& document) {
  size_t pos = 0;
  std::string_view value;
  if (!Tagged(block, kDocumentId, pos, value)) return -1;
  document.Document_Id = Conversion::ToNumber<uint32_t>(value);
  if (!Tagged(block, kTableId, pos, value)) return -1;
  document.Table_Id = Conversion::ToNumber<int16_t>(value);
  if (!Tagged(block, kServerId, pos, value)) return -1;
  document.Server_Id = Conversion::ToNumber<int16_t>(value);
  if (!Tagged(block, kWeight, pos, value)) return -1;
  document.Weight = Conversion::ToNumber<float>(value);
  if (!Tagged(block, kPrimaryKey, pos, value)) return -1;
  document.Primary_Key = DecodeBase64(value);

  for (;;) {
    size_t open = Find(block, kSection.open, pos);
    if (open == npos) return 0;
    open += kSection.open.size();
    size_t close = Find(block, kSection.close, open);
    if (close == npos) return -1;
    // An empty section ends the list successfully; later ones are not read.
    if (close == open) return 0;
    Csection_t section;
    if (ParseSectionBlock(block.substr(open, close - open), section) != 0)
      return -1;
    document.Section.push_back(std::move(section));
    pos = close + kSection.close.size();
  }
}

// A null block returns 0 and leaves the document untouched.
int ParseDocumentBlock(const char* block, Cdocument_t& document) {
  return block ? ParseDocumentBlock(std::string_view(block), document) : 0;
}

int ParseBulkResultDocuments(std::string_view text, Cparameter_t& answer) {
  size_t begin = Find(text, kVersion.open, 0);
  if (begin == npos) {
    SetError(answer, -1004, "Server message has no <Version> tag");
    return 0;
  }
  begin += kVersion.open.size();
  size_t end = Find(text, kVersion.close, begin);
  if (end == npos) {
    SetError(answer, -1004, "Server message has no </Version> tag");
    return 0;
  }
  // Any version text containing a dot passes; the number itself is not compared.
  if (text.substr(begin, end - begin).find('.') == npos) {
    SetError(answer, -1009, "Invalid TRAVINO Version Info");
    return 0;
  }
  // Cleared only after the version checks, so an answer refused there keeps its earlier documents.
  answer.DOCUMENT.clear();
  size_t pos = end + kVersion.close.size();
  if (TakeErrorAnswer(text, pos, answer)) return 0;

  for (;;) {
    size_t open = Find(text, kDocument.open, pos);
    if (open == npos) return 0;
    open += kDocument.open.size();
    size_t close = Find(text, kDocument.close, open);
    if (close == npos) {
      // Documents read before the cut stay in the list beside the error.
      SetError(answer, -1004, "Server message has no </Document> tag");
      return 0;
    }
    if (close == open) return 0;
    Cdocument_t document;
    // A block that fails to parse is left out and the loop goes on with the next.
    if (ParseDocumentBlock(text.substr(open, close - open), document) == 0)
      answer.DOCUMENT.push_back(std::move(document));
    pos = close + kDocument.close.size();
  }
}

int ParseBulkResultDocuments(const char* text, Cparameter_t& answer) {
  return text ? ParseBulkResultDocuments(std::string_view(text), answer) : 0;
}
