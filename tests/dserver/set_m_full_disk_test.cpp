// The store on a full file system: a store that cannot be written is
// answered with the store's error, leaves nothing half-stored and kills
// nobody, and the store serves again once there is room, without a restart.
// Runs on a small tmpfs of its own, in a private mount namespace.
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "set_store_fixture.h"

namespace {

// Fills the file system that holds `path` with one file.
void Fill(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  const std::string block(1 << 16, 'x');
  while (out.write(block.data(), block.size())) {
  }
}

// Stores in a child, so a store that dies of a signal shows as one.
int InsertInChild(set_m& store, const std::string& key, unsigned n) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    unsigned id = 0;
    const int rc = store.Set_insert(key, "", n, MakeEntries(n, n), "", "", id);
    ::_exit(rc == -8101 ? 1 : rc == 0 ? 0 : 2);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 100 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Reads a whole set in a child, which joins the store as a request process
// does: 0 when it read `want`.
int PageInChild(set_m& store, unsigned id,
                const std::vector<dset_post_t>& want) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<dset_post_t> out;
    const int rc = store.Set_page(id, 0, -1, out);
    store.LeaveSetDB();
    ::_exit(rc != 0 ? 1 : out == want ? 0 : 2);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 100 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

void RunOnSmallTmpfs(const std::string& mount_point) {
  set_m store("TEST", mount_point, 0, true);
  ASSERT_EQ(store.StartSetDB(false), 0);
  unsigned before = 0;
  ASSERT_EQ(store.Set_insert("before", "", 1, MakeEntries(1, 50), "", "",
                             before),
            0);

  const std::string filler = mount_point + "/filler";
  Fill(filler);
  for (unsigned n : {1000u, 10u, 1u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(InsertInChild(store, "full" + std::to_string(n), n), 1);
    unsigned id = 0, count = 0, total = 0;
    ASSERT_EQ(store.Set_find("full" + std::to_string(n), id, count, total), 0);
    EXPECT_EQ(id, 0u);
  }
  std::vector<dset_post_t> out;
  ASSERT_EQ(store.Set_page(before, 0, -1, out), 0);
  EXPECT_EQ(out, MakeEntries(1, 50));
  // Reading takes no disk space, in a process that joins the store too.
  EXPECT_EQ(PageInChild(store, before, MakeEntries(1, 50)), 0);

  ASSERT_EQ(::unlink(filler.c_str()), 0);
  EXPECT_EQ(InsertInChild(store, "after", 1000), 0);
  unsigned id = 0, count = 0, total = 0;
  ASSERT_EQ(store.Set_find("after", id, count, total), 0);
  EXPECT_EQ(id, before + 1);
  out.clear();
  ASSERT_EQ(store.Set_page(id, 0, -1, out), 0);
  EXPECT_EQ(out, MakeEntries(1000, 1000));
  EXPECT_EQ(store.CloseSetDB(), 0);
}

TEST(SetStoreFullDisk, StoreFailsCleanlyAndServesOnceThereIsRoom) {
  TempDir dir;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The mount stays in this child's own namespace, and goes with it.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.str().c_str(), "tmpfs", 0, "size=40m") != 0)
      ::_exit(77);
    RunOnSmallTmpfs(dir.str());
    ::umount2(dir.str().c_str(), MNT_DETACH);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
