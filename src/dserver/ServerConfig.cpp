#include "dserver/ServerConfig.h"

#include <fcntl.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <cstring>
#include <iostream>

#include "common/Conversion.h"
#include "common/FileUtil.h"
#include "common/IconvString.h"
#include "common/StrX.h"
#include "common/StringUtil.h"
#include "common/TarvinoDomParser.h"
#include "common/UniqueFd.h"

using xercesc::DOMNode;

namespace {

// The dictionary loader keeps root + "lib/k_dic" in 114 bytes; a longer
// root would overrun it in every request process.
constexpr size_t kMaxDictionaryDirectory = 114;
constexpr char kDictionarySubdirectory[] = "lib/k_dic";

int Refuse(const std::string& element, const std::string& attribute) {
  std::cout << element << " - " << attribute << " doesn't exist" << std::endl;
  return kConfigRefused;
}

std::string Trimmed(std::string text, const std::string& set) {
  StringUtil::TrimString(text, set);
  return text;
}

bool IsSkipped(TarvinoDomParser& parser, const DOMNode* node) {
  int16_t type = parser.GetNodeType(node);
  return type == DOMNode::TEXT_NODE || type == DOMNode::COMMENT_NODE;
}

bool RootTooLong(const std::string& root) {
  size_t length = root.size() + (root.back() == '/' ? 0 : 1) +
                  std::strlen(kDictionarySubdirectory);
  return length > kMaxDictionaryDirectory;
}

std::string DirectoryWithSlash(const std::string& directory) {
  if (!directory.empty() && directory.back() == '/') return directory;
  return directory + "/";
}

}  // namespace

ServerConfig::ServerConfig() { ACCESSLIST.emplace_back("127.0.0.1", true); }

