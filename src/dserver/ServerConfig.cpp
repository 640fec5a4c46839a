/*
 * Turns the XML configuration file into ServerConfig's fields and derives paths, timeouts and
 * limits from them. ParseServerConfig reads the file, converts EUC-KR text and parses it;
 * processServerConfig then takes each known element through its table rows (ReadRows, ApplyRow)
 * and through a reader of its own if it has one, and CheckRequired looks at the outcome as a
 * whole. The readers share `parser`, which points at a wrapper local to ParseServerConfig, so they
 * work only during a parse. The path builders need DIRECTORY already filled in, and the free
 * functions at the end read the global `config`.
 */
#include "dserver/ServerConfig.h"

#include <sys/stat.h>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "common/Conversion.h"
#include "common/DUAttribute.h"
#include "common/FileUtil.h"
#include "common/IconvString.h"
#include "common/StrX.h"
#include "common/StringUtil.h"
#include "common/TarvinoDomParser.h"
#include "dserver/ServerConfigTable.h"

using xercesc::DOMNode;

namespace {

std::string Trimmed(std::string text, const std::string& set) {
  StringUtil::TrimString(text, set);
  return text;
}

// The line breaks and indentation between elements arrive as text nodes, so they must be passed
// over before a node's type or name is judged. Stray words between elements are passed over with
// them.
bool IsSkipped(TarvinoDomParser& parser, const DOMNode* node) {
  int16_t type = parser.GetNodeType(node);
  return type == DOMNode::TEXT_NODE || type == DOMNode::COMMENT_NODE;
}

// Why a file that is there was not read as the configuration.
std::string NotRegularReason(const std::string& path) {
  // stat follows symbolic links, so a link to a directory is reported as "a directory, not a
  // regular file". When stat itself fails, the general "a special file" stands.
  struct stat st {};
  const char* kind = "a special file";
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) kind = "a directory";
    if (S_ISFIFO(st.st_mode)) kind = "a named pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) kind = "a device";
    if (S_ISSOCK(st.st_mode)) kind = "a socket";
  }
  return std::string(kind) + ", not a regular file";
}

// Empty input gives "/", the file system's root, which is why the callers below return 1 on an
// empty DIRECTORY before they come here.
std::string DirectoryWithSlash(const std::string& directory) {
  if (!directory.empty() && directory.back() == '/') return directory;
  return directory + "/";
}

// Empty text, no words, 0 or false: what a required setting may not be.
bool IsUnset(const ServerConfig& config, const ConfigRow& row) {
  return std::visit(
      [&](auto member) {
        // `row.member` is a variant of pointers to members, and the visit picks the test from the
        // field's own type. Only zero counts as unset for a number: a PORT of -1 passes here and
        // is left to the row's check.
        const auto& value = config.*member;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_arithmetic_v<T>) {
          return value == 0;
        } else {
          return value.empty();
        }
      },
      row.member);
}

void StoreNumber(ServerConfig& config, const ConfigRow& row, int64_t number) {
  std::visit(
      [&](auto member) {
        auto& value = config.*member;
        using T = std::decay_t<decltype(value)>;
        // The lambda is compiled for every type the variant can hold, so strings, word lists and
        // flags need this compile-time branch, which leaves them untouched. int64_t carries both
        // the signed and the unsigned 32-bit settings up to this cast.
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
          value = static_cast<T>(number);
      },
      row.member);
}

int ApplyRow(ServerConfig& config, const ConfigRow& row,
             const std::string& text) {
  // An absent kIfGiven setting keeps the value the field already has, such as -1 for
  // MAX_ASTERISK_QUERY_LENGTH, and its check does not run. For the other needs empty text is
  // stored like any other.
  if (row.need == ConfigNeed::kIfGiven && text.empty()) return 0;
  switch (row.kind) {
    case ConfigKind::kServerType: {
      std::string type = text;
      StringUtil::ToUpperCase(type);
      // Case does not matter, and any text other than TARVINO selects the distributed server:
      // "tarvino" gives 0, "DTARVINO" gives 1.
      config.TYPE = type == "TARVINO" ? 0 : 1;
      break;
    }
    case ConfigKind::kWordList:
      ServerConfig::TrimmingByDelim(
          Trimmed(text, " \t\n"), ' ',
          config.*std::get<std::vector<std::string> ServerConfig::*>(
                      row.member));
      break;
    case ConfigKind::kText:
      config.*std::get<std::string ServerConfig::*>(row.member) = text;
      break;
    case ConfigKind::kFlag:
      config.*std::get<bool ServerConfig::*>(row.member) =
          Conversion::StrToBool(text);
      break;
    case ConfigKind::kInt:
      StoreNumber(config, row, Conversion::StrToInt(text));
      break;
    case ConfigKind::kUInt:
      StoreNumber(config, row, Conversion::StrToUInt(text));
      break;
  }
  // The value is tested after conversion, so PORT="0" is refused just like an empty one. Keeping
  // this ahead of the row's check lets a required row's check rely on a set value, as
  // CheckTarvinoRoot does when it calls back() on the root.
  if (row.need == ConfigNeed::kRequired && IsUnset(config, row))
    return RefuseSetting(row.element, row.attribute);
  return row.check != nullptr ? row.check(config) : 0;
}

