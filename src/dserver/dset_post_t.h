// dset_post_t: one entry of a stored result set, and its 12-byte stored form
// (little-endian: int16 server id, int16 table id, uint32 document id, IEEE
// float weight; see docs/result-set-store.md). The codec never fails: decoding
// takes whole 12-byte entries only and ignores a trailing fragment. Thread-safe.
#ifndef TARVINO_DSERVER_DSET_POST_T_H_
#define TARVINO_DSERVER_DSET_POST_T_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct dset_post_t {
  int16_t server_id = 0;
  int16_t table_id = 0;
  uint32_t document_id = 0;
  float weight = 0.0f;

  friend bool operator==(const dset_post_t&, const dset_post_t&) = default;
};

// Bytes of one stored entry; the stored layout is fixed, whatever the
// compiler does with the struct.
inline constexpr std::size_t kSetPostSize = 12;

// Appends the stored form of every entry, in order, to `out`.
void EncodeSetPosts(std::span<const dset_post_t> posts, std::string& out);

// Appends every whole entry held in `bytes` to `out`, in stored order.
void DecodeSetPosts(std::span<const unsigned char> bytes,
                    std::vector<dset_post_t>& out);

#endif  // TARVINO_DSERVER_DSET_POST_T_H_
