// RealPath: the canonical absolute form of a path (symbolic links, "." and
// ".." resolved), or nothing when the path does not resolve. No fixed-size
// buffer, so no length limit beyond the system's. Thread-safe.
#ifndef TARVINO_ENVTOOLS_REALPATH_H_
#define TARVINO_ENVTOOLS_REALPATH_H_

#include <optional>
#include <string>

std::optional<std::string> RealPath(const std::string& path);

#endif  // TARVINO_ENVTOOLS_REALPATH_H_
