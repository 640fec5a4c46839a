// Test helpers for the result-set store: a store opened in a private temporary
// directory, and the deterministic entries the tests store and read back. Single-threaded; a forked child must leave with _exit.
#ifndef TARVINO_TESTS_DSERVER_SET_STORE_FIXTURE_H_
#define TARVINO_TESTS_DSERVER_SET_STORE_FIXTURE_H_

#include <gtest/gtest.h>

#include <db.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "dserver/set_m.h"
#include "dserver/set_records.h"

// `n` entries that differ from those of any other (seed, n).
inline std::vector<dset_post_t> MakeEntries(unsigned seed, unsigned n) {
  std::vector<dset_post_t> v;
  for (unsigned i = 0; i < n; ++i)
    v.push_back({static_cast<int16_t>(seed % 7 - 3),
                 static_cast<int16_t>(i % 5),
                 seed * 100003u + i, static_cast<float>(seed) + i / 8.0f});
  return v;
}

// Writes the store below `directory` as older builds made it: a Concurrent
// Data Store environment (no log files), with its counters and one set of
// `entries` under `key` (set number 1), left closed in order.
inline void WriteOlderBuildStore(const std::string& directory,
                                 const std::string& name,
                                 const std::string& key,
                                 const std::vector<dset_post_t>& entries,
                                 const std::string& stats) {
  const std::string home = directory + "/set";
  ASSERT_TRUE(std::filesystem::create_directories(home + "/log"));
  DB_ENV* env = nullptr;
  ASSERT_EQ(db_env_create(&env, 0), 0);
  env->set_data_dir(env, home.c_str());
  env->set_lg_dir(env, (home + "/log").c_str());
  ASSERT_EQ(env->open(env, home.c_str(),
                      DB_CREATE | DB_INIT_CDB | DB_INIT_MPOOL, 0),
            0);
  const std::string file = name + ".SET";
  const auto put = [&](const char* table, DBTYPE type, std::string k,
                       const std::string& data, bool append = false) {
    DB* db = nullptr;
    ASSERT_EQ(db_create(&db, env, 0), 0);
    ASSERT_EQ(db->open(db, nullptr, file.c_str(), table, type, DB_CREATE, 0),
              0);
    db_recno_t recno = 0;
    DBT dk{}, dd{};
    if (append) {
      dk.data = &recno;
      dk.ulen = sizeof recno;
      dk.flags = DB_DBT_USERMEM;
    } else {
      dk.data = k.data();
      dk.size = static_cast<u_int32_t>(k.size());
    }
    dd.data = const_cast<char*>(data.data());
    dd.size = static_cast<u_int32_t>(data.size());
    if (!data.empty()) {
      EXPECT_EQ(db->put(db, nullptr, &dk, &dd, append ? DB_APPEND : 0), 0);
    }
    if (append) {
      EXPECT_EQ(recno, 1u);
    }
    db->close(db, 0);
  };
  put("TS_TABLE", DB_BTREE, kCurSetNumber, EncodeSetU32(1));
  put("TS_TABLE", DB_BTREE, kCheckPoint, EncodeSetU32(0));
  put("TS_TABLE", DB_BTREE, kTimeSequence, EncodeSetU32(1));
  const auto n = static_cast<uint32_t>(entries.size());
  put("QUERY_TABLE", DB_BTREE, key,
      EncodeSetQueryRecord({n, 9, 1, 0}));
  std::string meta;
  ASSERT_TRUE(EncodeSetMetaRecord({n, 9, key, "", "", stats}, meta));
  put("SETNUM_TABLE", DB_BTREE, EncodeSetU32(1), meta);
  std::string posts;
  EncodeSetPosts(entries, posts);
  put("SETPOST_TABLE", DB_RECNO, "", posts, true);
  put("WORK_TABLE", DB_BTREE, "", "");
  ASSERT_EQ(env->close(env, 0), 0);
  std::ofstream(home + "/_SET_LOCK_FILE") << "set lock file..\n";
  std::ofstream(home + "/DB_CONFIG")
      << "set_lk_max_locks 500000\nset_lk_max_lockers 100000\n"
         "set_lk_max_objects 50000\nset_lg_regionmax 600000\n"
         "set_tx_max 500000\n";
}

// A fresh, open store below a temporary directory.
class SetStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<set_m>("TEST", dir_.str(), 0, true);
    ASSERT_EQ(store_->StartSetDB(false), 0);
  }

  // Every entry of a set, read through the store's paging.
  std::vector<dset_post_t> ReadAll(unsigned set_number) {
    std::vector<dset_post_t> out;
    EXPECT_EQ(store_->Set_page(set_number, 0, -1, out), 0);
    return out;
  }

  unsigned Insert(const std::string& key, const std::vector<dset_post_t>& e,
                  unsigned total = 0, const std::string& stats = "") {
    unsigned set_number = 0;
    EXPECT_EQ(store_->Set_insert(key, "<xq/>", total, e, "", stats, set_number),
              0);
    return set_number;
  }

  TempDir dir_;
  std::unique_ptr<set_m> store_;
};

#endif  // TARVINO_TESTS_DSERVER_SET_STORE_FIXTURE_H_
