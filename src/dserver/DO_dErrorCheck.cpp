/*
 * Turns the members' separate errors into one answer for the client. DO_dErrorCheck folds them and
 * repairs lost set statistics; GoOnAfterFold then takes its result and decides whether the request
 * survives.
 */
#include "dserver/DO_dErrorCheck.h"

#include <iostream>

#include "dserver/dSETSTAT_t.h"


// Server 3 with code -1105 gives -300000 - 1105 = -301105. The product is taken in 64 bits, so a
// large id cannot overflow before the cast.
int32_t FoldedCode(int32_t server_id, int32_t member_code) {
  return static_cast<int32_t>(static_cast<int64_t>(server_id) * -100000 +
                              member_code);
}

bool IsSkippableMemberCode(int32_t code) {
  return code == -1001 || code == -1105;
}

void FoldMemberError(const dt_Request_t& member, Cparameter_t& answer) {
  const int32_t code = member.response.ERRCODE;
  answer.ERRCODE = FoldedCode(member.server_id, code);
  answer.ERRMSG = "Server " + std::to_string(member.server_id) +
                  " error code=" + std::to_string(code) +
                  " [error message=" + member.response.ERRMSG + "]";
}

bool FailWhenNoMemberAnswered(const std::vector<dt_Request_t>& members,
                              Cparameter_t& answer) {
  if (members.empty()) return false;
  for (const dt_Request_t& member : members)
    if (member.response.ERRCODE == 0) return false;
  FoldMemberError(members.front(), answer);
  return true;
}

int DO_dErrorCheck(const std::vector<dt_Request_t>& members,
                   const Cparameter_t& request, Cparameter_t& answer) {
  // Each failure overwrites the one before, so the answer ends with the last failing member's.
  for (const dt_Request_t& member : members) {
    const int32_t code = member.response.ERRCODE;
    if (code == 0) continue;
    FoldMemberError(member, answer);
    std::cout << "Server " << member.server_id << "'Error=" << answer.ERRMSG
              << std::endl;
    if (code == kMemberSetGone) {
      // A failed repair returns at once, leaving later members unfolded.
      if (int rc = RepairServerStats(member.server_id, request, answer))
        return rc;
    }
  }
  return 0;
}

bool GoOnAfterFold(const std::vector<dt_Request_t>& members, int fold_result,
                   Cparameter_t& answer, bool look_again) {
  if (fold_result != 0) return false;
  // Finds the same member whose error the fold left standing in the answer.
  const dt_Request_t* last = nullptr;
  for (const dt_Request_t& member : members)
    if (member.response.ERRCODE != 0) last = &member;
  if (last == nullptr) return true;
  if (!IsSkippableMemberCode(last->response.ERRCODE)) return false;
  answer.ERRCODE = 0;
  answer.ERRMSG.clear();
  if (!look_again) return true;
  // With codes -1204 and then -1105, the last one lets the request go on, but this pass finds
  // -1204 and fails it with that code.
  for (const dt_Request_t& member : members) {
    const int32_t code = member.response.ERRCODE;
    if (code == 0 || IsSkippableMemberCode(code)) continue;
    answer.ERRCODE = code;
    answer.ERRMSG = "Server " + std::to_string(member.server_id) + ": " +
                    member.response.ERRMSG;
    return false;
  }
  return true;
}
