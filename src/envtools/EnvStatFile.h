// EnvStatFile: writes a status record to `path` (created or truncated, mode
// 0644). A symbolic link planted under the record's name is refused rather
// than followed. False when the file cannot be opened, written or closed:
// any of them may leave a record other than the one asked for.
// Thread-safe; keeps no state.
#ifndef TARVINO_ENVTOOLS_ENVSTATFILE_H_
#define TARVINO_ENVTOOLS_ENVSTATFILE_H_

#include <cstddef>
#include <string>

#include "envtools/env_stat_t.h"

// Writes the first `size` bytes (at most kEnvStatFileSize) of the record's
// file form.
bool WriteEnvStatFile(const std::string& path, const env_stat_t& record,
                      std::size_t size = kEnvStatFileSize);

#endif  // TARVINO_ENVTOOLS_ENVSTATFILE_H_
