// CheckDirtySet: asks each member of a stored set whether its own part
// changed (CHECK_DIRTY_SET through the fan-out). True when one says so, or
// when the members could not all be asked. Main thread of a request process.
#ifndef TARVINO_DSERVER_CHECKDIRTYSET_H_
#define TARVINO_DSERVER_CHECKDIRTYSET_H_

#include <vector>

#include "dserver/dSETSTAT_t.h"

bool CheckDirtySet(std::vector<dSETSTAT_t>& items);

#endif  // TARVINO_DSERVER_CHECKDIRTYSET_H_
