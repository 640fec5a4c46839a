/*
 * Converts the store's records between structs and the little-endian bytes kept on disk. Encoders
 * append the fields in a fixed order and decoders read them at matching offsets, so a change to
 * one side needs the same change in the other and in the size constants. Each decoder fills its
 * output only after its checks have passed, so a false return leaves the caller's value as it was.
 */
#include "dserver/set_records.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "common/LittleEndian.h"

static_assert(kSetQueryRecordSize == 4 * sizeof(uint32_t));
static_assert(kSetMetaHeadSize == 6 * sizeof(uint32_t));
// Magic, value, and the value's complement as its check.
static_assert(kSetIdReserveSize == 4 + 2 * sizeof(uint32_t));

namespace {
constexpr unsigned char kSetIdMagic[4] = {'S', 'I', 'D', 'R'};
}  // namespace

std::string EncodeSetQueryRecord(const SetQueryRecord& r) {
  std::string out;
  out.reserve(kSetQueryRecordSize);
  PutLe32(out, r.entry_count);
  PutLe32(out, r.estimated_total);
  PutLe32(out, r.set_number);
  PutLe32(out, r.time_sequence);
  return out;
}

bool DecodeSetQueryRecord(std::span<const unsigned char> bytes,
                          SetQueryRecord& r) {
  if (bytes.size() < kSetQueryRecordSize) return false;
  const unsigned char* b = bytes.data();
  r.entry_count = GetLe32(b);
  r.estimated_total = GetLe32(b + 4);
  r.set_number = GetLe32(b + 8);
  r.time_sequence = GetLe32(b + 12);
  return true;
}

bool EncodeSetMetaRecord(const SetMetaRecord& r, std::string& out) {
  const std::string* texts[] = {&r.set_key, &r.extended_query, &r.word,
                                &r.server_stats};
  std::size_t total = kSetMetaHeadSize;
  // Lengths are checked before out is cleared, so a refusal leaves out untouched.
  for (const std::string* t : texts) {
    if (t->size() > std::numeric_limits<uint32_t>::max()) return false;
    total += t->size();
  }
  out.clear();
  out.reserve(total);
  PutLe32(out, r.entry_count);
  PutLe32(out, r.estimated_total);
  // All four lengths precede the first text, which keeps the head at a fixed size: texts of 2, 1,
  // 0 and 0 bytes make a record of 24 + 3 = 27.
  for (const std::string* t : texts)
    PutLe32(out, static_cast<uint32_t>(t->size()));
  for (const std::string* t : texts) out += *t;
  return true;
}

bool DecodeSetMetaRecord(std::span<const unsigned char> bytes,
                         SetMetaRecord& r) {
  if (bytes.size() < kSetMetaHeadSize) return false;
  const unsigned char* b = bytes.data();
  uint64_t lengths[4];
  // Summed in 64 bits, since four 32-bit lengths could wrap a 32-bit total to a small number that
  // passes the size check.
  uint64_t total = kSetMetaHeadSize;
  for (int i = 0; i < 4; ++i) {
    lengths[i] = GetLe32(b + 8 + 4 * i);
    total += lengths[i];
  }
  // A stored length must never read past the record, whatever the disk holds.
  if (total > bytes.size()) return false;
  r.entry_count = GetLe32(b);
  r.estimated_total = GetLe32(b + 4);
  std::string* texts[] = {&r.set_key, &r.extended_query, &r.word,
                          &r.server_stats};
  const char* at = reinterpret_cast<const char*>(b) + kSetMetaHeadSize;
  for (int i = 0; i < 4; ++i) {
    texts[i]->assign(at, static_cast<std::size_t>(lengths[i]));
    at += lengths[i];
  }
  return true;
}

std::string EncodeSetU32(uint32_t v) {
  std::string out;
  PutLe32(out, v);
  return out;
}

bool DecodeSetU32(std::span<const unsigned char> bytes, uint32_t& v) {
  if (bytes.size() < 4) return false;
  v = GetLe32(bytes.data());
  return true;
}

std::string EncodeSetIdReserve(const SetIdReserve& r) {
  std::string out(reinterpret_cast<const char*>(kSetIdMagic),
                  sizeof kSetIdMagic);
  PutLe32(out, r.reserved_through);
  PutLe32(out, ~r.reserved_through);
  return out;
}

bool DecodeSetIdReserve(std::span<const unsigned char> bytes,
                        SetIdReserve& r) {
  if (bytes.size() != kSetIdReserveSize ||
      !std::equal(std::begin(kSetIdMagic), std::end(kSetIdMagic), bytes.data()))
    return false;
  const uint32_t value = GetLe32(bytes.data() + 4);
  // Eight zero bytes after the magic fail here, since the complement of 0 is 0xFFFFFFFF.
  if (GetLe32(bytes.data() + 8) != static_cast<uint32_t>(~value)) return false;
  r.reserved_through = value;
  return true;
}

// Rounds up to a multiple of 1024: 1 and 1024 give 1024, 1025 gives 2048, and 0 stays 0. The
// 64-bit sum and the cap make numbers in the last block give 4294967295 instead of wrapping to 0.
uint32_t SetIdBlockEnd(uint32_t number) {
  const uint64_t end =
      (uint64_t{number} + kSetIdBlock - 1) / kSetIdBlock * kSetIdBlock;
  return static_cast<uint32_t>(
      std::min<uint64_t>(end, std::numeric_limits<uint32_t>::max()));
}
