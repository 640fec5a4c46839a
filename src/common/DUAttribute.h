// DUAttribute: the name/value bag that receives one XML node's attributes, in
// document order. Names are stored as given (the DOM wrapper upper-cases
// them), so lookups are exact and case-sensitive. Plain value type; not
// synchronised.
#ifndef TARVINO_COMMON_DUATTRIBUTE_H_
#define TARVINO_COMMON_DUATTRIBUTE_H_

#include <set>
#include <string>
#include <vector>

struct _attribute {
  std::string name;
  std::string value;
};

class DUAttribute {
 public:
  void clear();
  // Appends the pair; a repeated name gives a second pair.
  void add(const std::string& name, const std::string& value);
  // Value of the first pair named exactly `name`, trimmed of tab, CR and LF at
  // both ends (blanks stay); empty when there is none.
  std::string getValue(const std::string& name);

  const std::vector<_attribute>& attributes() const { return list_; }
  // The names getValue was never asked for, in document order: attributes
  // that a reader does not know.
  std::vector<std::string> unread() const;

 private:
  std::set<std::string> unread_;  // names not yet asked for
  std::vector<_attribute> list_;
};

#endif  // TARVINO_COMMON_DUATTRIBUTE_H_
