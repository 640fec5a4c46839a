// Lookups per second of the main-dictionary search (SearchDic) over a
// generated dictionary of 50,000 words of two to four KS X 1001 syllables,
// read into private memory. The queried words are dictionary words followed
// by a particle, words with a final consonant split off, and words of random
// syllables (mostly no match past the first syllable or two), a third each.
// Target: at least 2 million lookups per second on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "IDX/IDX.2001/Johab.h"
#include "IDX/MorpAnal/dict/src/DicSearch.h"
#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"
#include "support/DicGen.h"
#include "support/PrivateDictionaries.h"
#include "support/TempDir.h"
#include "support/XorShift.h"

namespace {

void AppendUtf8(std::string& s, std::uint32_t cp) {
  s += static_cast<char>(0xE0 | cp >> 12);
  s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (cp & 0x3F));
}

// A KS X 1001 syllable, the commoner first rows more often.
std::uint16_t Syllable(XorShift& rng) {
  int row = rng(3) == 0 ? static_cast<int>(rng(2350)) : static_cast<int>(rng(600));
  return conv_tbl[row].johab;
}

struct Query {
  std::vector<HANGUL> units;
  int bucket;
};

struct Fixture {
  TempDir root;
  PrivateDictionaries dics;
  std::vector<Query> queries;

  Fixture() {
    XorShift rng;
    std::vector<std::vector<std::uint16_t>> words;
    std::string list;
    for (int i = 0; i < 50000; ++i) {
      std::vector<std::uint16_t> w(2 + rng(3));
      for (auto& u : w) u = Syllable(rng);
      std::string utf8;
      for (auto u : w) AppendUtf8(utf8, johab_to_ucs2(u));
      list += "MAIN " + utf8 + " " + std::to_string(rng(3) ? 32 : 52) + "\n";
      words.push_back(std::move(w));
    }
    if (!GenerateDictionaries(list, root.str()).empty() || !dics.Load(root.str()).empty())
      std::abort();
    const std::uint16_t eul = SyllableUnit(U'을');
    for (int i = 0; i < 30000; ++i) {
      std::vector<std::uint16_t> w;
      switch (i % 3) {
        case 0:
          w = words[rng(words.size())];
          w.push_back(eul);
          break;
        case 1: {
          w = words[rng(words.size())];
          HANGUL last{w.back()};
          if (last.jong() == 1) last.set_jong(5);  // ㄴ
          w.back() = last.j_code;
          w.push_back(SyllableUnit(U'다'));
          break;
        }
        default:
          w.resize(2 + rng(4));
          for (auto& u : w) u = Syllable(rng);
      }
      Query q;
      for (auto u : w) q.units.push_back(HANGUL{u});
      q.bucket = GetJosaHeaderIndex(q.units[0]);
      queries.push_back(std::move(q));
    }
  }
};

void BM_SearchDic(benchmark::State& state) {
  static Fixture* fixture = new Fixture;
  DIC_RESULT res[kMaxDicResults];
  std::uint16_t count = 0;
  std::size_t i = 0, matched = 0;
  for (auto _ : state) {
    const Query& q = fixture->queries[i];
    matched += SearchDic(ProcessDictionaries(), q.units.data(), static_cast<int>(q.units.size()), q.bucket, res,
                         &count) != 0;
    benchmark::DoNotOptimize(res);
    if (++i == fixture->queries.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["matched"] =
      static_cast<double>(matched) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SearchDic);

}  // namespace

BENCHMARK_MAIN();
