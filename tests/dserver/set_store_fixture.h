// Test helpers for the result-set store: a store opened in a private temporary
// directory, and the deterministic entries the tests store and read back. Single-threaded; a forked child must leave with _exit.
#ifndef TARVINO_TESTS_DSERVER_SET_STORE_FIXTURE_H_
#define TARVINO_TESTS_DSERVER_SET_STORE_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "dserver/set_m.h"

// `n` entries that differ from those of any other (seed, n).
inline std::vector<dset_post_t> MakeEntries(unsigned seed, unsigned n) {
  std::vector<dset_post_t> v;
  for (unsigned i = 0; i < n; ++i)
    v.push_back({static_cast<int16_t>(seed % 7 - 3),
                 static_cast<int16_t>(i % 5),
                 seed * 100003u + i, static_cast<float>(seed) + i / 8.0f});
  return v;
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
