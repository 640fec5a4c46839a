// The operations on stored sets. Each runs under one whole-file fcntl lock on
// the store's lock file: shared for readers, exclusive for Set_insert, which
// serialises its several writes against every reader of every process, so
// no process ever waits inside the engine for another live one. Set_insert's
// writes are one transaction: all of them are stored, or none; one that the
// engine answers with a deadlock or a lock not granted is tried again, as
// is such a read, for a bounded time, so that neither is ever answered as
// an absent set. Reads need no transaction: the lock keeps every store out
// while they run, and each process reads through handles, and so engine
// lockers, of its own.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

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

// The engine's answers under contention that a later try may not get: they
// never mean that a set is absent.
bool Transient(int rc) {
  return rc == DB_LOCK_DEADLOCK || rc == DB_LOCK_NOTGRANTED;
}

// How long an operation goes on trying after such answers: well within a
// request's time.
constexpr auto kTransientWait = std::chrono::seconds(2);

// Waits before try `attempt` + 1 (1 ms, doubling, at most 50 ms); false when
// that would pass `deadline`.
bool PauseBeforeRetry(int attempt,
                      std::chrono::steady_clock::time_point deadline) {
  const auto pause = std::chrono::milliseconds(1 << std::min(attempt, 5));
  if (std::chrono::steady_clock::now() + pause > deadline) return false;
  std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(50)));
  return true;
}

// A read outside a transaction, tried again while its answer is transient.
template <typename Read>
int Retried(Read read) {
  const auto deadline = std::chrono::steady_clock::now() + kTransientWait;
  for (int attempt = 0;; ++attempt) {
    const int rc = read();
    if (!Transient(rc) || !PauseBeforeRetry(attempt, deadline)) return rc;
  }
}

void WriteDone(int& writes) {
  ++writes;
  if (g_insert_hook != nullptr) g_insert_hook(writes);
}

}  // namespace

bool set_m::ReadMeta(unsigned set_number, SetMetaRecord& meta) {
  std::string bytes;
  return setnum_table_ != nullptr &&
         Retried([&] {
           return SetGet(setnum_table_, SetDbt(EncodeSetU32(set_number)),
                         bytes);
         }) == 0 &&
         DecodeSetMetaRecord(SetBytes(bytes), meta);
}

void set_m::set_insert_hook(InsertStepHook hook) { g_insert_hook = hook; }

