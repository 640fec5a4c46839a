// Cschema_info_t: one database schema with its tables and its basic,
// virtual, union and primary sections (answer of GET_DB_INFO; kept per
// member server). Plain value types; not synchronised.
#ifndef TARVINO_COMMON_CSCHEMA_INFO_T_H_
#define TARVINO_COMMON_CSCHEMA_INFO_T_H_

#include <cstdint>
#include <string>
#include <vector>

// One table's entry in Cschema_info_t. The initialised numbers make two untouched entries compare
// equal.
struct Ctable_info_t {
  std::string Table_Name;
  std::string Alias;
  int16_t Table_Id = 0;
  uint32_t Document_No = 0;

  // Compares every member, so a table whose Document_No alone has changed counts as a different
  // one.
  bool operator==(const Ctable_info_t&) const = default;
};

struct Cbasic_section_t {
  std::string Section_Name;
  std::string Data_Type;
  std::string Index_Type;
  std::string Default_Value;
  std::string Alias;
  bool Stemming = false;
  bool Hanja = false;
  bool Stopword = false;
  bool Bigram = false;

  bool operator==(const Cbasic_section_t&) const = default;
};

struct Cvirtual_section_t {
  std::string Virtual_Section_Name;
  std::string Alias;
  // Holds names, not pointers, so a copied struct stays self-contained; nothing here ties a name
  // to an existing Cbasic_section_t.
  std::vector<std::string> Original_Section_NameList;
  std::string Index_Type;
  bool Stemming = false;
  bool Hanja = false;
  bool Stopword = false;
  bool Bigram = false;

  bool operator==(const Cvirtual_section_t&) const = default;
};

struct Cunion_section_t {
  std::string Union_Section_Name;
  std::string Alias;
  std::vector<std::string> Section_NameList;

  bool operator==(const Cunion_section_t&) const = default;
};

struct Cprimary_section_t {
  std::string Primary_Section_Name;

  bool operator==(const Cprimary_section_t&) const = default;
};

// Owns its tables and sections by value: copying a schema copies all five lists, and no copy
// shares state with another.
struct Cschema_info_t {
  std::string Volume_Dir;
  std::string Schema_Name;
  std::string Alias;
  // Stored on its own, not summed from the Document_No of the Table_Info entries, so a change to
  // one does not reach the other.
  uint32_t Total_Document_No = 0;
  bool Schema_Type = false;
  bool Aux_Flag = false;
  std::vector<Ctable_info_t> Table_Info;
  std::vector<Cbasic_section_t> Basic_Section;
  std::vector<Cvirtual_section_t> Virtual_Section;
  std::vector<Cunion_section_t> Union_Section;
  std::vector<Cprimary_section_t> Primary_Section;

  // Lists compare element by element in order: the same two tables held as A, B and as B, A make
  // the schemas unequal.
  bool operator==(const Cschema_info_t&) const = default;
};

#endif  // TARVINO_COMMON_CSCHEMA_INFO_T_H_
