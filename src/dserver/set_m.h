// set_m: the result-set store, a Berkeley DB Transactional Data Store
// environment in <DIRECTORY>/set holding <NAME>.SET and its five sub-databases
// (layouts in docs/result-set-store.md). Every call returns 0, a negative
// catalogue code, a Berkeley DB code or a positive errno, and never throws.
// A store opened by one process may be used by its forked children: the
// engine's handles belong to the process that opened them, so a child opens
// its own at its first call and never touches the inherited ones (which only
// the opener closes). A child reads through read-only handles, which write
// nothing, so reading needs no disk space; its first store reopens them for
// writing. A store is one transaction, so a process killed part-way leaves
// nothing half-stored; one killed inside an engine call can leave a latch
// held, and a write that fails at a bad moment (a full disk) can make the
// engine declare the environment failed: CheckSetDB tells and RecoverSetDB
// mends both.
#ifndef TARVINO_DSERVER_SET_M_H_
#define TARVINO_DSERVER_SET_M_H_

#include <db.h>
#include <sys/types.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dserver/dset_post_t.h"
#include "dserver/set_lock.h"
#include "dserver/set_records.h"

// Where the store lives: the database file name and the environment directory.
struct set_db_t {
  set_db_t(const std::string& name, const std::string& directory);

  std::string set_name;  // NAME + ".SET"
  std::string home;      // DIRECTORY + "/set"
};

// How StartSetDB found an existing store it opened.
enum class SetDBStart {
  kOpened,     // joined as it was (or made new)
  kRecovered,  // a dead process had left it inconsistent
  kConverted,  // made by an older build as a Concurrent Data Store
  kRenewed,    // unrecoverable for lack of room, or not whole: made anew, empty
};

class set_m : public set_db_t {
 public:
  // `set_size` is kept for the configuration's sake; nothing is limited by it.
  set_m(const std::string& name, const std::string& directory,
        unsigned set_size, bool writable);
  ~set_m();
  set_m(const set_m&) = delete;
  set_m& operator=(const set_m&) = delete;

  // Life cycle.
  int CreateSetDB();
  int OpenSetDB();  // 2 (ENOENT) when there is no store
  int CloseSetDB();
  // A request process's end: closes the handles it opened, if any, leaving
  // what it stored in the log and the shared cache (written out by the
  // server's own close and by checkpoints) instead of writing the cache out.
  // Handles of a failed environment are set aside unclosed instead.
  int LeaveSetDB();
  int DestroySetDB();  // 2 (ENOENT) when there is no store
  int RefreshSetDB();
  int ClearSetDB();
  // The server's start-up: with `reuse` an existing store is opened (and a
  // missing one made); without it any old store is destroyed and a new one made.
  // An existing store that a dead process left inconsistent is recovered
  // instead of joined, and one that an older build made as a Concurrent Data
  // Store is converted (its regions made anew, every set kept); `how` (when
  // given) tells which happened.
  // A store that cannot be recovered for lack of room, or that lacks its lock
  // file or its counters, is renewed: a new, empty store is made beside it and
  // takes its place only once it is whole, its set numbers going on past every
  // one the directory's store has given out (the id-reservation file). A
  // renewal that cannot be made leaves the old store as it was and fails the
  // start, as does one where the ids given out cannot be established; with
  // `how` kRenewed, renewal() tells why and from where either way.
  int StartSetDB(bool reuse, SetDBStart* how = nullptr);
  struct Renewal {
    std::string why;           // why the old store could not serve, as it says
    unsigned last_number = 0;  // new set numbers go on past this one
    int unknown_ids = 0;  // the id-reservation file's failure: nothing was made
    int failed = 0;       // the new store's failure: the old one was kept
  };
  const Renewal& renewal() const { return renewal_; }
  // The id-reservation file, beside the store's directory.
  const std::string& reserve_path() const { return reserve_path_; }

  // After a process that used the open store died: 0 when the environment is
  // consistent (the engine has released the dead process's locks and rolled
  // back its unfinished store), DB_RUNRECOVERY when it must be recovered. The
  // engine's check runs in a helper process within a deadline, because it can
  // itself block on what a dead process left behind: a check that does not end
  // counts as inconsistent.
  int CheckSetDB();
  // Drops this process's handles without entering the engine and reopens the
  // environment with recovery: every stored set is kept and set numbers go on
  // from the last one. Only while no other process uses the environment.
  int RecoverSetDB();

  // Counters in TS_TABLE; each returns the storage engine's result.
  int get_cur_setnumber(unsigned& value);
  int get_check_point(unsigned& value);
  int get_time_sequence(unsigned& value);
  int put_cur_setnumber(unsigned const& value);
  int put_check_point(unsigned const& value);
  int put_time_sequence(unsigned const& value);

  // Paths.
  int get_cwd(std::string& result);
  int absolute_path(const std::string& path, std::string& result,
                    bool resolve);
  int read_dir(const std::string& directory, std::vector<std::string>& names);

  static std::string err_msg(int code);

