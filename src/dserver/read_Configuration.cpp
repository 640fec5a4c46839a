/*
 * Fills the global config from a file and prints it as titled blocks. Reading parses the file,
 * replaces integers below 1 with their row's fallback, then creates the pid and log paths. Both
 * the fallback pass and the printout walk ConfigRows(), so a printout made after a successful read
 * shows the corrected values.
 */
#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "dserver/ServerConfig.h"
#include "dserver/ServerConfigTable.h"

ServerConfig config;

int read_Configuration(const std::string& fileName) {
  // Starting from a fresh object keeps values of an earlier read from lingering when the new file
  // omits them.
  config = ServerConfig();
  int result = config.ParseServerConfig(fileName);
  if (result == kConfigRefused) return result;
  if (result != 0) {
    std::cout << "Config File Parsing Error !! " << std::endl;
    std::cout << "[ERROR] " << fileName << ": " << config.parse_failure
              << std::endl;
    return result;
  }
  for (const ConfigRow& row : ConfigRows()) {
    if (row.fallback == 0) continue;
    std::visit(
        [&](auto member) {
          auto& value = config.*member;
          using T = std::decay_t<decltype(value)>;
          // bool is an integral type too, so without the exclusion a false setting would be
          // overwritten. In an int row with fallback 30, 0 becomes 30 and 5 stays.
          if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            if (value < 1) value = static_cast<T>(row.fallback);
          }
        },
        row.member);
  }
  if (config.CreatePidPath("tarvinod") != 0) {
    std::cout << "Create Pid Path Error !! " << std::endl;
  }
  result = config.CreateLogPath("tarvinod");
  if (result != 0) std::cout << "Create Log Path Error !! " << std::endl;
  return result;
}

void print_configuration() {
  // The printed blocks, in order; the access list prints its entries.
  static constexpr std::pair<const char*, const char*> kBlocks[] = {
      {"SERVER", "Server"},       {"DATABASE", "Database"},
      {"RESULTSET", "ResultSet"}, {"ACCESSLIST", "AccessList"},
      {"RETRIEVE", "Retrieve"},
  };
  const std::string twice(53, '=');
  const std::string rule(53, '-');
  std::ostream& out = std::cout;
  out << twice << '\n' << twice << '\n';
  bool first = true;
  for (const auto& [element, title] : kBlocks) {
    out << (first ? "" : "\n") << '<' << title << "> \n" << rule << '\n';
    first = false;
    if (std::strcmp(element, "ACCESSLIST") == 0) {
      for (const AccessRight& entry : config.ACCESSLIST)
        out << "IP \t\t: " << entry.address << '\n';
      out << rule << '\n';
      continue;
    }
    std::vector<const ConfigRow*> shown;
    for (const ConfigRow& row : ConfigRows())
      if (row.label != nullptr && std::strcmp(row.element, element) == 0)
        shown.push_back(&row);
    // Lines follow print_order rather than table order; std::sort is not stable, so rows with
    // equal values have no fixed sequence.
    std::sort(shown.begin(), shown.end(),
              [](const ConfigRow* a, const ConfigRow* b) {
                return a->print_order < b->print_order;
              });
    for (const ConfigRow* row : shown)
      out << row->label << ConfigValueText(config, *row) << '\n';
  }
  out << rule << std::endl;
}
