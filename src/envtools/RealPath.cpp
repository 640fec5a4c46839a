/*
 * Has realpath(3) allocate the answer, copies it into a string and frees the buffer.
 */
#include "envtools/RealPath.h"

#include <cstdlib>
#include <memory>

std::optional<std::string> RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(
      ::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}
