// Elapsed time between two gettimeofday readings, given as two timeval values
// in a row: tv[0] the start, tv[1] the end. Results beyond the range of int
// are cut to its limits. Pure functions: safe anywhere.
#ifndef TARVINO_COMMON_CALMILICLOCK_H_
#define TARVINO_COMMON_CALMILICLOCK_H_

#include <sys/time.h>

// Milliseconds: whole seconds times 1000 plus the microsecond difference
// divided by 1000, truncated toward zero.
int calmiliclock(const struct timeval* tv);
// Whole seconds, borrowing one when the end's microseconds are smaller.
int calsecclock(const struct timeval* tv);

#endif  // TARVINO_COMMON_CALMILICLOCK_H_
