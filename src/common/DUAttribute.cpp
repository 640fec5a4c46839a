/*
 * Keeps the pairs in a list for their order and the names not yet asked for in a set, so a reader
 * can fetch what it knows and then list the rest.
 */
#include "common/DUAttribute.h"

#include "common/StringUtil.h"

void DUAttribute::clear() {
  unread_.clear();
  list_.clear();
}

void DUAttribute::add(const std::string& name, const std::string& value) {
  list_.push_back({name, value});
  unread_.insert(name);
}

std::string DUAttribute::getValue(const std::string& name) {
  // The set holds a repeated name once, so a single request marks all its pairs as read.
  unread_.erase(name);
  for (const _attribute& a : list_) {
    if (a.name == name) {
      // Trims a copy; attributes() still shows the value as it was added.
      std::string value = a.value;
      StringUtil::TrimString(value, "\t\r\n");
      return value;
    }
  }
  return {};
}

std::vector<std::string> DUAttribute::unread() const {
  std::vector<std::string> names;
  for (const _attribute& a : list_)
    if (unread_.count(a.name) != 0) names.push_back(a.name);
  return names;
}
