/*
 * Converts the status record to and from its file bytes, independent of the host's byte order.
 */
#include "envtools/env_stat_t.h"

#include "common/LittleEndian.h"

EnvStatBytes EncodeEnvStat(const env_stat_t& record) {
  // Zero-filled, so the three padding bytes are zeros.
  EnvStatBytes bytes{};
  const auto count = static_cast<std::uint32_t>(record.num_of_process);
  PutLe32(bytes.data(), count);
  bytes[4] = record.log_mode ? 1 : 0;
  return bytes;
}

env_stat_t DecodeEnvStat(const EnvStatBytes& bytes) {
  const std::uint32_t count = GetLe32(bytes.data());
  return env_stat_t(static_cast<std::int32_t>(count), bytes[4] != 0);
}
