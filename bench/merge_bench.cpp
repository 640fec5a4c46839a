// Merge by weight of 256 members x 1,000 hits each (every list descending,
// weights interleaved across members) into the top 1,000 entries, and the
// boolean concatenation of the same lists. Target for the weight merge: at
// least 50 million member entries per second (items_per_second counts the
// 256,000 entries offered per merge).
#include <benchmark/benchmark.h>

#include <vector>

#include "dserver/MergeResults.h"

namespace {

std::vector<dt_Request_t> Members(int members, int hits) {
  std::vector<dt_Request_t> list(static_cast<std::size_t>(members));
  for (int m = 0; m < members; ++m) {
    list[m].index = m;
    list[m].server_id = m;
    for (int i = 0; i < hits; ++i) {
      Cdocument_t d;
      d.Server_Id = static_cast<int16_t>(m);
      d.Table_Id = 1;
      d.Document_Id = static_cast<uint32_t>(i);
      d.Weight = 1.0f - static_cast<float>(i * members + (m * 7919) % members) /
                            static_cast<float>(members * hits);
      list[m].response.DOCUMENT.push_back(d);
    }
  }
  return list;
}

void BM_MergeVectorResults(benchmark::State& state) {
  auto members = Members(256, 1000);
  std::vector<dset_post_t> out;
  out.reserve(1000);
  for (auto _ : state) {
    out.clear();
    MergeVectorResults(members, out, 1000);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 1000);
}
BENCHMARK(BM_MergeVectorResults);

void BM_MergeBooleanResults(benchmark::State& state) {
  auto members = Members(256, 1000);
  std::vector<dset_post_t> out;
  out.reserve(1000);
  for (auto _ : state) {
    out.clear();
    MergeBooleanResults(false, members, out, 1000);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 1000);
}
BENCHMARK(BM_MergeBooleanResults);

}  // namespace

BENCHMARK_MAIN();
