/*
 * Builds the map of member servers from an XML file or a plain text file, then asks the members
 * over the network for their schemas. One of the two parsers has to run first, since
 * fill_ServerSchemas walks the entries they store and get_ServerInfo looks them up. An empty
 * `schemas` marks a member still to be asked, so an unforced fill can be repeated to reach those
 * that failed. The map and `current` are shared state: a parse that succeeds sets `current` to the
 * end, and a lookup moves it.
 */
#include "dserver/PLOX_t.h"

#include <iostream>
#include <sstream>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/util/XMLString.hpp>

#include "common/ClientLIB.h"
#include "dserver/dRequest_t.h"
#include "common/Conversion.h"
#include "common/Cparameter_t.h"
#include "common/DUAttribute.h"
#include "common/FileUtil.h"
#include "common/SocketIO.h"
#include "common/StrX.h"
#include "common/TarvinoDomParser.h"
#include "dserver/ServerConfig.h"

PLOX_t plox;

// `members` is declared before `current` in the class, so the map already exists when its end() is
// taken here. Swapping the two declarations would break this.
PLOX_t::PLOX_t() : current(members.end()) {}

int PLOX_t::parse_PLOX(const std::string& path) {
  std::cout << "FILE : " << path << std::endl;
  // Both texts are emptied first, so a later call cannot show the reason of an earlier failure.
  parse_error.clear();
  refusal.clear();
  // One line per attribute missing; the facts go to the caller.
  const auto refuse = [&](const char* attribute, std::string why) {
    std::cout << "SERVER - " << attribute << " does not exist" << std::endl;
    refusal = std::move(why);
    return 1;
  };
  const std::string lacks = "a Server element lacks the attribute named above";
  TarvinoDomParser parser;
  if (const int rc = parser.CallXercesXMLParser(path.c_str(), "XML_FILE");
      rc != 0) {
    std::cout << "DOM Parser Error!!" << std::endl;
    parse_error = parser.GetLastError();
    return rc;
  }
  // What the reader passes over or changes is said, one line each: a
  // member lost to a typo or a repeated id is otherwise found only when its
  // tables cannot be searched.
  const auto warn = [&](const std::string& what) {
    std::cerr << "[WARNING] " << path << ": " << what << std::endl;
  };
  // The wrapper upper-cases names; members are the elements named exactly
  // "Server", wherever they stand, so ask the document itself.
  xercesc::DOMDocument* document = parser.GetDocument();
  // The list follows document order, which decides both the ids handed out below and which of two
  // members with the same id is kept.
  const xercesc::DOMNodeList* elements = document->getElementsByTagName(u"*");
  // Advances only for elements whose SERVER_ID comes out as 0: values read as 0, 7, 0 become 1, 7,
  // 2. A number handed out is not compared with ids given elsewhere; a clash is settled by the
  // emplace below.
  int16_t next_id = 1;
  for (XMLSize_t i = 0; i < elements->getLength(); ++i) {
    auto* element = static_cast<xercesc::DOMElement*>(elements->item(i));
    if (!xercesc::XMLString::equals(element->getTagName(), u"Server")) {
      // The root and the elements that hold members are the file's frame.
      if (element != document->getDocumentElement() &&
          element->getElementsByTagName(u"Server")->getLength() == 0)
        warn("the element " + StrX(element->getTagName()).localForm() +
             " is not a Server element; it is not read as a member");
      continue;
    }
    DUAttribute attributes;
    parser.GetAttributes(element, attributes);
    server_info_t info;
    info.IP_ADDRESS = attributes.getValue("IP_ADDRESS");
    // A refusal ends the parse at the first element that fails, while members stored before it
    // stay in the map.
    if (info.IP_ADDRESS.empty()) return refuse("IP_ADDRESS", lacks);
    info.PORT = Conversion::StrToInt(attributes.getValue("PORT"));
    // Zero is caught ahead of the range test, so it is reported as a lacking attribute and not as
    // a port out of range.
    if (info.PORT == 0) return refuse("PORT", lacks);
    const std::string at = "the Server element at IP_ADDRESS " +
                           info.IP_ADDRESS;
    // The fan-out would connect to the port's low 16 bits: another server.
    if (!IsTcpPort(info.PORT))
      return refuse("PORT", PortOutOfRange(info.PORT, " of " + at));
    info.DB_NAME = attributes.getValue("DB_NAME");
    if (info.DB_NAME.empty()) return refuse("DB_NAME", lacks);
    info.DB_DESCRIPTION = attributes.getValue("DB_DESCRIPTION");
    if (info.DB_DESCRIPTION.empty()) return refuse("DB_DESCRIPTION", lacks);
    const int32_t given =
        Conversion::StrToInt(attributes.getValue("SERVER_ID"));
    // The cast keeps the low 16 bits: 65543 becomes 7, and 65536 becomes 0 and so takes the next
    // free-running number. `given` keeps the full value so that the change can be noticed and
    // reported.
    info.SERVER_ID = static_cast<int16_t>(given);
    if (info.SERVER_ID == 0) info.SERVER_ID = next_id++;
    const std::string named = at + " PORT " + std::to_string(info.PORT);
    if (given != static_cast<int16_t>(given))
      warn("SERVER_ID " + std::to_string(given) + " of " + named +
           " is taken as " + std::to_string(info.SERVER_ID));
    // Copied out, as `named` was, because `info` is moved from in the emplace call and the warning
    // after it still needs both.
    const int16_t id = info.SERVER_ID;
    if (!members.emplace(id, std::move(info)).second)  // the first one stays
      warn(named + " repeats SERVER_ID " + std::to_string(id) +
           " of an earlier member; it is not read as a member");
  }
  current = members.end();
  return 0;
}

