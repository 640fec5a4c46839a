// tarvino_check_dict's whole run on a dictionary set of about 20 MB: first
// with no segments (create and fill, read the files again, compare), then
// with the segments in place (attach, read, compare). Beside it, the floor of
// the same work done bare: the files read twice into memory and compared.
// Runs in its own IPC namespace (needs root) so the fixed keys are its own.
#include <sched.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicRecords.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "support/DicGen.h"
#include "support/FileBytes.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

std::string g_root;
fs::path g_dir;

// A .DIC file of nodes spread evenly over every bucket, one sibling group a
// bucket; tail nodes point into a text of cons_bytes.
Bytes MakeDic(uint32_t nodes, std::size_t node_bytes, uint32_t cons_bytes,
              std::mt19937& rng) {
  Bytes file(kDicHeaderArrayBytes);
  uint32_t start = kDicHeaderArrayBytes;
  for (int b = 0; b < kDicBuckets; ++b) {
    uint32_t items = nodes / kDicBuckets + (b < static_cast<int>(nodes % kDicBuckets));
    DIC_HEADER h;
    h.items = items;
    h.size = static_cast<uint32_t>(items * node_bytes);
    h.start = items == 0 ? 0 : start;
    EncodeDicHeader(h, file.data() + b * kDicHeaderBytes);
    start += h.size;
    std::size_t at = file.size();
    file.resize(file.size() + h.size);
    for (uint32_t i = 0; i < items; ++i) {
      unsigned char* p = file.data() + at + i * node_bytes;
      uint16_t han = static_cast<uint16_t>(0x8000 | (rng() & 0x7FFF));
      if (node_bytes == kDicNodeBytes) {
        DIC_NODE n;
        n.info = static_cast<uint16_t>(rng() % 95);
        n.brk = i + 1 == items;
        n.han = han;
        EncodeDicNode(n, p);
      } else {
        TAILDIC_NODE n;
        n.brk = i + 1 == items;
        n.InfoLen = static_cast<uint8_t>(rng() % 32);
        n.InfoStart = static_cast<uint32_t>(rng() % (cons_bytes - 32));
        n.han = han;
        EncodeTailNode(n, p);
      }
    }
  }
  return file;
}

Bytes MakeText(uint32_t bytes, std::mt19937& rng) {
  Bytes text(bytes);
  for (auto& c : text) c = static_cast<uint8_t>(0xB0 + rng() % 0x18);
  return text;
}

std::size_t MakeDictionarySet() {
  std::mt19937 rng(17);
  constexpr uint32_t kText = 400 * 1024;
  WriteBytes(g_dir / "DICMAIN.DIC", MakeDic(1500000, kDicNodeBytes, 0, rng));
  for (const char* base : {"DICNTAIL", "DICPTAIL", "DICBTAIL"}) {
    WriteBytes(g_dir / (std::string(base) + ".DIC"),
               MakeDic(150000, kTailNodeBytes, kText, rng));
    WriteBytes(g_dir / (std::string(base) + ".CON"), MakeText(kText, rng));
  }
  WriteBytes(g_dir / "DICCN.DIC", MakeDic(100000, kTailNodeBytes, kText, rng));
  WriteBytes(g_dir / "DICCN.CON", MakeText(kText, rng));
  std::size_t total = 0;
  for (const DicShmEntry& e : kDicShmTable) total += fs::file_size(g_dir / e.file);
  return total;
}

void RemoveSegments() {
  for (const DicShmEntry& e : kDicShmTable) {
    int id = ::shmget(e.key, 0, 0);
    if (id >= 0) ::shmctl(id, IPC_RMID, nullptr);
  }
}

// CPU seconds (user and system) of the children that have ended so far.
double ChildCpuSeconds() {
  rusage ru{};
  ::getrusage(RUSAGE_CHILDREN, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

bool RunChecker() {
  ProgramResult run = RunProgram(BinPath("tarvino_check_dict"), {g_root});
  return run.exit_status == 0 &&
         run.out.ends_with("[DICCN] Shared Memory agrees with the Binary file.....\n");
}

// On a loaded machine the wall time says more about the neighbours than
// about the tool: the tool's own CPU time is reported beside it.
void ReportChildCpu(benchmark::State& state, double cpu_seconds) {
  state.counters["tool_cpu_ms"] = benchmark::Counter(
      cpu_seconds * 1e3 / static_cast<double>(state.iterations()));
}

void BM_CheckDictFillsTheSegments(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSegments();
    double before = ChildCpuSeconds();
    state.ResumeTiming();
    if (!RunChecker()) {
      state.SkipWithError("tarvino_check_dict did not agree");
      break;
    }
    cpu += ChildCpuSeconds() - before;
  }
  ReportChildCpu(state, cpu);
}

void BM_CheckDictAttachesTheSegments(benchmark::State& state) {
  RemoveSegments();
  if (!RunChecker()) state.SkipWithError("first run failed");
  double before = ChildCpuSeconds();
  for (auto _ : state) {
    if (!RunChecker()) {
      state.SkipWithError("tarvino_check_dict did not agree");
      break;
    }
  }
  ReportChildCpu(state, ChildCpuSeconds() - before);
}

// A whole file in one read.
Bytes ReadWhole(const fs::path& path) {
  Bytes bytes(fs::file_size(path));
  if (std::FILE* fp = std::fopen(path.c_str(), "rb")) {
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), fp));
    std::fclose(fp);
  }
  return bytes;
}

// The floor: every file read twice and the copies compared, in process.
void BM_FloorReadTwiceAndCompare(benchmark::State& state) {
  for (auto _ : state) {
    bool same = true;
    for (const DicShmEntry& e : kDicShmTable) {
      Bytes a = ReadWhole(g_dir / e.file);
      Bytes b = ReadWhole(g_dir / e.file);
      same = same && a.size() == b.size() &&
             std::memcmp(a.data(), b.data(), a.size()) == 0;
    }
    benchmark::DoNotOptimize(same);
  }
}

// What starting any program costs here.
void BM_FloorStartAProgram(benchmark::State& state) {
  double before = ChildCpuSeconds();
  for (auto _ : state) benchmark::DoNotOptimize(RunProgram("/bin/true", {}));
  ReportChildCpu(state, ChildCpuSeconds() - before);
}

BENCHMARK(BM_CheckDictFillsTheSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckDictAttachesTheSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReadTwiceAndCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorStartAProgram)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (::unshare(CLONE_NEWIPC) != 0) {
    std::perror("check_dict_bench: unshare (needs root)");
    return 0;
  }
  g_root = (fs::temp_directory_path() /
            ("check_dict_bench-" + std::to_string(::getpid())))
               .string();
  g_dir = fs::path(g_root) / "lib/k_dic";
  std::string error = GenerateTestKDic(g_root);
  if (!error.empty()) {
    std::fprintf(stderr, "check_dict_bench: no dictionaries: %s\n", error.c_str());
    return 1;
  }
  std::size_t bytes = MakeDictionarySet();
  std::fprintf(stderr, "dictionary set: %zu bytes in the nine shared files\n", bytes);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveSegments();
  fs::remove_all(g_root);
  return 0;
}
