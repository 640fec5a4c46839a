#include "common/calmiliclock.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The difference is taken in 64 bits, so clocks far apart cannot overflow.
int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

int calmiliclock(const struct timeval* tv) {
  int64_t sec = int64_t{tv[1].tv_sec} - tv[0].tv_sec;
  int64_t usec = int64_t{tv[1].tv_usec} - tv[0].tv_usec;
  return ClampToInt(sec * 1000 + usec / 1000);
}

int calsecclock(const struct timeval* tv) {
  int64_t sec = int64_t{tv[1].tv_sec} - tv[0].tv_sec;
  if (tv[1].tv_usec < tv[0].tv_usec) --sec;
  return ClampToInt(sec);
}
