// env_stat_t: the status record `__db.stat` of a database environment
// directory, and its one byte-level codec. The file form is fixed at 8
// bytes (see docs/env_stat.md); the reset tool writes only the first 5.
// Pure functions on values: safe from any thread and after fork.
#ifndef TARVINO_ENVTOOLS_ENV_STAT_T_H_
#define TARVINO_ENVTOOLS_ENV_STAT_T_H_

#include <array>
#include <cstddef>
#include <cstdint>

struct env_stat_t {
  std::int32_t num_of_process = 0;
  bool log_mode = false;

  env_stat_t() = default;
  env_stat_t(std::int32_t processes, bool logging)
      : num_of_process(processes), log_mode(logging) {}
};

// Name of the record inside an environment directory.
inline constexpr const char* kEnvStatFileName = "__db.stat";

// Full record: count (4, little-endian), log mode (1), padding (3).
inline constexpr std::size_t kEnvStatFileSize = 8;
// Count and log mode only, as the reset tool writes it.
inline constexpr std::size_t kEnvStatResetSize = 5;

using EnvStatBytes = std::array<std::uint8_t, kEnvStatFileSize>;
static_assert(sizeof(EnvStatBytes) == kEnvStatFileSize);

EnvStatBytes EncodeEnvStat(const env_stat_t& record);
// Any nonzero log-mode byte counts as logging; padding is ignored.
env_stat_t DecodeEnvStat(const EnvStatBytes& bytes);

#endif  // TARVINO_ENVTOOLS_ENV_STAT_T_H_
