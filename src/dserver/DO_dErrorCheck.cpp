#include "dserver/DO_dErrorCheck.h"

#include <iostream>

#include "common/Conversion.h"
#include "dserver/dtarvinod.h"
#include "dserver/set_m.h"

namespace {

// A member's own part of a stored set is gone; members send this code.
constexpr int32_t kMemberSetGone = -60009;

// Marks the failing member's part of the set named by the request as gone, so
// the next reuse check refreshes the set instead of serving it.
int RepairServerStats(int32_t server_id, const Cparameter_t& request,
                      Cparameter_t& answer) {
  const auto fail = [&](int code, const char* text) {
    answer.ERRCODE = code;
    answer.ERRMSG = text;
    return code;
  };
  unsigned entries = 0, estimated = 0, set_number = request.SET_ID;
  std::string key, extended, word, stats;
  int rc = dsetm ? dsetm->Set_meta(set_number, entries, estimated, key,
                                   extended, word, stats)
                 : -8103;
  if (rc != 0) return fail(rc, "Failed to Set_meta");

  std::vector<dSETSTAT_t> items;
  CheckSetStats(stats, items);
  std::cout << "old error server_stats = " << stats << std::endl;
  std::string repaired;
  for (const dSETSTAT_t& item : items) {
    if (item.sid == server_id) {
      repaired += std::to_string(server_id) + ",0," +
                  std::to_string(kMemberSetGone) + ";";
    } else {
      repaired += std::to_string(item.sid) + "," +
                  std::to_string(item.set_id) + "," +
                  std::to_string(item.error) + ";";
    }
  }
  // The other members' entries stay valid: they are written back with the
  // new stats instead of being dropped with the gone member's part.
  std::vector<dset_post_t> kept;
  if (dsetm->Set_page(set_number, 0, -1, kept) != 0) kept.clear();
  unsigned stored = 0;
  rc = dsetm->Set_insert(key, extended, estimated, kept, word, repaired,
                         stored);
  if (rc != 0) return fail(rc, "Failed to Set_insert(update)");
  dsetm->Set_meta(set_number, entries, estimated, key, extended, word, stats);
  std::cout << "new error server_stats = " << stats << std::endl;
  return 0;
}

}  // namespace

int32_t FoldedCode(int32_t server_id, int32_t member_code) {
  return static_cast<int32_t>(static_cast<int64_t>(server_id) * -100000 +
                              member_code);
}

bool IsSkippableMemberCode(int32_t code) {
  return code == -1001 || code == -1105;
}

int DO_dErrorCheck(const std::vector<dt_Request_t>& members,
                   const Cparameter_t& request, Cparameter_t& answer) {
  for (const dt_Request_t& member : members) {
    const int32_t code = member.response.ERRCODE;
    if (code == 0) continue;
    answer.ERRCODE = FoldedCode(member.server_id, code);
    answer.ERRMSG = "Server " + std::to_string(member.server_id) +
                    " error code=" + std::to_string(code) +
                    " [error message=" + member.response.ERRMSG + "]";
    std::cout << "Server " << member.server_id << "'Error=" << answer.ERRMSG
              << std::endl;
    if (code == kMemberSetGone) {
      if (int rc = RepairServerStats(member.server_id, request, answer))
        return rc;
    }
  }
  return 0;
}

bool GoOnAfterFold(const std::vector<dt_Request_t>& members, int fold_result,
                   Cparameter_t& answer, bool look_again) {
  if (fold_result != 0) return false;
  const dt_Request_t* last = nullptr;
  for (const dt_Request_t& member : members)
    if (member.response.ERRCODE != 0) last = &member;
  if (last == nullptr) return true;
  if (!IsSkippableMemberCode(last->response.ERRCODE)) return false;
  answer.ERRCODE = 0;
  answer.ERRMSG.clear();
  if (!look_again) return true;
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

int ComposeServerStats(const std::vector<dt_Request_t>& members,
                       std::string& text) {
  text.clear();
  for (const dt_Request_t& member : members) {
    text += std::to_string(member.server_id) + "," +
            std::to_string(static_cast<int32_t>(member.response.SET_ID)) + "," +
            std::to_string(member.response.ERRCODE) + ";";
  }
  return 0;
}

bool CheckSetStats(const std::string& text, std::vector<dSETSTAT_t>& items) {
  bool lacking = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(';', start);
    if (end == std::string::npos) break;
    // The item's fields, each ended by a comma (the ";" counts as one).
    const std::string item = text.substr(start, end - start) + ",";
    start = end + 1;
    dSETSTAT_t stat;
    std::size_t from = 0;
    for (int field = 0;; ++field) {
      const std::size_t comma = item.find(',', from);
      if (comma == std::string::npos) break;
      const int32_t value = Conversion::StrToInt(item.substr(from, comma - from));
      from = comma + 1;
      if (field == 0) stat.sid = value;
      if (field == 1) stat.set_id = value;
      if (field == 2) stat.error = value;
      if (field == 1 && value == 0) lacking = true;
      if (field == 2 && value < 0) lacking = true;
      std::cout << field << "'s val = " << value << " dirty = " << lacking
                << std::endl;
    }
    // An item cut short names no set of its member.
    if (stat.set_id == 0) lacking = true;
    items.push_back(stat);
  }
  return lacking;
}