// The elements the configuration may hold, each read through its rows and,
// for repeated entries, a reader of its own.
struct ConfigElement {
  const char* name;
  bool encoded;  // attribute texts converted from the file's encoding
  // Null when the table rows are all the element has. Otherwise it runs after them, on the same
  // attributes.
  int (ServerConfig::*entries)(const DOMNode* node, DUAttribute& attributes);
  bool has_children;  // its child elements are read (MEMORYDB's sections)
};

}  // namespace

ServerConfig::ServerConfig() { ACCESSLIST.emplace_back("127.0.0.1", true); }

int ServerConfig::convert_code_euckr2utf8(const std::string& text,
                                          std::string& result) {
  result = text;
  size_t newline = text.find('\n');
  if (newline == std::string::npos) return 0;
  for (const char* name : {"EUC-KR", "EUCKR", "euc-kr", "euckr"}) {
    // find gives the first occurrence, so one at or past the newline proves that the first line
    // lacks this spelling. The declaration is changed to utf-8 along with the bytes; otherwise the
    // parser would decode the converted text as EUC-KR.
    size_t at = text.find(name);
    if (at == std::string::npos || at >= newline) continue;
    std::string declared = text;
    declared.replace(at, std::strlen(name), "utf-8");
    result = declared;
    IconvString("EUC-KR", "UTF-8", declared, result);
    return 0;
  }
  return 0;
}

int ServerConfig::ParseServerConfig(const std::string& fileName) {
  file_ = fileName;
  std::string raw;
  // errno must be read straight after the failed read, since any call placed in between could
  // overwrite it. A result of -2 has no errno to report, so the reason comes from the file's kind.
  if (const int read = ReadRegularFile(fileName, raw); read != 0) {
    // errno says nothing of a file refused for its kind.
    parse_failure = read == -2 ? NotRegularReason(fileName)
                               : std::string(std::strerror(errno));
    return -1;
  }
  if (raw.empty()) {
    parse_failure = "the file is empty";
    return -1;
  }
  std::string text;
  convert_code_euckr2utf8(raw, text);

  TarvinoDomParser wrapper;
  int result = wrapper.CallXercesXMLParser(text.c_str(), "XML_BUFFER");
  if (result != 0) {
    parse_failure = wrapper.GetLastError();
    return result;
  }
  // The wrapper is a local object, so the member pointer is cleared again after the loop. Leave
  // that loop with break, not return, or `parser` would dangle.
  parser = &wrapper;
  xercesc::DOMDocument* document = wrapper.GetDocument();
  std::string encoding = StrX(document->getXmlEncoding()).localForm();

  result = 0;
  for (DOMNode* child = document->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (wrapper.GetNodeType(child) == DOMNode::COMMENT_NODE) continue;
    // Only comments may stand beside SERVERCONFIG at the top level; a processing instruction of
    // another name, for example, refuses the file.
    std::string name = wrapper.GetNodeName(child);
    if (name != "SERVERCONFIG") {
      std::cout << "bad element name -> " << name << std::endl;
      result = kConfigRefused;
      break;
    }
    if (processServerConfig(child, encoding) == kConfigRefused) {
      result = kConfigRefused;
      break;
    }
  }
  parser = nullptr;
  if (result != 0) return result;
  // ReadRows refuses an empty required setting only in an element that is present. With no
  // DATABASE element at all, it is this call that reports DIRECTORY.
  return CheckRequired();
}

