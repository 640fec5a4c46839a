// ServerConfig: the distributed server's settings, read once at start-up from
// the XML configuration file into the process-wide `config`, which every
// request process inherits across fork. Readers return 0 on success; a parse
// failure gives the DOM wrapper's code, and a configuration the server must
// refuse gives kConfigRefused after its message (the caller ends the program).
#ifndef TARVINO_DSERVER_SERVERCONFIG_H_
#define TARVINO_DSERVER_SERVERCONFIG_H_

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

class DUAttribute;
class TarvinoDomParser;

struct AccessRight {
  AccessRight(std::string address_, bool admin_)
      : address(std::move(address_)), admin(admin_) {}
  std::string address;  // exact dotted address, or a pattern ending in ".*"
  bool admin;           // stored only; grants nothing
};

struct UserWeightSection {
  UserWeightSection(std::string name_, int32_t method_)
      : name(std::move(name_)), method(method_) {}
  std::string name;
  int32_t method;  // 0 CONSTANT, 1 LOG, 2 ROOT
};

struct memoryGroupList_t {
  int32_t kind = 0;  // 0: names are tables, 1: names are schemas
  std::vector<std::string> names;
};

// The configuration was read but must not be served (its message printed).
inline constexpr int kConfigRefused = 100;

class ServerConfig {
 public:
  ServerConfig();

  int ParseServerConfig(const std::string& fileName);
  // 0, 1 after "Invalid MemoryDB Option", kConfigRefused.
  int processServerConfig(const xercesc::DOMNode* node,
                          const std::string& encoding);
  // The whole text from EUC-KR to UTF-8 when its first line declares EUC-KR.
  static int convert_code_euckr2utf8(const std::string& text,
                                     std::string& result);
  int CreatePidPath(const std::string& baseName);
  int CreateLogPath(const std::string& baseName);
  static int TrimmingByDelim(const std::string& text, char delimiter,
                             std::vector<std::string>& list);
  int SetServerType(int32_t type);
  int NormalizeDBPath();

  int32_t TYPE = 0;  // 1 distributed server, 0 member search server
  int32_t NO_OF_CHILD = 0;
  int32_t MAX_CHILD = 0;
  int32_t TIMEOUT = 0;
  std::string IP_ADDRESS;
  int32_t PORT = 0;
  std::string TARVINO_ROOT;
  std::string DIRECTORY;
  std::string NAME;
  std::string DESCRIPTION;
  std::string PID_PATH;
  std::string LOG_PATH;
  bool REUSE = false;
  int32_t MAX_RESULT_SIZE = 0;
  int32_t SET_SIZE = 0;
  std::vector<AccessRight> ACCESSLIST;
  uint32_t PRUNING_SIZE = 0;
  int32_t MAX_SORTING_SIZE = 0;
  uint32_t MAX_DOCUMENT_LIST_SIZE = 0;
  std::map<std::string, memoryGroupList_t> MEMORYSECTION;
  bool MEMORY_FILTERING_MODE = false;
  int32_t ADDITIONAL_MEMORY_SIZE = 0;
  int32_t MAX_QUERY_SIZE = 0;
  int32_t MAX_ASTERISK_QUERY_SIZE = 0;
  int32_t MAX_ASTERISK_QUERY_LENGTH = -1;
  std::vector<std::string> USER_WEIGHTING_SECTIONS;
  std::string DOCUMENT_LENGTH_NORMALIZATION;
  bool USER_QUERY_BROWSER = false;
  std::string QUERY_THESAURUS_FILES;
  int32_t SEARCH_PRIORITY = 0;
  std::vector<UserWeightSection> USERWEIGHTSECTION;
  // Seconds a client has to send the whole body of a request once its
  // header is in (SERVER's BODY_TIMEOUT); 0 or less means 180. A setting of
  // this server only, for tests and sites that want a tighter bound.
  int32_t BODY_TIMEOUT = 0;

  // Why ParseServerConfig could not read or parse the file (the system's
  // text, or the parser's with its line and column); empty otherwise.
  std::string parse_failure;

 private:
  // The element's rows of the configuration table: 0, or kConfigRefused.
  int ReadRows(DUAttribute& attributes, const char* element);
  int ReadAccessList(const xercesc::DOMNode* node, DUAttribute& attributes);
  int ReadUserWeightSection(const xercesc::DOMNode* node,
                            DUAttribute& attributes);
  // 0, or 1 after "Invalid MemoryDB Option".
  int ReadMemorySections(const xercesc::DOMNode* node,
                         DUAttribute& attributes);
  int CheckRequired() const;
  // One warning line, on standard error, for each attribute no reader
  // asked for, and for each child element of an element that has none.
  void WarnUnread(const char* element, const DUAttribute& attributes) const;
  void WarnChildElements(const xercesc::DOMNode* node,
                         const char* element) const;

  // The wrapper of the parse in progress; null outside ParseServerConfig.
  TarvinoDomParser* parser = nullptr;
  // The file being read, named in the warning lines.
  std::string file_;
};

// The server's one configuration.
extern ServerConfig config;

// A configured port (the server's or a member's) names a TCP port only
// within 1-65535; the socket calls would take any other's low 16 bits.
bool IsTcpPort(int32_t port);
// The fact line's text for a port that is not one: "PORT 99999", `whose`
// (" of ..." or empty) and " is outside 1-65535".
std::string PortOutOfRange(int32_t port, const std::string& whose = "");

// MAX_RESULT_SIZE as a count (a configuration below 1 counts as 0): the cap
// of every merge and every member fetch.
std::size_t MaxResultSize();

// TIMEOUT as a duration (60 s when not above 0): the most one fan-out to the
// members may take, and each member's answer to GET_DB_INFO.
std::chrono::seconds MemberTimeout();
// BODY_TIMEOUT as a duration (180 s when not above 0).
std::chrono::seconds RequestBodyTimeout();

// Reads the file into `config`, applies the defaults and builds PID_PATH and
// LOG_PATH. 0 on success; nonzero after its message (the server exits 1).
int read_Configuration(const std::string& fileName);
void print_configuration();

#endif  // TARVINO_DSERVER_SERVERCONFIG_H_
