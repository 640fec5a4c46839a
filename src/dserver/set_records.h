// The stored forms of the result-set store's records besides the entries: the
// 16-byte key record, the set's meta record, the 4-byte counters and the
// 12-byte record of the id-reservation file (layouts in
// docs/result-set-store.md). Decoders return false on a record too short for
// what it claims to hold. Pure functions, thread-safe.
#ifndef TARVINO_DSERVER_SET_RECORDS_H_
#define TARVINO_DSERVER_SET_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// QUERY_TABLE data, under the set key.
struct SetQueryRecord {
  uint32_t entry_count = 0;
  uint32_t estimated_total = 0;
  uint32_t set_number = 0;
  uint32_t time_sequence = 0;
};
inline constexpr std::size_t kSetQueryRecordSize = 16;

// SETNUM_TABLE data, under the set number.
struct SetMetaRecord {
  uint32_t entry_count = 0;
  uint32_t estimated_total = 0;
  std::string set_key;
  std::string extended_query;
  std::string word;
  std::string server_stats;
};
inline constexpr std::size_t kSetMetaHeadSize = 24;

std::string EncodeSetQueryRecord(const SetQueryRecord& r);
bool DecodeSetQueryRecord(std::span<const unsigned char> bytes,
                          SetQueryRecord& r);

// False when a text is too long for its 32-bit length field.
bool EncodeSetMetaRecord(const SetMetaRecord& r, std::string& out);
bool DecodeSetMetaRecord(std::span<const unsigned char> bytes,
                         SetMetaRecord& r);

// The TS_TABLE counters' keys.
inline constexpr const char* kCurSetNumber = "CUR_SETNUMBER";
inline constexpr const char* kCheckPoint = "CHECK_POINT";
inline constexpr const char* kTimeSequence = "TIME_SEQUENCE";

// A counter value and a set number (the SETNUM_TABLE key) are 4 bytes.
std::string EncodeSetU32(uint32_t v);
bool DecodeSetU32(std::span<const unsigned char> bytes, uint32_t& v);

// The id-reservation file's record: no set number above `reserved_through`
// has ever been given out by the directory's store. Ids are reserved in
// blocks, so the file is written once per block.
struct SetIdReserve {
  uint32_t reserved_through = 0;
};
inline constexpr std::size_t kSetIdReserveSize = 12;
inline constexpr uint32_t kSetIdBlock = 1024;

std::string EncodeSetIdReserve(const SetIdReserve& r);
// False on a record of another size, another magic, or whose check does not
// match its value (a torn or damaged file).
bool DecodeSetIdReserve(std::span<const unsigned char> bytes, SetIdReserve& r);
// The end of the block that holds `number`: the reservation that covers it.
uint32_t SetIdBlockEnd(uint32_t number);

#endif  // TARVINO_DSERVER_SET_RECORDS_H_
