// Throughput of the indexer's text utilities on one core: the Unicode
// tokenizer over 10 MB of generated mixed Korean and Latin prose, cut into
// section values of at most 100,000 bytes (MB/s of UTF-8 in), next to the
// bare UTF-8 decoding every value goes through first; and English suffix
// stripping over inflected words (words/s); and requests 104 (by token) and
// 106 (by analysis) of IDX_MainProc over the same values (MB/s, words/s),
// with the analysis fixture's dictionaries, loaded in an IPC namespace of
// the program's own (the segment keys are fixed; needs root).
#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/IDX.2001/IDX_UTF.h"
#include "IDX/IDX.2001/IDX_strip_affixes.h"
#include "IDX/IDX.2001/Tokenizer.h"
#include "support/DicGen.h"
#include "support/TempDir.h"
#include "support/XorShift.h"

namespace {

void AppendUtf8(std::string& s, std::uint32_t cp) {
  s += static_cast<char>(0xE0 | cp >> 12);
  s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (cp & 0x3F));
}

// Words of two to four syllables about six times in ten, Latin words of two
// to ten letters three times, numbers once; blanks between, now and then a
// comma, a full stop or a parenthesis.
std::vector<std::string> MixedValues(std::size_t total, std::size_t value) {
  static const char* const kPunct[] = {" ",  " ",  " ",  " ",
                                       ", ", ". ", " (", ") "};
  std::vector<std::string> values(1);
  std::size_t size = 0;
  XorShift rng;
  while (size < total) {
    std::string word;
    const std::uint32_t kind = rng(10);
    if (kind < 6) {
      for (std::uint32_t i = 0, n = 2 + rng(3); i < n; ++i) {
        AppendUtf8(word, 0xAC00 + rng(11172));
      }
    } else if (kind < 9) {
      for (std::uint32_t i = 0, n = 2 + rng(9); i < n; ++i) {
        word += static_cast<char>((rng(8) == 0 ? 'A' : 'a') + rng(26));
      }
    } else {
      word = std::to_string(rng(100000));
    }
    word += kPunct[rng(8)];
    if (values.back().size() + word.size() >= value) values.emplace_back();
    values.back() += word;
    size += word.size();
  }
  return values;
}

const std::vector<std::string>& TenMegabytes() {
  static const std::vector<std::string> values =
      MixedValues(10 * 1000 * 1000, 100000);
  return values;
}

std::size_t Bytes(const std::vector<std::string>& values) {
  std::size_t n = 0;
  for (const std::string& v : values) n += v.size();
  return n;
}

void BM_Tokenizer(benchmark::State& state) {
  const auto& values = TenMegabytes();
  const int opt = static_cast<int>(state.range(0));
  std::vector<UTF32> tok(kMaxTokenLen);
  std::size_t tokens = 0;
  for (auto _ : state) {
    for (const std::string& v : values) {
      InitTokenizer(v.c_str());
      int len = 0;
      while (GetNextToken(tok.data(), &len, opt) != -1) ++tokens;
    }
  }
  benchmark::DoNotOptimize(tokens);
  const double runs = static_cast<double>(state.iterations());
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(Bytes(values)) * runs / 1e6,
                         benchmark::Counter::kIsRate);
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens),
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Tokenizer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor under the tokenizer: turning the values into code points.
void BM_Utf8ToUtf32(benchmark::State& state) {
  const auto& values = TenMegabytes();
  std::vector<UTF32> cps(100000);
  for (auto _ : state) {
    for (const std::string& v : values) {
      int n = 0;
      IDX_UTF8toUTF32(v.c_str(), cps.data(), &n, cps.size());
      benchmark::DoNotOptimize(n);
    }
  }
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(Bytes(values)) *
                             static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Utf8ToUtf32)->Unit(benchmark::kMillisecond);

// Lower-case English words with the endings the rules take apart, and a
// few the rules leave alone.
std::vector<std::string> InflectedWords(std::size_t n) {
  static const char* const kStems[] = {
      "connect", "relat", "general",  "hop",   "run",      "adopt",
      "nation",  "organ", "happ",     "motor", "plaster",  "conflat",
      "formal",  "sens",  "rational", "decis", "electric", "hope"};
  static const char* const kEndings[] = {
      "",     "s",   "es",      "ed",   "ing",     "ation", "ational",
      "ness", "ful", "ize",     "iser", "isation", "ly",    "ment",
      "er",   "ers", "iveness", "ical", "ies",     "y"};
  std::vector<std::string> words;
  words.reserve(n);
  XorShift rng;
  while (words.size() < n) {
    words.push_back(std::string(kStems[rng(std::size(kStems))]) +
                    kEndings[rng(std::size(kEndings))]);
  }
  return words;
}

void BM_StripAffixes(benchmark::State& state) {
  const std::vector<std::string> words = InflectedWords(100000);
  char buf[64];
  for (auto _ : state) {
    for (const std::string& w : words) {
      std::memcpy(buf, w.data(), w.size());
      int len = static_cast<int>(w.size());
      IDX_strip_affixes(buf, &len);
      benchmark::DoNotOptimize(len);
    }
  }
  state.counters["words/s"] =
      benchmark::Counter(static_cast<double>(words.size()) *
                             static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

BENCHMARK(BM_StripAffixes)->Unit(benchmark::kMillisecond);

std::size_t Words(const std::vector<std::string>& values) {
  std::size_t n = 0;
  for (const std::string& v : values) {
    bool in_word = false;
    for (const char c : v) {
      const bool blank = c == ' ';
      if (!blank && !in_word) ++n;
      in_word = !blank;
    }
  }
  return n;
}

// The indexer over the analysis fixture, loaded once for the program.
bool IndexerReady() {
  static TempDir root;
  static const bool ready = ::unshare(CLONE_NEWIPC) == 0 &&
                            GenerateAnalysisKDic(root.str()).empty() &&
                            IDX_InitIDX(root.str().c_str()) == 0;
  return ready;
}

void BM_Request(benchmark::State& state) {
  if (!IndexerReady()) {
    state.SkipWithError("no private IPC namespace, or the fixture did not load");
    return;
  }
  const auto& values = TenMegabytes();
  const auto req = static_cast<unsigned char>(state.range(0));
  // A value of 100,000 bytes makes far fewer terms than this.
  std::vector<POSTINFO> posts(200000);
  std::vector<char> value;
  STRUCT_OPTION_IDX opt{};
  std::size_t terms = 0;
  for (auto _ : state) {
    for (const std::string& v : values) {
      value.assign(v.c_str(), v.c_str() + v.size() + 1);
      terms += static_cast<std::size_t>(IDX_MainProcCapped(
          req, value.data(), posts.data(), posts.size(), 0, opt));
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(Bytes(values)) * runs / 1e6,
                         benchmark::Counter::kIsRate);
  state.counters["words/s"] = benchmark::Counter(
      static_cast<double>(Words(values)) * runs, benchmark::Counter::kIsRate);
  state.counters["terms/s"] = benchmark::Counter(static_cast<double>(terms),
                                                 benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Request)
    ->Arg(IDX_REQ_BY_TOKEN)
    ->Arg(IDX_REQ_BY_MA)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
