/*
 * Converts result-set entries to and from bytes field by field instead of copying the struct, so
 * neither padding nor the host's byte order reaches the stored form. Both directions append to the
 * caller's buffer and must agree on field order and offsets.
 */
#include "dserver/dset_post_t.h"

#include <bit>
#include <limits>

#include "common/LittleEndian.h"

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559,
              "the stored weight is an IEEE 754 single");
static_assert(kSetPostSize == 2 + 2 + 4 + 4);

void EncodeSetPosts(std::span<const dset_post_t> posts, std::string& out) {
  out.reserve(out.size() + posts.size() * kSetPostSize);
  for (const dset_post_t& p : posts) {
    // The casts keep the bits: -1 is stored as 0xFFFF and decodes to -1 again.
    PutLe16(out, static_cast<uint16_t>(p.server_id));
    PutLe16(out, static_cast<uint16_t>(p.table_id));
    PutLe32(out, p.document_id);
    PutLe32(out, std::bit_cast<uint32_t>(p.weight));
  }
}

void DecodeSetPosts(std::span<const unsigned char> bytes,
                    std::vector<dset_post_t>& out) {
  // The division rounds down: 30 bytes give n = 2, and the last 6 stay unread.
  const std::size_t n = bytes.size() / kSetPostSize;
  out.reserve(out.size() + n);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char* b = bytes.data() + i * kSetPostSize;
    dset_post_t p;
    p.server_id = static_cast<int16_t>(GetLe16(b));
    p.table_id = static_cast<int16_t>(GetLe16(b + 2));
    p.document_id = GetLe32(b + 4);
    p.weight = std::bit_cast<float>(GetLe32(b + 8));
    out.push_back(p);
  }
}
