#include "env_stat_t.h"

EnvStatBytes EncodeEnvStat(const env_stat_t& record) {
  EnvStatBytes bytes{};
  const auto count = static_cast<std::uint32_t>(record.num_of_process);
  bytes[0] = static_cast<std::uint8_t>(count);
  bytes[1] = static_cast<std::uint8_t>(count >> 8);
  bytes[2] = static_cast<std::uint8_t>(count >> 16);
  bytes[3] = static_cast<std::uint8_t>(count >> 24);
  bytes[4] = record.log_mode ? 1 : 0;
  return bytes;
}

env_stat_t DecodeEnvStat(const EnvStatBytes& bytes) {
  const std::uint32_t count = std::uint32_t{bytes[0]} |
                              std::uint32_t{bytes[1]} << 8 |
                              std::uint32_t{bytes[2]} << 16 |
                              std::uint32_t{bytes[3]} << 24;
  return env_stat_t(static_cast<std::int32_t>(count), bytes[4] != 0);
}
