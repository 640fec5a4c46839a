/*
 * Compares each argument after the program name with both help spellings, stopping at the first
 * match.
 */
#include "common/HelpOption.h"

#include <string_view>

bool AsksForHelp(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") return true;
  }
  return false;
}
