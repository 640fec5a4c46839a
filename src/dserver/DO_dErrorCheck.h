// The error fold after a fan-out: every failing member's error is folded into
// the client's answer (server id x -100000 + its code, a message naming the
// member), the last one standing; the handlers then decide whether to go on
// without the unreachable or busy members. Runs in the request process's
// main thread (the -60009 repair uses the result-set store).
#ifndef TARVINO_DSERVER_DO_DERRORCHECK_H_
#define TARVINO_DSERVER_DO_DERRORCHECK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/Cparameter_t.h"
#include "dserver/dt_Request_t.h"

// A member's error as the client sees it, in 32-bit wrapping arithmetic.
int32_t FoldedCode(int32_t server_id, int32_t member_code);

// Sets the answer's error to the member's, folded, with a message naming the
// member, its code and its text.
void FoldMemberError(const dt_Request_t& member, Cparameter_t& answer);

// A search that asked members of which none answered has no result, not an
// empty one: true, with the first member's folded error in the answer.
// False (the answer untouched) when no member was asked or one answered.
bool FailWhenNoMemberAnswered(const std::vector<dt_Request_t>& members,
                              Cparameter_t& answer);

// 0 after every member was looked at; the store's code (also in the answer)
// when the repair of a stored set's stats for a -60009 failed.
int DO_dErrorCheck(const std::vector<dt_Request_t>& members,
                   const Cparameter_t& request, Cparameter_t& answer);

// The decision after the fold. False: the request fails with the error now in
// the answer. True: go on, the answer's error cleared; the members that
// failed with -1001 or -1105 bring nothing. The decision rests on the last
// failing member's own code. With `look_again` a member that failed with any
// other code then fails the request with its own, unfolded, code.
bool GoOnAfterFold(const std::vector<dt_Request_t>& members, int fold_result,
                   Cparameter_t& answer, bool look_again);

// Member codes that leave a member out instead of failing the request.
bool IsSkippableMemberCode(int32_t code);

#endif  // TARVINO_DSERVER_DO_DERRORCHECK_H_
