// Throughput of reading Hanja as Hangul in UTF-8 text (the conversion behind
// request 130 and the sort keys), on 1 MiB and 64 MiB of mixed Hanja and
// Hangul prose, reported in MB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "IDX/IDX.2001/Hanja2Hangul.h"
#include "IDX/IDX.2001/HanjaReadingTable.h"
#include "IDX/IDX.2001/HanjaVariantTable.h"

namespace {

void AppendUtf8(std::string& s, std::uint32_t cp) {
  s += static_cast<char>(0xE0 | cp >> 12);
  s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (cp & 0x3F));
}

// Words of two to four characters, each word Hanja or Hangul about half the
// time, with blanks and now and then ASCII punctuation.
std::string MixedText(std::size_t n) {
  std::string s;
  s.reserve(n + 16);
  std::uint32_t x = 2463534242u;
  while (s.size() < n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const bool hanja = x & 1;
    const int chars = 2 + static_cast<int>((x >> 1) % 3);
    for (int i = 0; i < chars; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      AppendUtf8(s, hanja ? 0x4E00 + x % 20902 : 0xAC00 + x % 11172);
    }
    s += ((x >> 24) % 8 == 0) ? ". " : " ";
  }
  return s;
}

void BM_Hanja2HangulUtf8(benchmark::State& state) {
  const std::string in = MixedText(static_cast<std::size_t>(state.range(0)));
  std::string out(in.size() + 1, '\0');
  for (auto _ : state) {
    Hanja2Hangul_UTF8(in.c_str(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(in.size()) * static_cast<double>(state.iterations()) /
          1e6,
      benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Hanja2HangulUtf8)
    ->Arg(1 << 20)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);

// What every request process pays at indexer start for the two table files
// (the generated samples: every mapped Hanja, every variant list).
void BM_LoadHanjaTables(benchmark::State& state) {
  const std::filesystem::path data =
      std::filesystem::path(__FILE__).parent_path() / "../tests/IDX/data";
  const std::string readings = (data / "HANJA2HANGUL.TBL").string();
  const std::string variants = (data / "hv_table").string();
  for (auto _ : state) {
    LoadHanjaVariantTable(variants.c_str());
    LoadHanjaTable(readings.c_str());
  }
  state.counters["rows"] = static_cast<double>(TableSize + 1);
  state.counters["variants"] = VT_num;
}

BENCHMARK(BM_LoadHanjaTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
