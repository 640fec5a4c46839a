// Test support: a gtest fixture whose tests search and analyse over the
// analysis fixture's dictionaries (tests/IDX/data/k_dic_analysis.txt),
// generated once per suite and read into private memory for each test, so
// no IPC namespace is needed. Header-only: only the test programs link gtest.
#ifndef TARVINO_TESTS_SUPPORT_ANALYSISFIXTURETEST_H_
#define TARVINO_TESTS_SUPPORT_ANALYSISFIXTURETEST_H_

#include <gtest/gtest.h>

#include <memory>

#include "support/DicGen.h"
#include "support/PrivateDictionaries.h"
#include "support/TempDir.h"

class AnalysisFixtureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<TempDir>();
    ASSERT_EQ(GenerateAnalysisKDic(root_->str()), "");
  }
  static void TearDownTestSuite() { root_.reset(); }
  void SetUp() override { ASSERT_EQ(dics_.Load(root_->str() + "/lib/k_dic"), ""); }

  static inline std::unique_ptr<TempDir> root_;
  PrivateDictionaries dics_;
};

#endif  // TARVINO_TESTS_SUPPORT_ANALYSISFIXTURETEST_H_
