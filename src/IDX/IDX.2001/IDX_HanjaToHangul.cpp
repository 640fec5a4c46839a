/*
 * Converts a private copy of the text, so the caller's bytes stay as they were, then spreads it
 * over entries by byte count. A text that fits one key becomes word 1, while the pieces of a
 * longer one are numbered from 0. The text must not be null.
 */
#include "IDX/IDX.2001/IDX_HanjaToHangul.h"

#include <cstring>
#include <string>

#include "IDX/IDX.2001/Hanja2Hangul.h"

// The caller keeps len within kPostKeyBytes; a key of exactly that size has no NUL, so keyLen
// alone tells where it ends.
void IDX_SetPostKey(POSTINFO& post, const char* key, std::size_t len) {
  std::memcpy(post.key, key, len);
  if (len < kPostKeyBytes) post.key[len] = '\0';
  post.keyLen = static_cast<std::uint32_t>(len);
}

int IDX_HanjaToHangul(const char* data, POSTINFO* PostInfo,
                      std::size_t postCap) {
  if (postCap == 0) return 0;
  std::string text(data);
  Hanja2HangulInPlace(text.data(), text.size());

  if (text.size() <= kPostKeyBytes) {
    IDX_SetPostKey(PostInfo[0], text.data(), text.size());
    PostInfo[0].psgNum = 0;
    PostInfo[0].wordNum = 1;
    return 1;
  }
  // Pieces are cut by bytes, not characters: readers compare the joined
  // keys, never a piece on its own.
  const std::size_t pieces = text.size() / kPostKeyBytes + 1;
  // A text of 600 bytes gives 600 / 256 + 1 = 3 pieces, of 256, 256 and 88 bytes.
  std::size_t written = 0;
  for (; written < pieces && written < postCap; ++written) {
    const std::size_t at = written * kPostKeyBytes;
    const std::size_t len = std::min(kPostKeyBytes, text.size() - at);
    IDX_SetPostKey(PostInfo[written], text.data() + at, len);
    PostInfo[written].psgNum = 0;
    PostInfo[written].wordNum = static_cast<std::uint32_t>(written);
  }
  return static_cast<int>(written);
}
