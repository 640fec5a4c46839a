// Fetching a 20-document page of a stored set made from 3 stand-in members
// through the real dtarvinod (store page, fan-out of GET_DOCUMENTS_WITH_IDS,
// reordering into set order), next to the same documents asked from the
// members directly, one member after another. Target: dtarvinod within 1.3
// times the direct exchanges. Runs in a private IPC namespace, since every
// request process attaches the dictionaries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/ClientLIB.h"
#include "MembersBehindDtarvinod.h"
#include "PageFixture.h"

namespace {

constexpr int kMembers = 3;
constexpr int kHits = 200;  // per member
constexpr unsigned kPage = 20;

MembersBehindDtarvinod g_setup;
unsigned g_set_id = 0;
// The documents of the first page, by member, as a client would name them.
std::map<int, std::vector<Cdocument_t>> g_page_by_member;

Cparameter_t PageRequest() {
  Cparameter_t request;
  request.SET_ID = g_set_id;
  request.START_POSITION = 0;
  request.COUNTER = kPage;
  return request;
}

void BM_PageThroughDtarvinod(benchmark::State& state) {
  const Cparameter_t request = PageRequest();
  for (auto _ : state) {
    Cparameter_t answer;
    ClientLIB client("127.0.0.1", g_setup.port(), false);
    if (client.Request("GET_DOCUMENTS_FROM_RESULT", request, answer) != 0 ||
        answer.DOCUMENT.size() != kPage) {
      state.SkipWithError(("fetch failed: " + answer.ERRMSG).c_str());
      break;
    }
  }
}
BENCHMARK(BM_PageThroughDtarvinod)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SameDocumentsDirectlyFromMembers(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t got = 0;
    for (const auto& [id, documents] : g_page_by_member) {
      ClientLIB client("127.0.0.1", g_setup.members[id - 1]->port(), true);
      Cparameter_t request, answer;
      request.DOCUMENT = documents;
      client.Request("GET_DOCUMENTS_WITH_IDS", request, answer);
      got += answer.DOCUMENT.size();
    }
    if (got != kPage) {
      state.SkipWithError("direct fetch failed");
      break;
    }
  }
}
BENCHMARK(BM_SameDocumentsDirectlyFromMembers)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor under every request through dtarvinod: a request process that
// serves CHECK_STATUS, without store or members.
void BM_CheckStatusThroughDtarvinod(benchmark::State& state) {
  for (auto _ : state) {
    Cparameter_t request, answer;
    ClientLIB client("127.0.0.1", g_setup.port(), false);
    if (client.Request("CHECK_STATUS", request, answer) != 0) {
      state.SkipWithError("status failed");
      break;
    }
  }
}
BENCHMARK(BM_CheckStatusThroughDtarvinod)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Makes the stored set and learns which member holds which page document.
bool PrepareSet() {
  Cparameter_t search, found;
  search.QUERY = "apple";
  search.METHOD = 1;
  for (int m = 1; m <= kMembers; ++m)
    search.TABLE_NAME.push_back(std::to_string(m) + ".t1");
  ClientLIB client("127.0.0.1", g_setup.port(), false);
  if (client.Request("RETRIEVE", search, found) != 0) return false;
  g_set_id = found.SET_ID;
  Cparameter_t page;
  ClientLIB fetch("127.0.0.1", g_setup.port(), false);
  if (fetch.Request("GET_DOCUMENTS_FROM_RESULT", PageRequest(), page) != 0 ||
      page.DOCUMENT.size() != kPage)
    return false;
  for (const Cdocument_t& d : page.DOCUMENT) {
    Cdocument_t named;
    named.Table_Id = d.Table_Id;
    named.Document_Id = d.Document_Id;
    g_page_by_member[d.Server_Id].push_back(named);
  }
  return g_page_by_member.size() == kMembers;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> fixtures;
  for (int m = 1; m <= kMembers; ++m) fixtures.push_back(PageFixture(m, kMembers, kHits));
  if (!g_setup.Start("fetch_bench", fixtures)) return g_setup.skipped ? 0 : 1;
  if (!PrepareSet()) {
    std::fprintf(stderr, "fetch_bench: the set could not be made or paged\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
