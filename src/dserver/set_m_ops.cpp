// The operations on stored sets. Each runs under one whole-file fcntl lock on
// the store's lock file: shared for readers, exclusive for Set_insert, which
// serialises its several writes against every reader of every process, so
// no process ever waits inside the engine for another live one. Set_insert's
// writes are one transaction: all of them are stored, or none. Reads need
// none: the lock keeps every store out while they run, and each process
// reads through handles, and so engine lockers, of its own.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "dserver/set_lock.h"
#include "dserver/set_m.h"
#include "dserver/set_records.h"
#include "dserver/set_table.h"

namespace {

// The longest part of a record the engine can hand over in one read, in whole
// entries.
constexpr uint64_t kMaxRead =
    std::numeric_limits<uint32_t>::max() / kSetPostSize * kSetPostSize;

set_m::InsertStepHook g_insert_hook = nullptr;

// Releases the lock and gives the work's result, or `unlock_code` when the
// release failed.
int Finish(StoreLockHold& lock, int result, int unlock_code) {
  return lock.Release() == 0 ? result : unlock_code;
}

// A request process's first call joins the store under the lock: a lock
// that cannot be taken or released is reported as the call reports its own
// lock's failure; any other failure of the join is the call's own code.
int JoinFailure(int rc, int own) {
  return rc == -8110 || rc == -8111 ? rc : own;
}

void WriteDone(int& writes) {
  ++writes;
  if (g_insert_hook != nullptr) g_insert_hook(writes);
}

}  // namespace

bool set_m::ReadMeta(unsigned set_number, SetMetaRecord& meta) {
  std::string bytes;
  return setnum_table_ != nullptr &&
         SetGet(setnum_table_, SetDbt(EncodeSetU32(set_number)), bytes) ==
             0 &&
         DecodeSetMetaRecord(SetBytes(bytes), meta);
}

void set_m::set_insert_hook(InsertStepHook hook) { g_insert_hook = hook; }

int set_m::Set_find(const std::string& set_key, unsigned& set_number,
                    unsigned& entry_count, unsigned& estimated_total) {
  constexpr int kFail = -8100;
  if (OwnHandles() != 0) return kFail;
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, false)) return kFail;
  if (query_table_ == nullptr) return Finish(lock, kFail, kFail);
  std::string bytes;
  const int rc = SetGet(query_table_, SetDbt(set_key), bytes);
  if (rc == DB_NOTFOUND) {
    set_number = entry_count = estimated_total = 0;
    return Finish(lock, 0, kFail);
  }
  SetQueryRecord q;
  if (rc != 0 || !DecodeSetQueryRecord(SetBytes(bytes), q))
    return Finish(lock, kFail, kFail);
  set_number = q.set_number;
  entry_count = q.entry_count;
  estimated_total = q.estimated_total;
  unsigned check_point = 0;
  if (GetCounter(kCheckPoint, check_point) != 0)
    return Finish(lock, kFail, kFail);
  if (q.time_sequence >= check_point) return Finish(lock, 0, kFail);
  set_number = entry_count = estimated_total = 0;
  return Finish(lock, -8105, kFail);
}

int set_m::Set_insert(const std::string& set_key,
                      const std::string& extended_query,
                      unsigned const& estimated_total,
                      const std::vector<dset_post_t>& entries,
                      const std::string& word,
                      const std::string& server_stats, unsigned& set_number) {
  if (!writable_) return -8112;
  if (const int rc = OwnHandles(true); rc != 0) return JoinFailure(rc, -8101);
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, true)) return -8110;

  // Every read and write goes through the transaction: one outside it would
  // wait for the transaction's own locks.
  DB_TXN* txn = nullptr;
  const auto work = [&]() -> bool {
    if (ts_table_ == nullptr) return false;
    if (env_->txn_begin(env_, nullptr, &txn, 0) != 0) {
      txn = nullptr;
      return false;
    }
    unsigned appended = 0, t = 0;
    if (GetCounter(kCurSetNumber, appended, txn) != 0 ||
        GetCounter(kTimeSequence, t, txn) != 0)
      return false;
    std::string posts;
    EncodeSetPosts(entries, posts);
    if (posts.size() > kMaxRead) return false;
    const auto n = static_cast<uint32_t>(entries.size());
    SetMetaRecord meta{n, estimated_total, set_key, extended_query, word,
                       server_stats};
    std::string meta_bytes;
    if (!EncodeSetMetaRecord(meta, meta_bytes)) return false;

    DBT key = SetDbt(set_key);
    std::string old;
    const int rc = SetGet(query_table_, key, old, txn);
    SetQueryRecord q;
    if (rc != 0 && rc != DB_NOTFOUND) return false;
    const bool refresh = rc == 0;
    if (refresh && (!DecodeSetQueryRecord(SetBytes(old), q) || q.set_number == 0))
      return false;

    int writes = 0;
    db_recno_t recno = refresh ? q.set_number : 0;
    DBT post_key{};
    post_key.data = &recno;
    post_key.size = post_key.ulen = sizeof recno;
    post_key.flags = DB_DBT_USERMEM;
    if (SetPut(setpost_table_, post_key, posts, refresh ? 0 : DB_APPEND,
               txn) != 0)
      return false;
    set_number = recno;
    WriteDone(writes);
    // Reserved, and synced, before the id can be acknowledged.
    if (!refresh && ReserveNumber(recno) != 0) return false;

    const std::string meta_key_bytes = EncodeSetU32(recno);
    DBT meta_key = SetDbt(meta_key_bytes);
    if (SetPut(setnum_table_, meta_key, meta_bytes,
               refresh ? 0 : DB_NOOVERWRITE, txn) != 0)
      return false;
    WriteDone(writes);

    q = SetQueryRecord{n, estimated_total, recno, t};
    if (SetPut(query_table_, key, EncodeSetQueryRecord(q),
               refresh ? 0 : DB_NOOVERWRITE, txn) != 0)
      return false;
    WriteDone(writes);

    if (!refresh) {
      if (PutCounter(kCurSetNumber, appended + 1, txn) != 0) return false;
      WriteDone(writes);
    }
    if (PutCounter(kTimeSequence, t + 1, txn) != 0) return false;
    WriteDone(writes);
    return true;
  };
  const bool stored = work();
  int result = -8101;
  if (txn != nullptr) {
    // A failed commit (a full disk) has rolled the transaction back too.
    if (stored && txn->commit(txn, 0) == 0)
      result = 0;
    else if (!stored)
      txn->abort(txn);
  }
  if (result == 0) CheckpointSometimes();
  return Finish(lock, result, -8111);
}

