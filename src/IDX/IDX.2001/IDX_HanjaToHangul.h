// Request 130: the text with its Hanja read as Hangul, cut into entries of
// 256 bytes (one entry for a text of at most 256 bytes; otherwise one per
// 256 bytes plus one for the rest, which may be empty). Writes at most
// `postCap` entries and returns how many it wrote. No state of its own.
#ifndef TARVINO_IDX_IDX_HANJATOHANGUL_H_
#define TARVINO_IDX_IDX_HANJATOHANGUL_H_

#include <cstddef>

#include "IDX/IDX.2001/IDX.h"

int IDX_HanjaToHangul(const char* data, POSTINFO* PostInfo,
                      std::size_t postCap);

// Fills one entry; a key shorter than the field is NUL-terminated.
void IDX_SetPostKey(POSTINFO& post, const char* key, std::size_t len);

#endif  // TARVINO_IDX_IDX_HANJATOHANGUL_H_