int ServerConfig::convert_code_euckr2utf8(const std::string& text,
                                          std::string& result) {
  result = text;
  size_t newline = text.find('\n');
  if (newline == std::string::npos) return 0;
  for (const char* name : {"EUC-KR", "EUCKR", "euc-kr", "euckr"}) {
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
  std::string raw;
  FileUtil().ReadFile2(fileName, raw);
  if (raw.empty()) return -1;
  std::string text;
  convert_code_euckr2utf8(raw, text);

  TarvinoDomParser wrapper;
  int result = wrapper.CallXercesXMLParser(text.c_str(), "XML_BUFFER");
  if (result != 0) return result;
  parser = &wrapper;
  xercesc::DOMDocument* document = wrapper.GetDocument();
  std::string encoding = StrX(document->getXmlEncoding()).localForm();

  result = 0;
  for (DOMNode* child = document->getFirstChild(); child != nullptr;
       child = child->getNextSibling()) {
    if (wrapper.GetNodeType(child) == DOMNode::COMMENT_NODE) continue;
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
  return CheckRequired();
}

// A configuration that never states a required value is refused as one that
// states it empty, so the server cannot start on an unset port or directory.
int ServerConfig::CheckRequired() const {
  if (IP_ADDRESS.empty()) return Refuse("SERVER", "IP_ADDRESS");
  if (TARVINO_ROOT.empty()) return Refuse("SERVER", "TARVINO_ROOT");
  if (PORT == 0) return Refuse("SERVER", "PORT");
  if (NO_OF_CHILD == 0) return Refuse("SERVER", "NO_OF_CHILD");
  if (DIRECTORY.empty()) return Refuse("DATABASE", "DIRECTORY");
  if (NAME.empty()) return Refuse("DATABASE", "NAME");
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
    int result;
    if (name == "SERVER") {
      result = ReadServer(child);
    } else if (name == "DATABASE") {
      result = ReadDatabase(child, encoding);
    } else if (name == "RESULTSET") {
      result = ReadResultSet(child);
    } else if (name == "ACCESSLIST") {
      result = ReadAccessList(child);
    } else if (name == "USERWEIGHTSECTION") {
      result = ReadUserWeightSection(child);
    } else if (name == "RETRIEVE") {
      result = ReadRetrieve(child);
    } else if (name == "MEMORYDB") {
      result = ReadMemoryDB(child);
    } else {
      std::cout << "bad element name 1-> " << name << std::endl;
      return kConfigRefused;
    }
    if (result != 0) return result;
  }
  return 0;
}

int ServerConfig::ReadServer(const DOMNode* node) {
  DUAttribute a;
  parser->GetAttributes(node, a);
  std::string type = a.getValue("TYPE");
  if (!type.empty()) {
    StringUtil::ToUpperCase(type);
    TYPE = type == "TARVINO" ? 0 : 1;
  }
  IP_ADDRESS = a.getValue("IP_ADDRESS");
  if (IP_ADDRESS.empty()) return Refuse("SERVER", "IP_ADDRESS");
  TARVINO_ROOT = a.getValue("TARVINO_ROOT");
  if (TARVINO_ROOT.empty() || RootTooLong(TARVINO_ROOT)) {
    return Refuse("SERVER", "TARVINO_ROOT");
  }
  std::string lib = TARVINO_ROOT + "/lib";
  if (!UniqueFd(::open(lib.c_str(), O_RDONLY | O_CLOEXEC))) {
    std::cout << "SERVER - " << lib << " doesn't exist" << std::endl;
    return kConfigRefused;
  }
  PORT = Conversion::StrToInt(a.getValue("PORT"));
  if (PORT == 0) return Refuse("SERVER", "PORT");
  NO_OF_CHILD = Conversion::StrToInt(a.getValue("NO_OF_CHILD"));
  if (NO_OF_CHILD == 0) return Refuse("SERVER", "NO_OF_CHILD");
  TIMEOUT = Conversion::StrToInt(a.getValue("TIMEOUT"));
  if (TIMEOUT == 0) {
    std::cout << "SERVER - TIMEOUT is DEFAULT VALUE(60 seconds)" << std::endl;
    TIMEOUT = 60;
  }
  MAX_CHILD = Conversion::StrToInt(a.getValue("MAX_CHILD"));
  return 0;
}

int ServerConfig::ReadDatabase(const DOMNode* node,
                               const std::string& encoding) {
  DUAttribute a;
  parser->GetAttributes(node, a, encoding);
  DIRECTORY = a.getValue("DIRECTORY");
  if (DIRECTORY.empty()) return Refuse("DATABASE", "DIRECTORY");
  NAME = a.getValue("NAME");
  if (NAME.empty()) return Refuse("DATABASE", "NAME");
  DESCRIPTION = a.getValue("DESCRIPTION");
  if (DESCRIPTION.empty()) {
    std::cout << "DATABASE - DESCRIPTION doesn't exist" << std::endl;
    DESCRIPTION = NAME;
  }
  return 0;
}

int ServerConfig::ReadResultSet(const DOMNode* node) {
  DUAttribute a;
  parser->GetAttributes(node, a);
  MAX_RESULT_SIZE = Conversion::StrToInt(a.getValue("MAX_RESULT_SIZE"));
  SET_SIZE = Conversion::StrToInt(a.getValue("SET_SIZE"));
  REUSE = Conversion::StrToBool(a.getValue("REUSE"));
  return 0;
}

int ServerConfig::ReadAccessList(const DOMNode* node) {
  DUAttribute a;
  parser->GetAttributes(node, a);
  std::string ip = Trimmed(a.getValue("IP"), " \t\n");
  if (ip.empty()) return Refuse("ACCESSLIST", "IP");
  bool admin = Conversion::StrToBool(a.getValue("ADMIN"));
  // The built-in first entry already admits the local host.
  if (ip != "127.0.0.1") ACCESSLIST.emplace_back(ip, admin);
  return 0;
}

int ServerConfig::ReadUserWeightSection(const DOMNode* node) {
  DUAttribute a;
  parser->GetAttributes(node, a);
  std::string name = Trimmed(a.getValue("NAME"), " \t\n");
  if (name.empty()) {
    std::cout << "User Wegith section - Name doesn't exist" << std::endl;
    return kConfigRefused;
  }
  std::string method = a.getValue("METHOD");
  int32_t code = method == "LOG" ? 1 : method == "ROOT" ? 2 : 0;
  USERWEIGHTSECTION.emplace_back(name, code);
  return 0;
}

int ServerConfig::ReadRetrieve(const DOMNode* node) {
  DUAttribute a;
  parser->GetAttributes(node, a);
  PRUNING_SIZE = Conversion::StrToUInt(a.getValue("PRUNING_SIZE"));
  MAX_SORTING_SIZE = Conversion::StrToInt(a.getValue("MAX_SORTING_SIZE"));
  std::cout << " config-sorting:" << MAX_SORTING_SIZE << std::endl;
  MAX_QUERY_SIZE = Conversion::StrToInt(a.getValue("MAX_QUERY_SIZE"));
  MAX_ASTERISK_QUERY_SIZE =
      Conversion::StrToInt(a.getValue("MAX_ASTERISK_QUERY_SIZE"));
  std::string length = a.getValue("MAX_ASTERISK_QUERY_LENGTH");
  if (!length.empty()) MAX_ASTERISK_QUERY_LENGTH = Conversion::StrToInt(length);
  MAX_DOCUMENT_LIST_SIZE =
      Conversion::StrToInt(a.getValue("MAX_DOCUMENT_LIST_SIZE"));
  DOCUMENT_LENGTH_NORMALIZATION = a.getValue("DOCUMENT_LENGTH_NORMALIZATION");
  USER_QUERY_BROWSER = Conversion::StrToBool(a.getValue("USER_QUERY_BROWSER"));
  TrimmingByDelim(Trimmed(a.getValue("USER_WEIGHTING_SECTIONS"), " \t\n"), ' ',
                  USER_WEIGHTING_SECTIONS);
  QUERY_THESAURUS_FILES = a.getValue("QUERY_THESAURUS_FILES");
  SEARCH_PRIORITY = Conversion::StrToInt(a.getValue("SEARCH_PRIORITY"));
  return 0;
}

int ServerConfig::ReadMemoryDB(const DOMNode* node) {
  DUAttribute a;
  parser->GetAttributes(node, a);
  MEMORY_FILTERING_MODE =
      Conversion::StrToBool(a.getValue("MEMORY_FILTERING_MODE"));
  ADDITIONAL_MEMORY_SIZE =
      Conversion::StrToInt(a.getValue("ADDITIONAL_MEMORY_SIZE"));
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
    if (MEMORYSECTION.count(name) != 0) continue;
    std::string tables = Trimmed(section.getValue("TARGET_TABLES"), "\t\n");
    std::string schemas = Trimmed(section.getValue("TARGET_SCHEMAS"), "\t\n");
    memoryGroupList_t group;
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
  DIRECTORY = DirectoryWithSlash(DIRECTORY);
  std::cout << "DATABASE _DIRECTORY :[" << DIRECTORY << "]" << std::endl;
  return 0;
}

std::size_t MaxResultSize() {
  return config.MAX_RESULT_SIZE > 0
             ? static_cast<std::size_t>(config.MAX_RESULT_SIZE)
             : 0;
}