int set_m::Set_meta(unsigned const& set_number, unsigned& entry_count,
                    unsigned& estimated_total, std::string& set_key,
                    std::string& extended_query, std::string& word,
                    std::string& server_stats) {
  constexpr int kFail = -8103;
  if (const int rc = OwnHandles(); rc != 0) return JoinFailure(rc, kFail);
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, false)) return -8110;
  SetMetaRecord meta;
  if (!ReadMeta(set_number, meta))
    return Finish(lock, kFail, -8111);
  entry_count = meta.entry_count;
  estimated_total = meta.estimated_total;
  set_key = std::move(meta.set_key);
  extended_query = std::move(meta.extended_query);
  word = std::move(meta.word);
  server_stats = std::move(meta.server_stats);
  return Finish(lock, 0, -8111);
}

int set_m::Set_meta(unsigned const& set_number, unsigned& estimated_total,
                    std::string& set_key, std::string& extended_query,
                    std::string& word, std::string& server_stats) {
  unsigned entry_count = 0;
  return Set_meta(set_number, entry_count, estimated_total, set_key,
                  extended_query, word, server_stats);
}

int set_m::Set_page(unsigned const& set_number, unsigned const& start,
                    int const& count, std::vector<dset_post_t>& out) {
  if (!writable_) return -8112;
  if (const int rc = OwnHandles(); rc != 0) return JoinFailure(rc, -8104);
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, false)) return -8110;
  // Positions are computed in 64 bits: a negative or oversized count reads to
  // the end of the set, and a start past anything storable reads nothing (but
  // the set must still exist).
  uint64_t offset = uint64_t{start} * kSetPostSize;
  uint64_t length = count < 0 ? kMaxRead
                              : std::min(uint64_t(count) * kSetPostSize, kMaxRead);
  if (offset > kMaxRead) {
    offset = 0;
    length = 0;
  }
  length = std::min(length, (kMaxRead - offset) / kSetPostSize * kSetPostSize);
  std::string bytes;
  db_recno_t recno = set_number;
  if (setpost_table_ == nullptr || set_number == 0 ||
      SetGetPart(setpost_table_, SetDbt(&recno, sizeof recno),
                 static_cast<uint32_t>(offset), static_cast<uint32_t>(length),
                 bytes) != 0) {
    out.clear();
    return Finish(lock, -8104, -8111);
  }
  DecodeSetPosts(SetBytes(bytes), out);
  return Finish(lock, 0, -8111);
}

int set_m::check_dirty(unsigned const& set_number, bool& dirty) {
  constexpr int kFail = -8100;
  if (OwnHandles() != 0) return kFail;
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, false)) return kFail;
  SetMetaRecord meta;
  if (!ReadMeta(set_number, meta))
    return Finish(lock, kFail, -8111);
  std::string bytes;
  const int rc = SetGet(query_table_, SetDbt(meta.set_key), bytes);
  if (rc == DB_NOTFOUND) {
    dirty = true;
    return Finish(lock, kFail, -8111);
  }
  SetQueryRecord q;
  unsigned check_point = 0;
  if (rc != 0 || !DecodeSetQueryRecord(SetBytes(bytes), q) ||
      GetCounter(kCheckPoint, check_point) != 0)
    return Finish(lock, kFail, -8111);
  dirty = q.time_sequence < check_point;
  return Finish(lock, 0, -8111);
}