  // Operations on sets, each under the lock file's whole-file lock.
  int Set_find(const std::string& set_key, unsigned& set_number,
               unsigned& entry_count, unsigned& estimated_total);
  int Set_insert(const std::string& set_key, const std::string& extended_query,
                 unsigned const& estimated_total,
                 const std::vector<dset_post_t>& entries,
                 const std::string& word, const std::string& server_stats,
                 unsigned& set_number);
  int Set_meta(unsigned const& set_number, unsigned& entry_count,
               unsigned& estimated_total, std::string& set_key,
               std::string& extended_query, std::string& word,
               std::string& server_stats);
  int Set_meta(unsigned const& set_number, unsigned& estimated_total,
               std::string& set_key, std::string& extended_query,
               std::string& word, std::string& server_stats);
  int Set_page(unsigned const& set_number, unsigned const& start,
               int const& count, std::vector<dset_post_t>& out);
  int check_dirty(unsigned const& set_number, bool& dirty);

  // Test seam: when set, called after each write of Set_insert with the number
  // of writes done so far, while the exclusive lock is held. Null in the server.
  using InsertStepHook = void (*)(int writes_done);
  static void set_insert_hook(InsertStepHook hook);
  // Test seam: when set, called inside the engine as a read hands over a
  // record, with the engine's latch and lock on it held. Null in the server.
  using EngineReadHook = void (*)();
  static void set_engine_read_hook(EngineReadHook hook);

  bool is_open() const { return env_ != nullptr; }
  // Whether a call of this process found the environment failed (the
  // engine's panic: every later call answers DB_RUNRECOVERY until the store
  // is recovered).
  static bool environment_failed();

 private:
  // The tables a call uses, one bit each in the order of Tables().
  enum TableSet : unsigned {
    kTsTable = 1,
    kQueryTable = 2,
    kSetnumTable = 4,
    kSetpostTable = 8,
    kWorkTable = 16,
    kAllTables = 31,
  };
  int OpenTable(DB** table, const char* sub_name, DBTYPE type,
                bool read_only);
  // Opens the tables of `tables` not open yet, read-only or for writing.
  int OpenTables(unsigned tables, bool read_only);
  // In a forked child holding the handles its parent opened: sets them aside
  // unused and joins the environment with handles of its own, read-only
  // unless `write`, of the tables the call uses; a later call opens the
  // further tables it uses, and one that writes reopens them for writing.
  // Every call that enters the engine starts with it.
  int OwnHandles(unsigned tables, bool write = false);
  int CloseHandles(uint32_t db_flags);
  // The five table handles, in the order the store's tables are made.
  std::array<DB**, 5> Tables() {
    return {&ts_table_, &query_table_, &setnum_table_, &setpost_table_,
            &work_table_};
  }
  // Closes every open table handle with `db_flags`, clearing each after its
  // close attempt; the first failure's code.
  int CloseTables(uint32_t db_flags);
  // Sets aside handles inherited across fork, so nothing here uses or closes
  // them.
  void ForgetInherited();
  // Sets every handle aside, unclosed, for the rest of the process.
  void SetAsideHandles();
  // Opens an existing store at start-up, recovering it when it must be.
  int OpenExisting(const std::string& abs, SetDBStart* how);
  // Makes the store anew (see StartSetDB) because of `why`.
  int Renew(const std::string& abs, std::string why, SetDBStart* how);
  // Makes a store whose numbers go on past `last` beside the one at `abs`
  // (if any) and puts it in its place; the old one stays until then.
  int MakeAnew(const std::string& abs, unsigned last);
  // What a renewal stopped part-way left at `abs`: the old store back in
  // its place, or gone if the new one took it.
  int FinishRenewal(const std::string& abs);
  // Removes a store's directory tree: 2 (ENOENT) when there is none, -8004
  // when a removal fails.
  int RemoveTree(const std::string& abs);
  // Empty when the open store has its lock file and its counters, else what
  // it lacks.
  std::string Lacks();
  // Makes sure set numbers up to `number` are reserved in the
  // id-reservation file, writing a new block's end there (synced) when they
  // are not.
  int ReserveNumber(unsigned number);
  // Makes the next new set's number `last` + 1.
  int ContinueNumbering(unsigned last);
  // Opens the environment (joining, or making it with `flags`) and the
  // tables of `tables`.
  int OpenEnvironment(uint32_t flags, bool read_only = false,
                      unsigned tables = kAllTables);
  // Forgets the handles without closing them and unmaps the engine's regions;
  // a failure the environment had is forgotten with them.
  void AbandonHandles();
  int GetCounter(const char* name, unsigned& value, DB_TXN* txn = nullptr);
  int PutCounter(const char* name, unsigned value, DB_TXN* txn = nullptr);
  bool ReadMeta(unsigned set_number, SetMetaRecord& meta);
  // A checkpoint now and then keeps recovery short and lets old logs go.
  void CheckpointSometimes();

  DB_ENV* env_ = nullptr;
  DB* ts_table_ = nullptr;
  DB* query_table_ = nullptr;
  DB* setnum_table_ = nullptr;
  DB* setpost_table_ = nullptr;
  DB* work_table_ = nullptr;
  bool writable_;
  bool read_only_tables_ = false;  // the tables open now write nothing
  StoreLockFile lock_file_;  // this process's descriptor of _SET_LOCK_FILE
  pid_t opener_ = 0;
  Renewal renewal_;
  std::string reserve_path_;
  unsigned reserved_ = 0;  // known reserved so far; the file may say more
};

// The server's store, opened by the parent at start-up and inherited by
// every request process; null before start-up and after shutdown.
extern std::unique_ptr<set_m> dsetm;

#endif  // TARVINO_DSERVER_SET_M_H_
