// The request process's start cost with the analyser dictionaries already in
// shared memory: a forked process that starts and closes the indexer, next to
// one that does nothing, and the pieces of the dictionary load. Runs in its
// own IPC namespace (needs root) so the fixed segment keys are its own.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/DicGen.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "IDX/IDX.2001/IDX.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

// Times the indexer's start against dictionary segments that already exist. main moves into a
// private IPC namespace, generates the dictionaries and starts the indexer once to fill the
// segments, and only then runs the benchmarks. They share the two paths set there: the indexer
// takes the root, the loaders and the lock take the k_dic directory below it.
std::string g_root;
std::string g_dir;

// Each iteration covers fork, the child's work, its exit and the wait for it, so the bare run is
// the baseline to subtract from the run with the indexer.
void ForkAndWait(benchmark::State& state, bool start_indexer) {
  for (auto _ : state) {
    pid_t pid = ::fork();
    if (pid == 0) {
      if (start_indexer) {
        // _exit ends the child without running the atexit handlers or flushing the stdio buffers
        // it inherited from the benchmark process. Status 2 carries the failure to the parent.
        if (IDX_InitIDX(g_root.c_str()) != 0) ::_exit(2);
        IDX_CloseIDX();
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal fails the first test, one whose indexer did not start fails the
    // second with status 2.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("request process failed");
      break;
    }
  }
}

void BM_RequestProcessBare(benchmark::State& state) { ForkAndWait(state, false); }
void BM_RequestProcessWithIndexerStart(benchmark::State& state) {
  ForkAndWait(state, true);
}

// Runs in the benchmark process itself, so no fork, exit or wait is in the figure.
void BM_InitAndCloseIDX(benchmark::State& state) {
  for (auto _ : state) {
    IDX_InitIDX(g_root.c_str());
    IDX_CloseIDX();
  }
}

void BM_LoadDictionary(benchmark::State& state) {
  for (auto _ : state) {
    // The header reset and the clearing are inside the timed loop, so the figure is for the whole
    // cycle, not the load alone.
    InitDicHeader(ProcessDictionaries());
    benchmark::DoNotOptimize(LoadDictionary(ProcessDictionaries(), g_dir.c_str()).loaded);
    ClearDic(ProcessDictionaries());
  }
}

void BM_LoadTAILDic(benchmark::State& state) {
  for (auto _ : state) {
    InitTAILDicHeader(ProcessDictionaries());
    benchmark::DoNotOptimize(LoadTAILDic(ProcessDictionaries(), g_dir.c_str()).loaded);
    ClearTAILDic(ProcessDictionaries());
  }
}

void BM_LoadCNDic(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(LoadCNDic(ProcessDictionaries(), g_dir.c_str()).loaded);
    ClearCNDic(ProcessDictionaries());
  }
}

void BM_LoadUserDic(benchmark::State& state) {
  for (auto _ : state) {
    InitUserDicHeader(ProcessDictionaries());
    benchmark::DoNotOptimize(LoadUserDic(ProcessDictionaries(), g_dir.c_str()));
  }
}

void BM_DicShmLock(benchmark::State& state) {
  for (auto _ : state) {
    // The lock object lives for one iteration, so its construction and destruction are timed along
    // with the shared take.
    DicShmLock lock(g_dir);
    benchmark::DoNotOptimize(lock.Take(DicLockMode::kShared));
  }
}

BENCHMARK(BM_RequestProcessBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestProcessWithIndexerStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitAndCloseIDX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDictionary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTAILDic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadCNDic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadUserDic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DicShmLock)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the first IDX_InitIDX, which creates the segments; children forked later
  // inherit the namespace. Without the privilege the program ends with status 0, so a script
  // running it sees no failure.
  if (::unshare(CLONE_NEWIPC) != 0) {
    std::perror("dict_start_bench: unshare (needs root)");
    return 0;
  }
  // The pid keeps concurrent runs apart: with /tmp as the temporary directory, pid 4242 gives
  // /tmp/dict_start_bench-4242.
  g_root = (std::filesystem::temp_directory_path() /
            ("dict_start_bench-" + std::to_string(::getpid())))
               .string();
  g_dir = g_root + "/lib/k_dic";
  std::string error = GenerateTestKDic(g_root);
  // The first start creates and fills the segments; every measured one
  // attaches them.
  if (!error.empty() || IDX_InitIDX(g_root.c_str()) != 0) {
    std::fprintf(stderr, "dict_start_bench: no dictionaries: %s\n", error.c_str());
    return 1;
  }
  IDX_CloseIDX();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Only the files need removing here: the kernel destroys the segments with the IPC namespace
  // when its last process ends.
  std::filesystem::remove_all(g_root);
  return 0;
}