// A configuration that never states a required value is refused as one that
// states it empty, so the server cannot start on an unset port or directory.
int ServerConfig::CheckRequired() const {
  for (const ConfigRow& row : ConfigRows()) {
    if (row.need == ConfigNeed::kRequired && IsUnset(*this, row))
      return RefuseSetting(row.element, row.attribute);
  }
  return 0;
}

int ServerConfig::processServerConfig(const DOMNode* node,
                                      const std::string& encoding) {
  for (DOMNode* child = node->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (IsSkipped(*parser, child)) continue;
    std::string name = parser->GetNodeName(child);
    if (parser->GetNodeType(child) != DOMNode::ELEMENT_NODE) {
      std::cout << "bad element name 2-> " << name << std::endl;
      return kConfigRefused;
    }
    // The table has to stay inside a member function, because the readers it points to are
    // private. A row's element name in ConfigRows must match a name here, or the row is never
    // read.
    static constexpr ConfigElement kElements[] = {
        {"SERVER", false, nullptr, false},
        {"DATABASE", true, nullptr, false},
        {"RESULTSET", false, nullptr, false},
        {"ACCESSLIST", false, &ServerConfig::ReadAccessList, false},
        {"USERWEIGHTSECTION", false, &ServerConfig::ReadUserWeightSection,
         false},
        {"RETRIEVE", false, nullptr, false},
        {"MEMORYDB", false, &ServerConfig::ReadMemorySections, true},
    };
    const ConfigElement* element = nullptr;
    for (const ConfigElement& known : kElements)
      if (name == known.name) element = &known;
    if (element == nullptr) {
      std::cout << "bad element name 1-> " << name << std::endl;
      return kConfigRefused;
    }
    DUAttribute a;
    if (element->encoded && !encoding.empty()) {
      parser->GetAttributes(child, a, encoding);
    } else {
      parser->GetAttributes(child, a);
    }
    // ACCESSLIST and USERWEIGHTSECTION have no rows, so this returns 0 for them and their reader
    // does all the work.
    int result = ReadRows(a, element->name);
    if (result == 0 && element->entries != nullptr)
      result = (this->*element->entries)(child, a);
    if (result != 0) return result;
    // This comes after both the rows and the element's reader, because an attribute counts as read
    // only once one of them has asked for it. Called earlier, it would warn about valid settings.
    WarnUnread(element->name, a);
    if (!element->has_children) WarnChildElements(child, element->name);
  }
  return 0;
}

// A setting written with a typo (REUS for REUSE) would otherwise be lost in
// silence, and its default taken: each unknown name gets one line.
void ServerConfig::WarnUnread(const char* element, const DUAttribute& a) const {
  for (const std::string& name : a.unread())
    std::cerr << "[WARNING] " << file_ << ": " << element << " attribute "
              << name << " is not a setting; it is ignored" << std::endl;
}

void ServerConfig::WarnChildElements(const DOMNode* node,
                                     const char* element) const {
  for (DOMNode* child = node->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (parser->GetNodeType(child) != DOMNode::ELEMENT_NODE) continue;
    std::cerr << "[WARNING] " << file_ << ": " << element << " element "
              << parser->GetNodeName(child)
              << " is not a setting; it is ignored" << std::endl;
  }
}

int ServerConfig::ReadRows(DUAttribute& a, const char* element) {
  for (const ConfigRow& row : ConfigRows()) {
    if (std::strcmp(row.element, element) != 0) continue;
    if (int result = ApplyRow(*this, row, a.getValue(row.attribute)))
      return result;
  }
  return 0;
}

int ServerConfig::ReadAccessList(const DOMNode* /*node*/, DUAttribute& a) {
  std::string ip = Trimmed(a.getValue("IP"), " \t\n");
  if (ip.empty()) return RefuseSetting("ACCESSLIST", "IP");
  // ADMIN is asked for even when the entry is then dropped as the local host's, so WarnUnread does
  // not report it.
  bool admin = Conversion::StrToBool(a.getValue("ADMIN"));
  // The built-in first entry already admits the local host.
  if (ip != "127.0.0.1") ACCESSLIST.emplace_back(ip, admin);
  return 0;
}

int ServerConfig::ReadUserWeightSection(const DOMNode* /*node*/,
                                        DUAttribute& a) {
  std::string name = Trimmed(a.getValue("NAME"), " \t\n");
  if (name.empty()) {
    std::cout << "User Wegith section - Name doesn't exist" << std::endl;
    return kConfigRefused;
  }
  std::string method = a.getValue("METHOD");
  // The match is exact, so "log" or an empty METHOD falls to 0, the constant weight.
  int32_t code = method == "LOG" ? 1 : method == "ROOT" ? 2 : 0;
  USERWEIGHTSECTION.emplace_back(name, code);
  return 0;
}

