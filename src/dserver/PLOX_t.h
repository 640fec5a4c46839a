// PLOX_t: the directory of member search servers, read at start-up from
// PLOX.xml (or PLOX.conf in the auto-configuration mode) and filled with each
// member's schemas by GET_DB_INFO. Results are int codes as documented per
// call; nothing throws. Read-only after start-up; every forked request
// process works on its own copy, so no lock guards it.
#ifndef TARVINO_DSERVER_PLOX_T_H_
#define TARVINO_DSERVER_PLOX_T_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/Cschema_info_t.h"

// One member search server.
struct server_info_t {
  int16_t SERVER_ID = 0;
  std::string IP_ADDRESS;
  int32_t PORT = 0;
  std::string DB_NAME;
  std::string DB_DESCRIPTION;
  std::vector<Cschema_info_t> schemas;  // empty until GET_DB_INFO answers
};

class PLOX_t {
 public:
  using Members = std::map<int16_t, server_info_t>;

  PLOX_t();

  // 0; the DOM wrapper's code when the file does not parse; 1 after its
  // message when a Server element lacks a required attribute or has a PORT
  // outside 1-65535 (`refusal` says which).
  int parse_PLOX(const std::string& path);
  // Asks members for their schemas (only those without any unless `force`),
  // one after another, each answer within TIMEOUT, none once the waits are
  // cut short (WaitsCutShort); -1 when the directory is empty, else 0.
  int fill_ServerSchemas(bool force);
  // 0 and a copy of the member; -1001 for an empty directory; -1002 when no
  // member has the id. Leaves `current` at the member found (or at the end).
  int get_ServerInfo(int16_t server_id, server_info_t& info);
  void print_PLOX();

  void setAutoConfMode(bool flag) { auto_conf_ = flag; }
  bool getAutoConfMode() const { return auto_conf_; }

  // 0, or -1 when the file cannot be opened. Replaces the whole directory.
  int parse_PLOX_Conf(const std::string& path);
  // Splits "id address port" at any of `delimiters`; a line that stops before
  // the port leaves address and port as they were.
  void Tokenize(const std::string& line, int16_t& server_id,
                std::string& address, int32_t& port,
                const std::string& delimiters);

  // Ascending server ids; the handlers walk them with `current`.
  Members members;
  Members::iterator current;
  // The parser's text when parse_PLOX could not parse the file, else empty.
  std::string parse_error;
  // Why parse_PLOX refused a Server element (its result 1), else empty.
  std::string refusal;

 private:
  bool auto_conf_ = false;
};

// The server's directory, built before main and inherited by request processes.
extern PLOX_t plox;

#endif  // TARVINO_DSERVER_PLOX_T_H_
