/*
 * Three-way comparisons for table searches and sorts, the code ones sharing one helper.
 */
#include "IDX/MorpAnal/src/CompareCode.h"

#include <cstring>

namespace {

DWORD CompareField(const void* a, const void* b, int field) {
  const UWORD x = static_cast<const tCONST_RULE*>(a)->code[field];
  const UWORD y = static_cast<const tCONST_RULE*>(b)->code[field];
  // Widening to signed DWORD before subtracting keeps the sign: 1 against 2 gives -1, and 16-bit
  // values cannot overflow it.
  return static_cast<DWORD>(x) - static_cast<DWORD>(y);
}

}  // namespace

DWORD compare_code0(const void* code1, const void* code2) {
  return CompareField(code1, code2, 0);
}

DWORD compare_code1(const void* code1, const void* code2) {
  return CompareField(code1, code2, 1);
}

DWORD compare_code2(const void* code1, const void* code2) {
  return CompareField(code1, code2, 2);
}

DWORD compare_word(const void* item1, const void* item2) {
  // Each item must begin with the text itself, not a pointer to it.
  return std::strcmp(static_cast<const char*>(item1), static_cast<const char*>(item2));
}
