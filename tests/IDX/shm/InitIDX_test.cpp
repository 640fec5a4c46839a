// The indexer's start and close with the generated dictionaries below the
// product root (private IPC namespace: the segment keys are fixed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/DicGen.h"
#include "IDX/MorpAnal/dict/src/DicShmLock.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "IDX/IDX.2001/HanjaReadingTable.h"
#include "IDX/IDX.2001/HanjaVariantTable.h"
#include "IDX/IDX.2001/IDX.h"
#include "../IdxTestFiles.h"
#include "support/FlockHolder.h"
#include "support/DicSegments.h"
#include "support/TempDir.h"

namespace {

using idx_test::WriteFile;

}  // namespace

TEST(InitIDX, RootWithAndWithoutSlashLoadsDictionariesAndHanjaTables) {
  // The segment keys are fixed, so segments left by an earlier case would be attached in place of
  // this root's dictionaries.
  RemoveDicSegments();
  TempDir root;
  ASSERT_EQ(GenerateTestKDic(root.str()), "");
  WriteFile(root, "lib/k_dic/HANJA2HANGUL.TBL", "U+5B78\t학$ \r\nU+5B79\t유$ \r\n");
  WriteFile(root, "lib/k_dic/hv_table", "U+5B78 $S U+5B66\n");
  for (const std::string& given : {root.str(), root.str() + "/"}) {
    SCOPED_TRACE(given);
    // Closing keeps the Hanja tables, so the second pass could be answered by what the first one
    // loaded. Naming a path that does not exist first makes the lookups below depend on this
    // pass's start.
    LoadHanjaTable("/nonexistent");
    ASSERT_EQ(IDX_InitIDX(given.c_str()), 0);
    EXPECT_EQ(std::string(IDX_DictionaryDir()), root.str() + "/lib/k_dic");
    EXPECT_NE(ProcessDictionaries().sh_MAINDIC_ptr, nullptr);
    EXPECT_NE(ProcessDictionaries().CNDic_Cons, nullptr);
    char buf[kHangulCharsBuf];
    // U+5B79 stands on the table's second row, so this reading also shows that parsing got past
    // the blank and CRLF that end the first.
    ASSERT_EQ(GetHangulChars(0x5B79, buf), 1);
    EXPECT_STREQ(buf, "유");
    const HVARIANT* variant = GetHanjaVariantInfo(0x5B78);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->S_val[0], 0x5B66u);
    EXPECT_EQ(IDX_CloseIDX(), 0);
    EXPECT_EQ(ProcessDictionaries().sh_MAINDIC_ptr, nullptr);
    // Closing keeps the Hanja tables.
    EXPECT_EQ(GetHangulChars(0x5B79, buf), 1);
  }
  InitUserDicHeader(ProcessDictionaries());  // kept by the close; a leak checker would see it
  RemoveDicSegments();
}

TEST(InitIDX, DictionariesThatCannotBeLoadedLeaveItUninitialised) {
  RemoveDicSegments();
  TempDir root;
  ASSERT_EQ(GenerateTestKDic(root.str()), "");
  // One file missing from an otherwise complete set is enough to fail the whole start.
  std::filesystem::remove(root.str() + "/lib/k_dic/DICPTAIL.CON");
  EXPECT_EQ(IDX_InitIDX(root.str().c_str()), kIdxNotInitialized);
  // A close after a failed start still returns 0, so callers need not track whether the start
  // succeeded.
  EXPECT_EQ(IDX_CloseIDX(), 0);
  RemoveDicSegments();
}

TEST(InitIDX, HanjaTablesAreReadAtTheirFirstLookupUnlessLoadedDirectly) {
  RemoveDicSegments();
  TempDir root;
  ASSERT_EQ(GenerateTestKDic(root.str()), "");
  WriteFile(root, "lib/k_dic/HANJA2HANGUL.TBL", "U+5B78\t학$ \r\nU+5B79\t유$ \r\n");
  // Both files map the same two code points to different syllables, so the reading tells which one
  // answered: 유 for the file under the root, 움 for this one.
  WriteFile(root, "other.TBL", "U+5B78\t배$ \r\nU+5B79\t움$ \r\n");
  ASSERT_EQ(IDX_InitIDX(root.str().c_str()), 0);
  // The start only named the file: one loaded since replaces it.
  ASSERT_EQ(LoadHanjaTable((root.str() + "/other.TBL").c_str()), 1);
  char buf[kHangulCharsBuf];
  ASSERT_EQ(GetHangulChars(0x5B79, buf), 1);
  EXPECT_STREQ(buf, "움");
  EXPECT_EQ(IDX_CloseIDX(), 0);
  RemoveDicSegments();
}

TEST(InitIDX, ALockHeldPastItsBoundFailsTheStartAndNamesTheLockFile) {
  RemoveDicSegments();
  TempDir root;
  ASSERT_EQ(GenerateTestKDic(root.str()), "");
  const std::string lock = root.str() + "/lib/k_dic/" + kDicShmLockName;
  FlockHolder holder(lock, true);
  // Without the lock really held, the start below would succeed and the wait would measure
  // nothing.
  ASSERT_TRUE(holder.held());
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(IDX_InitIDX(root.str().c_str()), kIdxNotInitialized);
  const std::chrono::duration<double> waited = Clock::now() - start;
  std::printf("IDX_InitIDX gave up after %.2f s\n", waited.count());
  EXPECT_EQ(IDX_DictionaryLockBusy(), DicShmLockBusyText(lock));
  // It waited its bound, and then ended (no closer bound on a loaded
  // machine).
  EXPECT_GE(waited, kDicShmLockWait);
  EXPECT_LT(waited, kDicShmLockWait + std::chrono::seconds(30));
  holder.Release();
  // The same root loads once the lock is free, so the failed attempt leaves nothing that blocks a
  // retry. The success also clears the busy text.
  ASSERT_EQ(IDX_InitIDX(root.str().c_str()), 0);
  EXPECT_EQ(IDX_DictionaryLockBusy(), "");
  IDX_CloseIDX();
  InitUserDicHeader(ProcessDictionaries());
  RemoveDicSegments();
}
