// A small fixed-seed generator for benchmark inputs: the same words every run
// and on every machine, which std::mt19937 with a distribution does not
// promise across standard libraries.
#ifndef TARVINO_TESTS_SUPPORT_XORSHIFT_H_
#define TARVINO_TESTS_SUPPORT_XORSHIFT_H_

#include <cstdint>

struct XorShift {
  std::uint32_t x = 2463534242u;
  // A number below n.
  std::uint32_t operator()(std::uint32_t n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x % n;
  }
};

#endif  // TARVINO_TESTS_SUPPORT_XORSHIFT_H_
