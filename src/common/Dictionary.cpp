/*
 * Holds word, level and synonym entries in one vector and finds a query's synonyms by binary
 * search. load takes entries from XML and sorts the whole vector, while read appends line-form
 * entries in the order found. expand relies on the order of compareWordItem, so a file for read
 * must already be sorted that way, or a later load must sort it. write produces the form that read
 * takes, through the same pair of stream operators.
 */
#include "common/Dictionary.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/Conversion.h"
#include "common/DUAttribute.h"
#include "common/FileUtil.h"
#include "common/StrX.h"
#include "common/StringUtil.h"

using namespace xercesc;

namespace {

// The count line comes from a file; it only sizes the list ahead, so a
// wrong or hostile count must not decide how much is reserved.
constexpr long long kMaxCountHint = 65536;

// Names longer than this are cut; queries are short.
constexpr std::size_t kUtf8NameLimit = 100;

// Xerces compares names as UTF-16, and these literals need no conversion at run time. XML names
// are case-sensitive, so the spelling here must match the dictionary files.
const XMLCh kWord[] = u"Word";
const XMLCh kLevel[] = u"Level";
const XMLCh kSynonym[] = u"Synonym";
const XMLCh kName[] = u"name";
const XMLCh kNo[] = u"no";

}  // namespace

// Levels compare as numbers, so ("car", 2) comes before ("car", 10), and both come before ("cars",
// 1).
bool compareWordItem(const _WordItem& a, const _WordItem& b) {
  const int order = a.name.compare(b.name);
  return order < 0 || (order == 0 && a.level < b.level);
}

// A coarser form of compareWordItem: a list sorted by name and level is also sorted by name, which
// lets expand search the same vector with either.
bool compareWordItemName(const _WordItem& a, const _WordItem& b) {
  return a.name < b.name;
}

std::ostream& operator<<(std::ostream& out, const _WordItem& item) {
  return out << item.name << " " << item.level << " " << item.synonym;
}

std::istream& operator>>(std::istream& in, _WordItem& item) {
  _WordItem read;
  if (in >> read.name >> read.level >> read.synonym) item = std::move(read);
  return in;
}

Dictionary::Dictionary() = default;
Dictionary::~Dictionary() = default;

int Dictionary::load(const std::string& fileName) {
  const int parsed = parser.CallXercesXMLParser(fileName.c_str(), "XML_FILE");
  DOMDocument* document = parsed == 0 ? parser.GetDocument() : nullptr;
  if (document == nullptr) {
    std::cerr << "DOM Parser Error!!" << std::endl;
    // A parse that reports success but yields no document still has to fail, hence the -1 in place
    // of 0.
    return parsed != 0 ? parsed : -1;
  }
  // Set before the loops because the names and attributes below are converted according to it.
  encoding = StrX(document->getXmlEncoding()).localForm();

  // Collected apart, so a failure half way can never leave half a file in
  // the list.
  std::vector<_WordItem> found;
  DUAttribute attributes;
  // Finds Word elements at any depth, not just children of the root. The document owns the
  // returned list, so it is not deleted here.
  DOMNodeList* words = document->getElementsByTagName(kWord);
  for (XMLSize_t w = 0; w < words->getLength(); ++w) {
    auto* word = static_cast<DOMElement*>(words->item(w));
    // A word without a name could never match a query; skip it whole.
    if (!word->hasAttribute(kName)) continue;
    const std::string name = transLocalCode(word->getAttribute(kName), encoding);
    DOMNodeList* levels = word->getElementsByTagName(kLevel);
    for (XMLSize_t l = 0; l < levels->getLength(); ++l) {
      auto* level = static_cast<DOMElement*>(levels->item(l));
      // Without a number the level is unknown; it must not pass as level 0.
      if (!level->hasAttribute(kNo)) continue;
      const int number = Conversion::StrToInt(StrX(level->getAttribute(kNo)).localForm());
      DOMNodeList* synonyms = level->getElementsByTagName(kSynonym);
      for (XMLSize_t s = 0; s < synonyms->getLength(); ++s) {
        parser.GetAttributes(synonyms->item(s), attributes, encoding);
        // The attribute bag holds upper-cased names, hence "VALUE", while the direct look-ups
        // above use the document's own spelling. One entry is made for each Synonym, so word and
        // level repeat.
        found.push_back({name, number, attributes.getValue("VALUE")});
      }
    }
  }
  items.insert(items.end(), std::make_move_iterator(found.begin()),
               std::make_move_iterator(found.end()));
  // Sorts old and new entries together, so several files can be loaded one after another.
  // std::sort is not stable: synonyms with the same word and level may end up in any order among
  // themselves.
  std::sort(items.begin(), items.end(), compareWordItem);
  return 0;
}

int Dictionary::read(const std::string& fileName) {
  std::string text;
  if (ReadRegularFile(fileName, text) != 0) return -1;
  std::istringstream in(std::move(text));
  long long count = 0;
  // The count is only a hint: a count of 2 before three entries still reads three, and 10000000
  // reserves room for 65536 more. If the first token is no number, the stream stays failed, the
  // loop below adds nothing and the result is still 0.
  if (in >> count && count > 0) {
    items.reserve(items.size() +
                  static_cast<std::size_t>(std::min(count, kMaxCountHint)));
  }
  _WordItem item;
  while (in >> item) items.push_back(item);
  return 0;
}

int Dictionary::write(const std::string& fileName) {
  if (items.empty()) return 0;
  std::ofstream out(fileName, std::ios::out | std::ios::trunc);
  if (!out) {
    std::cerr << "File open error ! (" << fileName << ")" << std::endl;
    return -1;
  }
  out << items.size() << "\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The line break goes between entries, so the last line has none.
    if (i > 0) out << "\n";
    out << items[i];
  }
  // A full disk must not pass for a written dictionary.
  out.close();
  return out ? 0 : -1;
}

// With (car, 1, auto) and (car, 2, vehicle) in the list, "car" becomes "car auto vehicle" for no
// levels and "car vehicle auto" for the levels 2, 1. A level given twice adds its synonyms twice,
// and a query without entries stays as it is.
int Dictionary::expand(std::string& query, const std::vector<int>& levels) {
  std::string result = query;
  auto append = [&](auto range) {
    for (auto it = range.first; it != range.second; ++it) {
      result += " ";
      result += it->synonym;
    }
  };
  // Only name and level of the key take part in the search; its synonym stays empty.
  _WordItem key;
  key.name = query;
  if (levels.empty()) {
    append(std::equal_range(items.begin(), items.end(), key,
                            compareWordItemName));
  } else {
    for (int level : levels) {
      key.level = level;
      append(std::equal_range(items.begin(), items.end(), key,
                              compareWordItem));
    }
  }
  query = std::move(result);
  return 0;
}

std::string Dictionary::transLocalCode(const XMLCh* text,
                                       std::string encodingName) {
  // The name was passed by value, so lower-casing it leaves the caller's encoding untouched.
  StringUtil::ToLowerCase(encodingName);
  if (encodingName == "utf-8" || encodingName == "utf8") {
    return TarvinoDomParser::ToUtf8(text, kUtf8NameLimit);
  }
  return StrX(text).localForm();
}
