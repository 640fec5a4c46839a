/*
 * Writes a search's identifying fields into one string and reads such a string back by position.
 * CheckSetKeyFields belongs before composing, because the composer joins texts without looking
 * inside them.
 */
#include "dserver/ComposeSetKey.h"

#include <string_view>

#include "common/Conversion.h"
#include "common/TarvinoError.h"

namespace {

// The separator ends a field rather than standing between two, so the last field has one too and
// DecomposeSetKey can read it.
void Field(std::string& key, std::string_view value) {
  key += value;
  key += kSetKeySeparator;
}

void Field(std::string& key, long long value) {
  Field(key, std::to_string(value));
}

bool HoldsSeparator(std::string_view text) {
  return text.find(kSetKeySeparator) != std::string_view::npos;
}

}  // namespace

std::string ComposeSetKey(const Cparameter_t& request, const std::string& kind) {
  std::string key;
  const bool retrieve = kind == "RETRIEVE";
  if (!retrieve && kind != "RETRIEVE_IN_RESULT" && kind != "SORT_BY_SECTION")
    return key;
  Field(key, request.QUERY);
  Field(key, request.METHOD);
  Field(key, request.SPACE_OPERATOR);
  if (retrieve) {
    // An empty fourth field holds the place that SET_ID takes in the other kinds. Query cat,
    // method 1, operator 2 and table T1 give cat<:>1<:>2<:><:>T1<:>.
    Field(key, "");
    for (const std::string& table : request.TABLE_NAME) Field(key, table);
    return key;
  }
  Field(key, request.SET_ID);
  if (kind == "SORT_BY_SECTION") {
    for (const std::string& name : request.SECTION_NAMELIST) Field(key, name);
    // The empty field marks the end of the section names, whose number varies, before the order
    // and the key type.
    Field(key, "");
    Field(key, request.ORDER ? 1 : 0);
    Field(key, request.SORTING_KEY_TYPE);
  }
  return key;
}

void DecomposeSetKey(const std::string& key, std::string& query,
                     std::vector<std::string>& names, int& method,
                     int& space_operator) {
  names.clear();
  const std::string_view sep(kSetKeySeparator);
  std::size_t start = 0;
  // Counts from 0, so fields 0 to 2 are the fixed values, 3 is passed over and names start at 4.
  for (int field = 0;; ++field) {
    const std::size_t end = key.find(sep, start);
    if (end == std::string::npos) return;
    const std::string value = key.substr(start, end - start);
    start = end + sep.size();
    switch (field) {
      case 0: query = value; break;
      case 1: method = Conversion::StrToInt(value); break;
      case 2: space_operator = Conversion::StrToInt(value); break;
      case 3: break;
      default: names.push_back(value);
    }
  }
}

int CheckSetKeyFields(const Cparameter_t& request, Cparameter_t& answer) {
  bool unsafe = HoldsSeparator(request.QUERY);
  for (const std::string& name : request.TABLE_NAME)
    unsafe = unsafe || HoldsSeparator(name);
  for (const std::string& name : request.SECTION_NAMELIST)
    unsafe = unsafe || HoldsSeparator(name);
  if (!unsafe) return 0;
  answer.ERRCODE = -1005;
  answer.ERRMSG = TarvinoError::GetErrorMsg(answer.ERRCODE);
  return answer.ERRCODE;
}