int set_m::Set_find(const std::string& set_key, unsigned& set_number,
                    unsigned& entry_count, unsigned& estimated_total) {
  constexpr int kFail = -8100;
  if (OwnHandles(kQueryTable | kTsTable) != 0) return kFail;
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, false)) return kFail;
  if (query_table_ == nullptr) return Finish(lock, kFail, kFail);
  std::string bytes;
  const int rc =
      Retried([&] { return SetGet(query_table_, SetDbt(set_key), bytes); });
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
  if (Retried([&] { return GetCounter(kCheckPoint, check_point); }) != 0)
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
  if (const int rc = OwnHandles(
          kTsTable | kQueryTable | kSetnumTable | kSetpostTable, true);
      rc != 0)
    return JoinFailure(rc, -8101);
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, true)) return -8110;

  // Every read and write goes through the transaction: one outside it would
  // wait for the transaction's own locks. `engine` keeps the engine's answer
  // that failed it, so that a transient one has the whole transaction tried
  // again.
  DB_TXN* txn = nullptr;
  int engine = 0;
  const auto ok = [&engine](int rc) {
    if (rc != 0) engine = rc;
    return rc == 0;
  };
  const auto work = [&]() -> bool {
    if (ts_table_ == nullptr) return false;
    if (!ok(env_->txn_begin(env_, nullptr, &txn, 0))) {
      txn = nullptr;
      return false;
    }
    unsigned appended = 0, t = 0;
    if (!ok(GetCounter(kCurSetNumber, appended, txn)) ||
        !ok(GetCounter(kTimeSequence, t, txn)))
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
    if (rc != DB_NOTFOUND && !ok(rc)) return false;
    const bool refresh = rc == 0;
    if (refresh && (!DecodeSetQueryRecord(SetBytes(old), q) || q.set_number == 0))
      return false;

    int writes = 0;
    db_recno_t recno = refresh ? q.set_number : 0;
    DBT post_key{};
    post_key.data = &recno;
    post_key.size = post_key.ulen = sizeof recno;
    post_key.flags = DB_DBT_USERMEM;
    if (!ok(SetPut(setpost_table_, post_key, posts, refresh ? 0 : DB_APPEND,
                   txn)))
      return false;
    set_number = recno;
    WriteDone(writes);
    // Reserved, and synced, before the id can be acknowledged.
    if (!refresh && ReserveNumber(recno) != 0) return false;

    const std::string meta_key_bytes = EncodeSetU32(recno);
    DBT meta_key = SetDbt(meta_key_bytes);
    if (!ok(SetPut(setnum_table_, meta_key, meta_bytes,
                   refresh ? 0 : DB_NOOVERWRITE, txn)))
      return false;
    WriteDone(writes);

    q = SetQueryRecord{n, estimated_total, recno, t};
    if (!ok(SetPut(query_table_, key, EncodeSetQueryRecord(q),
                   refresh ? 0 : DB_NOOVERWRITE, txn)))
      return false;
    WriteDone(writes);

    if (!refresh) {
      if (!ok(PutCounter(kCurSetNumber, appended + 1, txn))) return false;
      WriteDone(writes);
    }
    if (!ok(PutCounter(kTimeSequence, t + 1, txn))) return false;
    WriteDone(writes);
    return true;
  };
  int result = -8101;
  const auto deadline = std::chrono::steady_clock::now() + kTransientWait;
  for (int attempt = 0;; ++attempt) {
    engine = 0;
    txn = nullptr;
    const bool stored = work();
    if (txn != nullptr) {
      // A failed commit (a full disk) has rolled the transaction back too.
      if (!stored)
        txn->abort(txn);
      else if (ok(txn->commit(txn, 0)))
        result = 0;
    }
    if (result == 0 || !Transient(engine) ||
        !PauseBeforeRetry(attempt, deadline))
      break;
  }
  if (result == 0) CheckpointSometimes();
  return Finish(lock, result, -8111);
}

int set_m::Set_meta(unsigned const& set_number, unsigned& entry_count,
                    unsigned& estimated_total, std::string& set_key,
                    std::string& extended_query, std::string& word,
                    std::string& server_stats) {
  constexpr int kFail = -8103;
  if (const int rc = OwnHandles(kSetnumTable); rc != 0)
    return JoinFailure(rc, kFail);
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
  if (const int rc = OwnHandles(kSetpostTable); rc != 0)
    return JoinFailure(rc, -8104);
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
      Retried([&] {
        return SetGetPart(setpost_table_, SetDbt(&recno, sizeof recno),
                          static_cast<uint32_t>(offset),
                          static_cast<uint32_t>(length), bytes);
      }) != 0) {
    out.clear();
    return Finish(lock, -8104, -8111);
  }
  DecodeSetPosts(SetBytes(bytes), out);
  return Finish(lock, 0, -8111);
}

int set_m::check_dirty(unsigned const& set_number, bool& dirty) {
  constexpr int kFail = -8100;
  if (OwnHandles(kSetnumTable | kQueryTable | kTsTable) != 0) return kFail;
  StoreLockHold lock;
  if (!lock.Acquire(lock_file_, false)) return kFail;
  SetMetaRecord meta;
  if (!ReadMeta(set_number, meta))
    return Finish(lock, kFail, -8111);
  std::string bytes;
  const int rc = Retried(
      [&] { return SetGet(query_table_, SetDbt(meta.set_key), bytes); });
  if (rc == DB_NOTFOUND) {
    dirty = true;
    return Finish(lock, kFail, -8111);
  }
  SetQueryRecord q;
  unsigned check_point = 0;
  if (rc != 0 || !DecodeSetQueryRecord(SetBytes(bytes), q) ||
      Retried([&] { return GetCounter(kCheckPoint, check_point); }) != 0)
    return Finish(lock, kFail, -8111);
  dirty = q.time_sequence < check_point;
  return Finish(lock, 0, -8111);
}
