#include "common/RecordForms.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/Message.h"

namespace {

using recordforms::ReadValue;
using recordforms::WriteValue;

// Reads the root element of `xml` into a value of type T.
template <class T>
int ReadRoot(const std::string& xml, T& value) {
  TarvinoDomParser dom;
  EXPECT_EQ(0, dom.CallXercesXMLParser(xml.c_str(), "XML_BUFFER")) << xml;
  return ReadValue(dom, dom.GetDocument()->getDocumentElement(), value);
}

template <class T>
std::string Written(const char* name, const T& value) {
  std::string out;
  WriteValue(out, name, value);
  return out;
}

TEST(RecordForms, AtomsAreWrittenCompactly) {
  EXPECT_EQ("<Query>YWJj</Query>", Written("Query", std::string("abc")));
  EXPECT_EQ("<Query></Query>", Written("Query", std::string()));
  EXPECT_EQ("<Q>AA==</Q>", Written("Q", std::string(1, '\0')));
  EXPECT_EQ("<Flag>TRUE</Flag><Flag>FALSE</Flag>",
            Written("Flag", true) + Written("Flag", false));
  EXPECT_EQ("<Errcode>-1004</Errcode>", Written("Errcode", int32_t{-1004}));
  EXPECT_EQ("<Table_Id>-1</Table_Id>", Written("Table_Id", int16_t{-1}));
  EXPECT_EQ("<Set_ID>4294967295</Set_ID>", Written("Set_ID", uint32_t{4294967295u}));
  EXPECT_EQ("<Weight>0.50000000</Weight>", Written("Weight", 0.5f));
  EXPECT_EQ("<Weight>12.00000000</Weight>", Written("Weight", 12.0f));
  EXPECT_EQ("<Weight>0.00000000</Weight>", Written("Weight", 0.000000001f));
  EXPECT_EQ("<Weight>-0.25000000</Weight>", Written("Weight", -0.25f));
  EXPECT_EQ("<L>1</L><L>2</L>", Written("L", std::vector<uint32_t>{1, 2}));
  EXPECT_EQ("", Written("L", std::vector<uint32_t>{}));
  // Defaults that are not zero travel as such.
  EXPECT_EQ(
      "<Integrate><Is_Used>FALSE</Is_Used><Sorting_Key_Type>-1</Sorting_Key_Type>"
      "<Order>FALSE</Order><Group_Type>1</Group_Type><Counter>0</Counter></Integrate>",
      Written("Integrate", Cintegrate_retrieve_t()));
  EXPECT_NE(std::string::npos,
            Written("System_Section", CXML_system_section_t()).find("<Order>1</Order>"));
  EXPECT_EQ(
      "<Document_Group><Set_Id>1</Set_Id><Df_Per_Group>2</Df_Per_Group>"
      "<Group_By_Key>aw==</Group_By_Key><Estimated_Df_Per_Group>3"
      "</Estimated_Df_Per_Group></Document_Group>",
      Written("Document_Group", Cdocument_group_t{1, 2, 3, "k", {}}));
}

TEST(RecordForms, AtomReading) {
  std::string text = "kept";
  EXPECT_EQ(1, ReadRoot("<Q></Q>", text));
  EXPECT_EQ("kept", text);
  EXPECT_EQ(0, ReadRoot("<Q>YWJj</Q>", text));
  EXPECT_EQ("abc", text);
  EXPECT_EQ(1, ReadRoot("<Q>====</Q>", text));  // decodes to nothing
  EXPECT_EQ("", text);

  bool flag = true;
  EXPECT_EQ(0, ReadRoot("<F>true</F>", flag));
  EXPECT_FALSE(flag);
  EXPECT_EQ(0, ReadRoot("<F>TRUE</F>", flag));
  EXPECT_TRUE(flag);

  // Numbers as a stream reads them, clamped to the field's width.
  struct IntCase {
    const char* text;
    int32_t i32;
    int16_t i16;
    uint32_t u32;
  } ints[] = {
      {"42", 42, 42, 42},
      {"  +7xyz", 7, 7, 7},
      {"-1", -1, -1, 0},
      {"abc", 0, 0, 0},
      {"99999", 99999, 32767, 99999},
      {"-99999", -99999, -32768, 0},
      {"4294967296", 2147483647, 32767, 4294967295u},
      {"-2147483648", -2147483647 - 1, -32768, 0},
      {"99999999999999999999999", 2147483647, 32767, 4294967295u},
  };
  for (const IntCase& c : ints) {
    const std::string xml = std::string("<N>") + c.text + "</N>";
    int32_t i32 = 5;
    int16_t i16 = 5;
    uint32_t u32 = 5;
    EXPECT_EQ(0, ReadRoot(xml, i32));
    EXPECT_EQ(0, ReadRoot(xml, i16));
    EXPECT_EQ(0, ReadRoot(xml, u32));
    EXPECT_EQ(c.i32, i32) << c.text;
    EXPECT_EQ(c.i16, i16) << c.text;
    EXPECT_EQ(c.u32, u32) << c.text;
  }
  constexpr float kMax = std::numeric_limits<float>::max();
  struct FloatCase {
    const char* text;
    float value;
  } floats[] = {
      {"0.50000000", 0.5f}, {"1e3", 1000.0f}, {" +2.5x", 2.5f}, {"0.00000000", 0.0f},
      {"nan", 0.0f},        {"inf", kMax},    {"-1e999", -kMax}, {"1e-999", 0.0f},
      {"1e300", kMax},      {"junk", 0.0f},
  };
  for (const FloatCase& c : floats) {
    float value = 9;
    EXPECT_EQ(0, ReadRoot(std::string("<W>") + c.text + "</W>", value));
    EXPECT_EQ(c.value, value) << c.text;
  }
  int32_t untouched = 5;
  EXPECT_EQ(1, ReadRoot("<N/>", untouched));
  EXPECT_EQ(5, untouched);
}

TEST(RecordForms, RecordReadingIsLenient) {
  Cdocument_t doc;
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, ReadRoot("<Document><Section><Section_Name>YQ==</Section_Name>"
                        "</Section><document_id>9</document_id><Weight>0.5</Weight>"
                        "<Weight>1.5</Weight><Bogus/></Document>",
                        doc));
  EXPECT_EQ("processDocumentError\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ(9u, doc.Document_Id);
  EXPECT_EQ(1.5f, doc.Weight);  // the last of two wins
  ASSERT_EQ(1u, doc.Section.size());
  EXPECT_EQ("a", doc.Section[0].Section_Name);

  // Line breaks between children: one line per text node, still read.
  Csection_t section;
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, ReadRoot("<Section>\n<Section_Name>YQ==</Section_Name>\n"
                        "<Hanja>TRUE</Hanja>\n</Section>",
                        section));
  EXPECT_EQ("processSectionError\nprocessSectionError\nprocessSectionError\n",
            testing::internal::GetCapturedStdout());
  EXPECT_EQ("a", section.Section_Name);
  EXPECT_TRUE(section.Hanja);
}

