// SORT_BY_SECTION of a stored 3-member set of 3,000 entries through the real
// dtarvinod (member sorts, hit fetch with the section values, merge by those
// values with the Hanja reading of every text value, store), next to the
// same 3 sorts and hit fetches sent directly to the members one after
// another. Target: dtarvinod within 1.5 times the direct sum. Each sort
// names a section of its own, so none is served from the store. Runs in a
// private IPC namespace, since every request process attaches the
// dictionaries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/ClientLIB.h"
#include "MembersBehindDtarvinod.h"

namespace {

constexpr int kMembers = 3;
constexpr int kHits = 1000;

MembersBehindDtarvinod g_setup;
std::vector<unsigned> g_member_sets;  // each member's part of the source
unsigned g_source = 0;
int g_key = 0;

// Names of mixed case, Hangul and Hanja, so the text key does all its work.
std::string Fixture(int member) {
  static const char* const kWords[] = {"Apple", "사과", "學校", "pear", "나무"};
  std::string docs;
  for (int i = 0; i < kHits; ++i) {
    const int n = i * kMembers + member;
    docs += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) +
            ",\"table\":\"t1\",\"table_id\":1,\"sections\":{\"name\":\"" +
            kWords[n % 5] + " " + std::to_string(n * 7919 % 10007) +
            "\",\"price\":\"" + std::to_string(n * 31 % 997) +
            "\",\"body\":\"apple\"}}";
  }
  return "{\"documents\":[" + docs + "]}";
}

Cparameter_t Sort(unsigned set_id, int type) {
  Cparameter_t r;
  r.SET_ID = set_id;
  r.SORTING_KEY_TYPE = type;
  r.SECTION_NAMELIST = {type == 1 ? "price" : "name",
                        "unused" + std::to_string(++g_key)};
  return r;
}

void ThroughDtarvinod(benchmark::State& state, int type) {
  for (auto _ : state) {
    Cparameter_t request = Sort(g_source, type), answer;
    ClientLIB client("127.0.0.1", g_setup.port(), false);
    if (client.Request("SORT_BY_SECTION", request, answer) != 0 ||
        answer.TOTAL_DF != kHits * kMembers) {
      state.SkipWithError(("sort failed: " + answer.ERRMSG).c_str());
      break;
    }
  }
}

void DirectlyToMembers(benchmark::State& state, int type) {
  for (auto _ : state) {
    for (int m = 0; m < kMembers; ++m) {
      if (AskAndFetch(g_setup.members[m]->port(), "SORT_BY_SECTION",
                      Sort(g_member_sets[m], type), kHits) != kHits) {
        state.SkipWithError("fetch failed");
        return;
      }
    }
  }
}

void BM_TextSortThroughDtarvinod(benchmark::State& s) { ThroughDtarvinod(s, 0); }
void BM_TextSortsDirectlyToMembers(benchmark::State& s) { DirectlyToMembers(s, 0); }
void BM_NumericSortThroughDtarvinod(benchmark::State& s) { ThroughDtarvinod(s, 1); }
void BM_NumericSortsDirectlyToMembers(benchmark::State& s) {
  DirectlyToMembers(s, 1);
}
BENCHMARK(BM_TextSortThroughDtarvinod)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextSortsDirectlyToMembers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NumericSortThroughDtarvinod)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NumericSortsDirectlyToMembers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The source set, stored by dtarvinod, and each member's part of it.
bool SearchAll() {
  Cparameter_t request, answer;
  request.QUERY = "apple";
  request.TABLE_NAME = {"_TARVINO_ALL_TABLES_"};
  ClientLIB client("127.0.0.1", g_setup.port(), false);
  if (client.Request("RETRIEVE", request, answer) != 0 ||
      answer.TOTAL_DF != kHits * kMembers)
    return false;
  g_source = answer.SET_ID;
  for (int m = 0; m < kMembers; ++m) {
    ClientLIB direct("127.0.0.1", g_setup.members[m]->port(), true);
    Cparameter_t own;
    request.TABLE_NAME = {"t1"};
    if (direct.Request("RETRIEVE", request, own) != 0) return false;
    g_member_sets.push_back(own.SET_ID);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> fixtures;
  for (int m = 1; m <= kMembers; ++m) fixtures.push_back(Fixture(m));
  if (!g_setup.Start("sort_bench", fixtures,
                     "<RESULTSET MAX_RESULT_SIZE=\"" +
                         std::to_string(kHits * kMembers) + "\"/>"))
    return g_setup.skipped ? 0 : 1;
  if (!SearchAll()) {
    std::fprintf(stderr, "sort_bench: the source set could not be made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
