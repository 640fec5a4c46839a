// Seam: the handlers that have not landed yet answer as an unserved kind.
// Each is removed from this file when its real definition arrives.
#include "TarvinoError.h"
#include "dserver_handlers.h"

namespace {
int NotYetServed(Cparameter_t& answer) {
  answer.ERRCODE = -1202;
  answer.ERRMSG = TarvinoError::GetErrorMsg(answer.ERRCODE);
  return answer.ERRCODE;
}
}  // namespace

int DO_dSortBySection(Cparameter_t&, Cparameter_t& answer) {
  return NotYetServed(answer);
}