TEST(RecordForms, SchemaReadingStopsAtABrokenTable) {
  const std::string schema =
      "<Schema_Info><Schema_Name>cw==</Schema_Name>"
      "<Table_Info><Table_Name>dDE=</Table_Name></Table_Info>"
      "<Table_Info><Table_Name>dDI=</Table_Name> </Table_Info>"
      "<Table_Info><Table_Name>dDM=</Table_Name></Table_Info>"
      "<Basic_Section><Section_Name>Yg==</Section_Name></Basic_Section>"
      "</Schema_Info>";
  Cschema_info_t info;
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, ReadRoot(schema, info));
  EXPECT_EQ("processTableInfoError\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ("s", info.Schema_Name);
  ASSERT_EQ(1u, info.Table_Info.size());
  EXPECT_EQ("t1", info.Table_Info[0].Table_Name);
  EXPECT_TRUE(info.Basic_Section.empty());

  // At the message level the partly read schema is still kept.
  const std::string text = "<Message><Body><Process>GET_DB_INFO_RESPONSE</Process><Object>" +
                           schema + "<DB_Name>ZA==</DB_Name></Object></Body></Message>";
  Message m;
  testing::internal::CaptureStdout();
  ASSERT_EQ(0, m.ParseMessage(text.c_str(), "XML_BUFFER"));
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(1u, m.parameter.SCHEMA_INFO.size());
  EXPECT_EQ("d", m.parameter.DB_NAME);

  // A stray node directly in the schema ends it too.
  Cschema_info_t stray;
  testing::internal::CaptureStdout();
  EXPECT_EQ(1, ReadRoot("<Schema_Info><!-- x --><Alias>YQ==</Alias></Schema_Info>", stray));
  EXPECT_EQ("processSchemaInfoError\n", testing::internal::GetCapturedStdout());
  EXPECT_EQ("", stray.Alias);
}

}  // namespace
