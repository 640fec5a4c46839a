// A RETRIEVE over 4 stand-in members x 1,000 hits through the real
// dtarvinod (fan-out, hit fetch, merge by weight, store), next to the same 4
// searches and hit fetches sent directly to the members one after another.
// Target: dtarvinod within 1.2 times the direct sum plus 5 ms. Each search
// has a key of its own, so none is served from the store. Runs in a private
// IPC namespace, since every request process attaches the dictionaries.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/ClientLIB.h"
#include "MembersBehindDtarvinod.h"

namespace {

constexpr int kMembers = 4;
constexpr int kHits = 1000;

MembersBehindDtarvinod g_setup;
int g_key = 0;

std::string Fixture(int member) {
  std::string docs;
  for (int i = 0; i < kHits; ++i) {
    docs += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) +
            ",\"table\":\"t1\",\"table_id\":1,\"weight\":" +
            std::to_string(1.0 - (i * kMembers + member) / 10000.0) +
            ",\"sections\":{\"body\":\"apple\"}}";
  }
  return "{\"documents\":[" + docs + "]}";
}

Cparameter_t Search() {
  Cparameter_t r;
  r.QUERY = "apple";
  r.METHOD = 1;
  r.SPACE_OPERATOR = ++g_key;
  return r;
}

void BM_RetrieveThroughDtarvinod(benchmark::State& state) {
  for (auto _ : state) {
    Cparameter_t request = Search(), answer;
    for (int m = 1; m <= kMembers; ++m)
      request.TABLE_NAME.push_back(std::to_string(m) + ".t1");
    ClientLIB client("127.0.0.1", g_setup.port(), false);
    if (client.Request("RETRIEVE", request, answer) != 0 ||
        answer.TOTAL_DF != kHits) {
      state.SkipWithError(("search failed: " + answer.ERRMSG).c_str());
      break;
    }
  }
}
BENCHMARK(BM_RetrieveThroughDtarvinod)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SameSearchesDirectlyToMembers(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& member : g_setup.members) {
      Cparameter_t request = Search();
      request.TABLE_NAME = {"t1"};
      if (AskAndFetch(member->port(), "RETRIEVE", request, kHits) != kHits) {
        state.SkipWithError("fetch failed");
        return;
      }
    }
  }
}
BENCHMARK(BM_SameSearchesDirectlyToMembers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> fixtures;
  for (int m = 1; m <= kMembers; ++m) fixtures.push_back(Fixture(m));
  if (!g_setup.Start("search_bench", fixtures)) return g_setup.skipped ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
