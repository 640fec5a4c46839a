// The bulk answer scanner on hand-written answer texts.
#include "common/ParseBulkResultDocuments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/Base64.h"
#include "common/Message.h"

namespace {

std::string B64(const std::string& s) {
  std::string out;
  ap_base64encode_string(out, s);
  return out;
}

std::string El(const std::string& name, const std::string& value) {
  return "<" + name + ">" + value + "</" + name + ">";
}

std::string Section(const std::string& name, const std::string& value) {
  return "<Section>" + El("Section_Name", B64(name)) +
         El("Section_Value", B64(value)) + El("Index_Type", "") +
         El("Hanja", "FALSE") + "</Section>";
}

std::string Doc(unsigned id, const std::string& sections = "",
                const std::string& weight = "0.50000000") {
  return "<Document>" + El("Document_Id", std::to_string(id)) +
         El("Table_Id", "3") + El("Server_Id", "0") + El("Weight", weight) +
         El("Primary_Key", B64("pk" + std::to_string(id))) + sections +
         "</Document>";
}

std::string Answer(const std::string& object,
                   const std::string& process =
                       "GET_BULK_DOCUMENTS_FROM_RESULT_RESPONSE",
                   const std::string& version = "3.1.30") {
  return "<Message><Header><Version>" + version +
         "</Version></Header><Body><Process>" + process +
         "</Process><Object>" + El("Set_ID", "7") + object +
         El("Service_Time", "0") + "</Object></Body></Message>";
}

std::vector<unsigned> Ids(const Cparameter_t& p) {
  std::vector<unsigned> ids;
  for (const Cdocument_t& d : p.DOCUMENT) ids.push_back(d.Document_Id);
  return ids;
}

TEST(ParseBulkResultDocuments, ReadsDocumentsAndSectionsInTextOrder) {
  Cparameter_t answer;
  answer.DOCUMENT.resize(5);  // what was there before is replaced
  std::string text = Answer(
      Doc(1, Section("title", "첫째") + Section("body", "")) +
      Doc(4294967295u, Section("title", "second"), "12.25000000") + Doc(3));
  EXPECT_EQ(ParseBulkResultDocuments(text.c_str(), answer), 0);
  EXPECT_EQ(answer.ERRCODE, 0);
  ASSERT_EQ(Ids(answer), (std::vector<unsigned>{1, 4294967295u, 3}));
  const Cdocument_t& first = answer.DOCUMENT[0];
  EXPECT_EQ(first.Table_Id, 3);
  EXPECT_FLOAT_EQ(first.Weight, 0.5f);
  EXPECT_EQ(first.Primary_Key, "pk1");
  ASSERT_EQ(first.Section.size(), 2u);
  EXPECT_EQ(first.Section[0].Section_Name, "title");
  EXPECT_EQ(first.Section[0].Section_Value, "첫째");
  EXPECT_EQ(first.Section[1].Section_Value, "");
  EXPECT_FLOAT_EQ(answer.DOCUMENT[1].Weight, 12.25f);
  EXPECT_TRUE(answer.DOCUMENT[2].Section.empty());
}

TEST(ParseBulkResultDocuments, Cases) {
  const std::string broken_weight =
      "<Document>" + El("Document_Id", "2") + El("Table_Id", "3") +
      El("Server_Id", "0") + "<Weight>0.5" + El("Primary_Key", "") +
      "</Document>";
  const std::string section_without_value =
      "<Section>" + El("Section_Name", B64("x")) + "</Section>";
  struct Row {
    const char* name;
    std::string text;
    std::vector<unsigned> ids;
    int errcode;
    std::string errmsg;
  };
  const Row rows[] = {
      {"unreadable document dropped", Answer(Doc(1) + broken_weight + Doc(3)),
       {1, 3}, 0, ""},
      {"section without value drops its document",
       Answer(Doc(1, section_without_value) + Doc(2)), {2}, 0, ""},
      {"empty block ends the scan", Answer(Doc(1) + "<Document></Document>" + Doc(2)),
       {1}, 0, ""},
      {"empty section ends the sections",
       Answer(Doc(1, Section("a", "1") + "<Section></Section>" + Section("b", "2"))),
       {1}, 0, ""},
      {"lower-case tag not recognised",
       Answer("<document>" + Doc(1).substr(10)), {}, 0, ""},
      {"no documents", Answer(""), {}, 0, ""},
      {"no Version", "<Message><Body></Body></Message>", {9}, -1004,
       "Server message has no <Version> tag"},
      {"no closing Version", "<Message><Header><Version>3.1.30", {9}, -1004,
       "Server message has no </Version> tag"},
      {"version without a dot", Answer(Doc(1), "X", "3130"), {9}, -1009,
       "Invalid TRAVINO Version Info"},
      {"document without its end", Answer(Doc(1)) + "<Document>" +
       El("Document_Id", "2"), {1}, -1004,
       "Server message has no </Document> tag"},
      {"ERROR answer", Answer(El("Errcode", "-2001") + El("Errmsg", B64("busy")),
                              "ERROR"), {}, -2001, "busy"},
      {"Errcode in a named answer", Answer(El("Errcode", "-5") + Doc(1)), {},
       -5, ""},
      {"ERROR without a code", Answer("", "ERROR"), {}, -1004,
       "Server answered ERROR without a code"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Cparameter_t answer;
    answer.DOCUMENT.resize(1);
    answer.DOCUMENT[0].Document_Id = 9;  // stays when the scan stops early
    EXPECT_EQ(ParseBulkResultDocuments(row.text, answer), 0);
    EXPECT_EQ(Ids(answer), row.ids);
    EXPECT_EQ(answer.ERRCODE, row.errcode);
    EXPECT_EQ(answer.ERRMSG, row.errmsg);
  }
}

// The same answer bytes through both readers of member answers, the bulk
// scanner and the message reader: every number must come out the same,
// clamped to its field.
TEST(ParseBulkResultDocuments, ReadsNumbersAsTheMessageReaderDoes) {
  constexpr float kMax = std::numeric_limits<float>::max();
  struct Row {
    const char* id;
    const char* table;
    const char* weight;
    uint32_t want_id;
    int16_t want_table;
    float want_weight;
  };
  const Row rows[] = {
      {"7", "3", "0.50000000", 7, 3, 0.5f},
      {"-1", "-1", "-0.25", 0, -1, -0.25f},
      {"4294967296", "70000", "nan", 4294967295u, 32767, 0.0f},
      {" +12xyz", "-70000", "inf", 12, -32768, kMax},
      {"abc", "", "-1e999", 0, 0, -kMax},
      {"99999999999999999999", "32767", "1e-999", 4294967295u, 32767, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const std::string text = Answer(
        "<Document>" + El("Document_Id", row.id) + El("Table_Id", row.table) +
        El("Server_Id", row.table) + El("Weight", row.weight) +
        El("Primary_Key", B64("k")) + "</Document>");
    Cparameter_t scanned;
    ParseBulkResultDocuments(text, scanned);
    Message message(true);
    ASSERT_EQ(0, message.ParseMessage(text.c_str(), "XML_BUFFER"));
    Cparameter_t read;
    ASSERT_EQ(0, message.GetParameter(read));
    ASSERT_EQ(scanned.DOCUMENT.size(), 1u);
    ASSERT_EQ(read.DOCUMENT.size(), 1u);
    for (const Cdocument_t* d : {&scanned.DOCUMENT[0], &read.DOCUMENT[0]}) {
      EXPECT_EQ(d->Document_Id, row.want_id);
      EXPECT_EQ(d->Table_Id, row.want_table);
      EXPECT_EQ(d->Server_Id, row.want_table);
      EXPECT_EQ(0, std::memcmp(&d->Weight, &row.want_weight, sizeof(float)))
          << d->Weight;
    }
  }
}

TEST(ParseBulkResultDocuments, NullTextsChangeNothing) {
  Cparameter_t answer;
  answer.DOCUMENT.resize(2);
  Cparameter_t before = answer;
  EXPECT_EQ(ParseBulkResultDocuments(static_cast<const char*>(nullptr), answer), 0);
  EXPECT_EQ(answer, before);
  Cdocument_t doc;
  EXPECT_EQ(ParseDocumentBlock(static_cast<const char*>(nullptr), doc), 0);
  Csection_t section;
  EXPECT_EQ(ParseSectionBlock(static_cast<const char*>(nullptr), section), 0);
}

}  // namespace
