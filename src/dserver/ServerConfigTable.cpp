/*
 * Holds the table that ties each XML attribute to a ServerConfig field, with the kind of its text,
 * how far it is needed, an optional check and a label. ServerConfig::ReadRows walks the rows in
 * table order, and ApplyRow stores one value and runs its check before the next row is touched, so
 * a check can count only on its own field and those of earlier rows. A check returns 0 to go on,
 * perhaps after filling in a default, or kConfigRefused once its message is printed.
 * ConfigValueText goes the other way, from field to text.
 */
#include "dserver/ServerConfigTable.h"

#include <fcntl.h>

#include <array>
#include <cstring>
#include <iostream>

#include "IDX/IDX.2001/IDX.h"
#include "common/UniqueFd.h"

namespace {

using S = ServerConfig;
using K = ConfigKind;
using N = ConfigNeed;

constexpr char kDictionarySubdirectory[] = "lib/k_dic";

// Every request process loads its dictionaries from root + "lib/k_dic"; a
// root the dictionary store cannot take would fail each of them, so the
// server refuses it at start-up instead.
int CheckTarvinoRoot(ServerConfig& config) {
  const std::string& root = config.TARVINO_ROOT;
  // This is the length of the joined path, counting a slash only where the root lacks one:
  // "/opt/t" gives 6 + 1 + 9 = 16, and "/opt/t/" gives 7 + 0 + 9 = 16. The root is not empty here,
  // since ApplyRow refuses an empty required value before it runs the check.
  const std::size_t length = root.size() + (root.back() == '/' ? 0 : 1) +
                             std::strlen(kDictionarySubdirectory);
  if (length > kDicDirMax) return RefuseSetting("SERVER", "TARVINO_ROOT");
  const std::string lib = root + "/lib";
  // The open is only a probe, and its descriptor is not kept. Any failure, a lack of read
  // permission included, ends in the same message.
  if (!UniqueFd(::open(lib.c_str(), O_RDONLY | O_CLOEXEC))) {
    std::cout << "SERVER - " << lib << " doesn't exist" << std::endl;
    return kConfigRefused;
  }
  return 0;
}

// The socket calls take the low 16 bits of a port: one outside 1-65535
// would have the server listen on another port than the one its pid file
// and its printed configuration name.
int CheckPort(ServerConfig& config) {
  // Zero was already refused as unset, so this catches negative and too large ports. For 70000 the
  // low 16 bits would be 4464.
  if (IsTcpPort(config.PORT)) return 0;
  RefuseSetting("SERVER", "PORT");
  std::cout << "[ERROR] " << PortOutOfRange(config.PORT) << std::endl;
  return kConfigRefused;
}

int DefaultTimeout(ServerConfig& config) {
  // Only 0 is replaced; a negative value stays in the field and is handled by MemberTimeout.
  if (config.TIMEOUT == 0) {
    std::cout << "SERVER - TIMEOUT is DEFAULT VALUE(60 seconds)" << std::endl;
    config.TIMEOUT = 60;
  }
  return 0;
}

int DefaultDescription(ServerConfig& config) {
  if (config.DESCRIPTION.empty()) {
    std::cout << "DATABASE - DESCRIPTION doesn't exist" << std::endl;
    // NAME is already filled in because its row stands before DESCRIPTION's in the table, and it
    // cannot be empty, as a refused NAME ends the element's rows first.
    config.DESCRIPTION = config.NAME;
  }
  return 0;
}

// Uses the check hook only to print the value just stored; it never refuses.
int TraceSortingSize(ServerConfig& config) {
  std::cout << " config-sorting:" << config.MAX_SORTING_SIZE << std::endl;
  return 0;
}

// Order matters within an element: DESCRIPTION must follow NAME, whose value it may copy. The kind
// must suit the field's type: for kText, kFlag and kWordList, ApplyRow calls std::get with a fixed
// member type, which throws on a mismatch, while StoreNumber silently skips a field that is not an
// integer.
const ConfigRow kRows[] = {
    {"SERVER", "TYPE", &S::TYPE, K::kServerType, N::kIfGiven, 0, nullptr,
     "SERVER_TYPE \t: ", 1},
    {"SERVER", "IP_ADDRESS", &S::IP_ADDRESS, K::kText, N::kRequired, 0,
     nullptr, "IP_ADDRRESS \t: ", 2},
    {"SERVER", "TARVINO_ROOT", &S::TARVINO_ROOT, K::kText, N::kRequired, 0,
     CheckTarvinoRoot, "TARVINO_ROOT \t:", 5},
    {"SERVER", "PORT", &S::PORT, K::kInt, N::kRequired, 0, CheckPort,
     "PORT \t\t: ", 3},
    {"SERVER", "NO_OF_CHILD", &S::NO_OF_CHILD, K::kInt, N::kRequired, 0,
     nullptr, "NO_OF_CHILD \t: ", 4},
    {"SERVER", "TIMEOUT", &S::TIMEOUT, K::kInt, N::kOptional, 0,
     DefaultTimeout, nullptr, 0},
    {"SERVER", "MAX_CHILD", &S::MAX_CHILD, K::kInt, N::kOptional, 0, nullptr,
     nullptr, 0},
    {"SERVER", "BODY_TIMEOUT", &S::BODY_TIMEOUT, K::kInt, N::kOptional, 180,
     nullptr, nullptr, 0},
    {"DATABASE", "DIRECTORY", &S::DIRECTORY, K::kText, N::kRequired, 0,
     nullptr, "DIRECTORY \t: ", 1},
    {"DATABASE", "NAME", &S::NAME, K::kText, N::kRequired, 0, nullptr,
     "NAME \t\t: ", 2},
    {"DATABASE", "DESCRIPTION", &S::DESCRIPTION, K::kText, N::kOptional, 0,
     DefaultDescription, "DESCRIPTION \t: ", 3},
    {"RESULTSET", "MAX_RESULT_SIZE", &S::MAX_RESULT_SIZE, K::kInt,
     N::kOptional, 1000, nullptr, "MAX_RESULT_SIZE : ", 1},
    {"RESULTSET", "SET_SIZE", &S::SET_SIZE, K::kInt, N::kOptional, 0, nullptr,
     nullptr, 0},
    {"RESULTSET", "REUSE", &S::REUSE, K::kFlag, N::kOptional, 0, nullptr,
     "REUSE \t\t: ", 2},
    {"RETRIEVE", "PRUNING_SIZE", &S::PRUNING_SIZE, K::kUInt, N::kOptional, 0,
     nullptr, nullptr, 0},
    {"RETRIEVE", "MAX_SORTING_SIZE", &S::MAX_SORTING_SIZE, K::kInt,
     N::kOptional, 100000, TraceSortingSize, "MAX_SORTING_SIZE \t: ", 1},
    {"RETRIEVE", "MAX_QUERY_SIZE", &S::MAX_QUERY_SIZE, K::kInt, N::kOptional,
     0, nullptr, nullptr, 0},
    {"RETRIEVE", "MAX_ASTERISK_QUERY_SIZE", &S::MAX_ASTERISK_QUERY_SIZE,
     K::kInt, N::kOptional, 0, nullptr, nullptr, 0},
    {"RETRIEVE", "MAX_ASTERISK_QUERY_LENGTH", &S::MAX_ASTERISK_QUERY_LENGTH,
     K::kInt, N::kIfGiven, 0, nullptr, nullptr, 0},
    {"RETRIEVE", "MAX_DOCUMENT_LIST_SIZE", &S::MAX_DOCUMENT_LIST_SIZE,
     K::kInt, N::kOptional, 1000, nullptr, "MAX_DOCUMENT_LIST_SIZE \t: ", 2},
    {"RETRIEVE", "DOCUMENT_LENGTH_NORMALIZATION",
     &S::DOCUMENT_LENGTH_NORMALIZATION, K::kText, N::kOptional, 0, nullptr,
     nullptr, 0},
    {"RETRIEVE", "USER_QUERY_BROWSER", &S::USER_QUERY_BROWSER, K::kFlag,
     N::kOptional, 0, nullptr, nullptr, 0},
    {"RETRIEVE", "USER_WEIGHTING_SECTIONS", &S::USER_WEIGHTING_SECTIONS,
     K::kWordList, N::kOptional, 0, nullptr, nullptr, 0},
    {"RETRIEVE", "QUERY_THESAURUS_FILES", &S::QUERY_THESAURUS_FILES, K::kText,
     N::kOptional, 0, nullptr, nullptr, 0},
    {"RETRIEVE", "SEARCH_PRIORITY", &S::SEARCH_PRIORITY, K::kInt,
     N::kOptional, 0, nullptr, nullptr, 0},
    {"MEMORYDB", "MEMORY_FILTERING_MODE", &S::MEMORY_FILTERING_MODE, K::kFlag,
     N::kOptional, 0, nullptr, nullptr, 0},
    {"MEMORYDB", "ADDITIONAL_MEMORY_SIZE", &S::ADDITIONAL_MEMORY_SIZE,
     K::kInt, N::kOptional, 0, nullptr, nullptr, 0},
};

}  // namespace

// Returns the refusal code so that a caller can print and refuse in one return statement.
int RefuseSetting(const std::string& element, const std::string& attribute) {
  std::cout << element << " - " << attribute << " doesn't exist" << std::endl;
  return kConfigRefused;
}

std::span<const ConfigRow> ConfigRows() { return kRows; }

std::string ConfigValueText(const ServerConfig& config, const ConfigRow& row) {
  // TYPE is stored as a number, so it has to be caught before the visit, which would print "1"
  // instead of "DTARVINO".
  if (row.kind == ConfigKind::kServerType)
    return config.TYPE != 0 ? "DTARVINO" : "TARVINO";
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = config.*member;
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>) {
          return value ? "TRUE" : "FALSE";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          std::string words;
          // The words are joined by single spaces, the delimiter ApplyRow splits them on.
          for (const std::string& word : value)
            words += (words.empty() ? "" : " ") + word;
          return words;
        } else {
          return std::to_string(value);
        }
      },
      row.member);
}