// A member that cannot be reached costs a warning, and the result stays 0. Callers learn who
// answered by looking at `schemas`.
int PLOX_t::fill_ServerSchemas(bool force) {
  if (members.empty()) return -1;
  for (auto& [id, info] : members) {
    // A start-up being stopped asks no further member.
    if (WaitsCutShort()) break;
    // A member that answered with no schemas at all looks the same as one never reached, and is
    // asked again too.
    if (!force && !info.schemas.empty()) continue;
    ClientLIB client(info.IP_ADDRESS, info.PORT, true);
    client.max_answer_body = MemberAnswerCap();
    std::cout << "Checking-ip:" << info.IP_ADDRESS << " port:" << info.PORT
              << std::endl;
    Cparameter_t request, answer;
    // A member that takes the connection and never answers costs TIMEOUT,
    // not the client's three minutes; the next member waits that long.
    if (client.Request("GET_DB_INFO", request, answer,
                       std::chrono::steady_clock::now() + MemberTimeout()) ==
        0) {
      // Only a successful answer replaces the schemas, so a forced refresh that fails keeps the
      // earlier list.
      info.schemas = std::move(answer.SCHEMA_INFO);
    } else {
      std::cerr << "[WARNING] : checking ip/port or fire wall(ip:"
                << info.IP_ADDRESS << " port:" << info.PORT << ")"
                << std::endl;
    }
  }
  return 0;
}

int PLOX_t::get_ServerInfo(int16_t server_id, server_info_t& info) {
  if (members.empty()) return -1001;
  // The lookup moves `current` even when it fails, then to the end; an empty directory returns
  // before this and leaves it alone.
  current = members.find(server_id);
  if (current == members.end()) {
    std::cout << "There is no server with the server id, " << server_id << "."
              << std::endl;
    return -1002;
  }
  info = current->second;
  return 0;
}

void PLOX_t::print_PLOX() {
  std::cout << "# of Distributed Servers = " << members.size() << std::endl;
  if (members.empty())
    std::cerr << "[WARNING] DTARVINO:Checking fire wall, TARVINO AccessDeny "
                 "and PLOX configure file"
              << std::endl;
  for (const auto& [id, info] : members) {
    std::cout << "  Server [ID=" << id << "]\n"
              << "    IP_address : " << info.IP_ADDRESS << "\n"
              << "    Port : " << info.PORT << "\n"
              << "    DB_name : " << info.DB_NAME << "\n"
              << "    DB_Description : " << info.DB_DESCRIPTION << "\n";
    if (info.schemas.empty())
      std::cout << "<--[WARNING] DTARVINO : Checking fire wall, TARVINO "
                   "AccessDeny and PLOX configure file\n";
    for (const Cschema_info_t& schema : info.schemas) {
      std::cout << "    Schema Name: " << schema.Schema_Name << "\n";
      for (const Ctable_info_t& table : schema.Table_Info)
        std::cout << "      " << table.Table_Name
                  << " (Doc#=" << table.Document_No
                  << ", Table ID=" << table.Table_Id << ")\n";
    }
  }
  std::cout << std::flush;
}

int PLOX_t::parse_PLOX_Conf(const std::string& path) {
  std::string text;
  // The file is read in full before the map is cleared, so one that cannot be read leaves the old
  // directory in place.
  if (ReadRegularFile(path, text) != 0) {
    std::cerr << "File open error:" << path << std::endl;
    return -1;
  }
  std::istringstream in(std::move(text));
  members.clear();
  // clear() invalidates iterators to the old entries, so `current` must be set anew before anyone
  // uses it.
  current = members.end();
  std::string line;
  while (std::getline(in, line)) {
    // A '#' marks a comment only in the first column.
    if (line.empty() || line[0] == '#') continue;
    server_info_t info;
    Tokenize(line, info.SERVER_ID, info.IP_ADDRESS, info.PORT, " ");
    // Of several lines with one id the first stays, and the later ones are dropped without a
    // message.
    members.emplace(info.SERVER_ID, std::move(info));
  }
  return 0;
}

void PLOX_t::Tokenize(const std::string& line, int16_t& server_id,
                      std::string& address, int32_t& port,
                      const std::string& delimiters) {
  // For "7 hostA 9000" split at blanks, the id spans 0 to 1, the address 2 to 7, and the port text
  // starts at 8.
  const std::size_t id_begin = line.find_first_not_of(delimiters);
  if (id_begin == std::string::npos) return;
  const std::size_t id_end = line.find_first_of(delimiters, id_begin);
  // When the id ends the line, id_end is npos; the length is then huge and substr cuts it to what
  // is left.
  server_id = static_cast<int16_t>(
      Conversion::StrToInt(line.substr(id_begin, id_end - id_begin)));
  if (id_end == std::string::npos) return;
  const std::size_t address_begin = line.find_first_not_of(delimiters, id_end);
  if (address_begin == std::string::npos) return;
  const std::size_t address_end = line.find_first_of(delimiters, address_begin);
  // The address is stored only when a delimiter follows it, so "7 hostA" sets the id alone.
  if (address_end == std::string::npos) return;
  address = line.substr(address_begin, address_end - address_begin);
  // address_end lies inside the line, so one past it is at most the line's length, which substr
  // accepts and answers with an empty string.
  port = Conversion::StrToInt(line.substr(address_end + 1));
  std::cout << "SID:" << server_id << " IP:" << address << " PORT:" << port
            << std::endl;
}
