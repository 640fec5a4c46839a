// The configuration file's scalar settings as one table: a row per attribute
// of an element, with the member it fills, how its text is read, whether the
// server refuses to start without it, the value it falls back to and the
// label print_configuration shows it under. Reading, the required checks,
// the defaults and the printed configuration all walk these rows; the
// repeated entries (ACCESSLIST, USERWEIGHTSECTION, MEMORYSECTION) have readers
// of their own in ServerConfig.cpp. Constant data; safe anywhere.
#ifndef TARVINO_DSERVER_SERVERCONFIGTABLE_H_
#define TARVINO_DSERVER_SERVERCONFIGTABLE_H_

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dserver/ServerConfig.h"

enum class ConfigKind {
  kInt,         // decimal, read as a signed 32-bit number
  kUInt,        // decimal, read as an unsigned 32-bit number
  kText,        // the attribute's text as given
  kFlag,        // "TRUE"/"YES"/... as Conversion::StrToBool reads them
  kServerType,  // "TARVINO" (any case) is a member server, any other a
                // distributed one; absent keeps the type already set
  kWordList,    // blank-separated words, trimmed of blanks, tabs and newlines
};

enum class ConfigNeed {
  kOptional,  // absent reads as empty or 0
  kIfGiven,   // absent keeps the member's initial value
  kRequired,  // empty or 0 refuses the configuration
};

using ConfigMember =
    std::variant<int32_t ServerConfig::*, uint32_t ServerConfig::*,
                 std::string ServerConfig::*, bool ServerConfig::*,
                 std::vector<std::string> ServerConfig::*>;

struct ConfigRow {
  const char* element;    // upper-case element name
  const char* attribute;  // upper-case attribute name
  ConfigMember member;
  ConfigKind kind;
  ConfigNeed need;
  // Taken after a successful read when the value is below 1 (0: none).
  int32_t fallback;
  // Checks and notes of the odd settings, run right after the value is
  // stored: 0, or kConfigRefused after the message.
  int (*check)(ServerConfig& config);
  const char* label;  // printed label with its spacing; null: not printed
  int print_order;    // order within the element's printed block
};

// Prints "ELEMENT - ATTRIBUTE doesn't exist" and returns kConfigRefused.
int RefuseSetting(const std::string& element, const std::string& attribute);

// Every row, in the order the readers take them.
std::span<const ConfigRow> ConfigRows();

// A row's value as the printed configuration shows it.
std::string ConfigValueText(const ServerConfig& config, const ConfigRow& row);

#endif  // TARVINO_DSERVER_SERVERCONFIGTABLE_H_
