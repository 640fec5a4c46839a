/*
 * Builds the path once, inline or on the heap; c_str() picks the heap string whenever it is
 * non-empty.
 */
#include "IDX/MorpAnal/dict/src/DicPath.h"

#include <algorithm>

DicPath::DicPath(std::string_view dir, std::string_view name,
                 std::string_view ext) {
  const std::size_t length = dir.size() + 1 + name.size() + ext.size();
  // Equal already counts as too long: the NUL needs a byte.
  if (length >= text_.size()) {
    heap_.append(dir).append("/").append(name).append(ext);
    return;
  }
  char* at = std::copy(dir.begin(), dir.end(), text_.data());
  *at++ = '/';
  at = std::copy(name.begin(), name.end(), at);
  at = std::copy(ext.begin(), ext.end(), at);
  *at = '\0';
}