int ServerConfig::ReadMemorySections(const DOMNode* node,
                                     DUAttribute& /*attributes*/) {
  for (DOMNode* child = node->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (IsSkipped(*parser, child)) continue;
    if (parser->GetNodeType(child) != DOMNode::ELEMENT_NODE ||
        parser->GetNodeName(child) != "MEMORYSECTION") {
      std::cout << "Invalid MemoryDB Option" << std::endl;
      return 1;
    }
    DUAttribute section;
    parser->GetAttributes(child, section);
    std::string name = Trimmed(section.getValue("NAME"), " \t\n");
    // The first section of a name wins. A repeat is dropped whole, before its targets are read or
    // its unknown attributes reported.
    if (MEMORYSECTION.count(name) != 0) continue;
    std::string tables = Trimmed(section.getValue("TARGET_TABLES"), "\t\n");
    std::string schemas = Trimmed(section.getValue("TARGET_SCHEMAS"), "\t\n");
    WarnUnread("MEMORYSECTION", section);
    memoryGroupList_t group;
    // Tables take precedence: with TARGET_TABLES="A B" the group is kind 0 with names A and B,
    // whatever TARGET_SCHEMAS says. Both were asked for above, so the unused one draws no warning.
    group.kind = tables.empty() ? 1 : 0;
    TrimmingByDelim(tables.empty() ? schemas : tables, ' ', group.names);
    MEMORYSECTION.emplace(name, std::move(group));
  }
  return 0;
}

int ServerConfig::TrimmingByDelim(const std::string& text, char delimiter,
                                  std::vector<std::string>& list) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(delimiter, start);
    if (end == std::string::npos) end = text.size();
    // Empty pieces are dropped, so runs of delimiters act as one: "a  b" yields "a" and "b". Words
    // are appended; what the list already held stays.
    if (end > start) list.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}

int ServerConfig::CreatePidPath(const std::string& baseName) {
  if (DIRECTORY.empty()) return 1;
  size_t slash = baseName.rfind('/');
  std::string base =
      slash == std::string::npos ? baseName : baseName.substr(slash + 1);
  // With DIRECTORY "/db", PORT 7000 and baseName "/bin/srv" this gives "/db/srv7000.pid". The port
  // keeps servers that share a directory and a program name apart, so PORT must be read first.
  PID_PATH = DirectoryWithSlash(DIRECTORY) + base + std::to_string(PORT) + ".pid";
  return 0;
}

int ServerConfig::CreateLogPath(const std::string& /*baseName*/) {
  if (DIRECTORY.empty()) return 1;
  LOG_PATH = DirectoryWithSlash(DIRECTORY);
  return 0;
}

int ServerConfig::SetServerType(int32_t type) {
  TYPE = type;
  return 0;
}

int ServerConfig::NormalizeDBPath() {
  if (DIRECTORY.empty()) return 1;
  // Repeating the call changes nothing, as a slash is added only where none ends the path.
  DIRECTORY = DirectoryWithSlash(DIRECTORY);
  std::cout << "DATABASE _DIRECTORY :[" << DIRECTORY << "]" << std::endl;
  return 0;
}

bool IsTcpPort(int32_t port) { return port >= 1 && port <= 65535; }

std::string PortOutOfRange(int32_t port, const std::string& whose) {
  return "PORT " + std::to_string(port) + whose + " is outside 1-65535";
}

std::chrono::seconds MemberTimeout() {
  // A negative TIMEOUT also ends up as 60 here; DefaultTimeout replaces only 0.
  return std::chrono::seconds(config.TIMEOUT > 0 ? config.TIMEOUT : 60);
}

std::chrono::seconds RequestBodyTimeout() {
  return std::chrono::seconds(config.BODY_TIMEOUT > 0 ? config.BODY_TIMEOUT
                                                      : 180);
}

std::size_t MaxResultSize() {
  // Without this test a negative setting would turn into a huge unsigned count and lift the cap.
  return config.MAX_RESULT_SIZE > 0
             ? static_cast<std::size_t>(config.MAX_RESULT_SIZE)
             : 0;
}
