/*
 * Turns the outcome of a fan-out into text and back into items, so that later requests can tell
 * which member holds which set. The writer and the parser share one format. The repair reads a
 * set's text from the store dsetm, parses it, rewrites one member's item and stores the set again;
 * the other two functions touch only what the caller passes in.
 */
#include "dserver/dSETSTAT_t.h"

#include <iostream>

#include "common/Conversion.h"
#include "dserver/set_m.h"

int ComposeServerStats(const std::vector<dt_Request_t>& members,
                       std::string& text) {
  text.clear();
  // The set id is written signed because the parser reads int32_t fields: member 3 with set 17 and
  // no error becomes "3,17,0;".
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
  // Only text closed by ";" counts, so a trailing piece without one is dropped.
  // "3,17,0;5,0,-1007;" appends two items and returns true, since member 5 has set id 0.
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
      // A positive error alone does not make the set lacking.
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
  // The other members' items go back as read, in the same order: repairing member 5 turns
  // "3,17,0;5,9,0;" into "3,17,0;5,0,-60009;", which CheckSetStats then reports as lacking.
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
  // The set is stored again without entries: a page of it asks no member,
  // the gone one included, and the same search, finding its stats lacking,
  // asks every member again.
  unsigned stored = 0;
  // The key, extended, word and estimate go back as Set_meta gave them; only the entries and the
  // stats change.
  rc = dsetm->Set_insert(key, extended, estimated, {}, word, repaired, stored);
  if (rc != 0) return fail(rc, "Failed to Set_insert(update)");
  dsetm->Set_meta(set_number, entries, estimated, key, extended, word, stats);
  std::cout << "new error server_stats = " << stats << std::endl;
  return 0;
}
