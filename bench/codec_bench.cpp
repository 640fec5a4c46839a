// Throughput of the text codecs every message passes through: Base64 both
// ways and EUC-KR -> UTF-8, on 1 MiB and 64 MiB inputs, reported in MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/Base64.h"
#include "common/IconvString.h"

namespace {

std::string RandomBytes(size_t n) {
  std::string s(n, '\0');
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (auto& c : s) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    c = static_cast<char>(x >> 56);
  }
  return s;
}

// Korean prose in EUC-KR: Hangul syllables in words of two to five, with a
// blank between words and now and then ASCII punctuation.
std::string EucKrText(size_t n) {
  std::string s;
  s.reserve(n + 8);
  uint32_t x = 12345;
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    int syllables = 2 + static_cast<int>((x >> 16) % 4);
    for (int i = 0; i < syllables; ++i) {
      x = x * 1103515245u + 12345u;
      s += static_cast<char>(0xB0 + (x >> 16) % 0x19);
      s += static_cast<char>(0xA1 + (x >> 8) % 0x5E);
    }
    s += ((x >> 24) % 8 == 0) ? ". " : " ";
  }
  s.resize(n & ~size_t{1});  // never cut a syllable in two
  return s;
}

void ReportMBs(benchmark::State& state, size_t bytes_per_iteration) {
  state.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(bytes_per_iteration) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
}

void BM_Base64Encode(benchmark::State& state) {
  std::string in = RandomBytes(static_cast<size_t>(state.range(0))), out;
  ap_base64encode_string(out, in);  // the output's pages are touched once, untimed
  for (auto _ : state) {
    ap_base64encode_string(out, in);
    benchmark::DoNotOptimize(out.data());
  }
  ReportMBs(state, in.size());
}

void BM_Base64Decode(benchmark::State& state) {
  std::string raw = RandomBytes(static_cast<size_t>(state.range(0))), in, out;
  ap_base64encode_string(in, raw);
  ap_base64decode_string(out, in);
  for (auto _ : state) {
    ap_base64decode_string(out, in);
    benchmark::DoNotOptimize(out.data());
  }
  ReportMBs(state, in.size());  // measured on the encoded text read
}

void BM_EucKrToUtf8(benchmark::State& state) {
  std::string in = EucKrText(static_cast<size_t>(state.range(0))), out;
  EUCKR_TO_UTF8(in, out);
  for (auto _ : state) {
    EUCKR_TO_UTF8(in, out);
    benchmark::DoNotOptimize(out.data());
  }
  ReportMBs(state, in.size());
}

constexpr int64_t kMiB = 1 << 20;

}  // namespace

BENCHMARK(BM_Base64Encode)->Arg(kMiB)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64Decode)->Arg(kMiB)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EucKrToUtf8)->Arg(kMiB)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond);

// The console table, then one line per run with its throughput as a plain
// number of MB/s (the console writes large counters with SI suffixes).
class MBsReporter : public benchmark::ConsoleReporter {
 public:
  MBsReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      auto it = run.counters.find("MB/s");
      if (it != run.counters.end()) rows_.emplace_back(run.benchmark_name(), it->second.value);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-36s %12s\n", "throughput", "MB/s");
    for (const auto& [name, mbs] : rows_) std::printf("%-36s %12.1f\n", name.c_str(), mbs);
  }

 private:
  std::vector<std::pair<std::string, double>> rows_;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MBsReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
