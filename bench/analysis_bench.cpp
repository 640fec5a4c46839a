// The analysis driver, GetIndexFromOneWord, per word: words per second, the
// slowest word (its best time of five passes) and the process's peak memory, over
//  - the analysis fixture's golden words (tests/IDX/data),
//  - a generated dictionary of 10,000 nouns and 1,000 verb stems with a
//    mixed list (noun, noun + particle, stem + ending, unknown words) and a
//    list of numeral-initial words (numeral + noun, numeral + unit, with
//    and without a particle, numerals alone),
//  - 1,000 verb stems with pre-final endings, auxiliaries and nominalisers,
//  - the lattice stress: six nouns read three ways each, in two analyses,
//  - adversarial compounds: words of up to 40 syllables that split into
//    more chains of overlapping nouns (some of them code 93) than the split
//    records,
//  - compounds that never end: every string of two to four 가/나 is a
//    noun, and the words of 가/나 end in 가힝, so no chain of nouns reaches
//    their end,
//  - unknown words with tails: words no dictionary entry begins, each ending
//    in a noun or predicate tail of a generated tail dictionary,
//  - irregular stems of each class and predicative nouns with derivational
//    suffixes, on a dictionary of their own.
// Targets: no word above 1 ms (2 ms for either kind of adversarial
// compound); 200,000 words per second on one core for the generated lists,
// 100,000 for the unknown words with tails. Dictionaries are read into
// private memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "IDX/IDX.2001/Johab.h"
#include "IDX/MorpAnal/dict/src/KscTables.h"
#include "IDX/MorpAnal/src/MorpAnal.h"
#include "support/AnalysisFormat.h"
#include "support/DicGen.h"
#include "support/PrivateDictionaries.h"
#include "support/TempDir.h"
#include "support/XorShift.h"

namespace {

std::string Utf8(const std::vector<std::uint16_t>& units) {
  std::vector<JO_CHAR> u;
  for (auto c : units) u.push_back(HANGUL{c});
  return UnitsToUtf8(u.data(), static_cast<int>(u.size()));
}

std::vector<std::uint16_t> RandomSyllables(XorShift& rng, int n, bool open_last) {
  std::vector<std::uint16_t> w(n);
  for (auto& u : w) u = conv_tbl[rng(2350)].johab;
  // A verb stem ends open (no final consonant) so every ending attaches
  // plainly; drawn again rather than rewritten, since not every open form of
  // a KS X 1001 syllable is in KS X 1001 itself.
  while (open_last && (w.back() & 0x1F) != 1) w.back() = conv_tbl[rng(2350)].johab;
  return w;
}

using Words = std::vector<std::vector<JO_CHAR>>;

// A set-up step that failed leaves nothing to measure.
void Require(const std::string& error) {
  if (error.empty()) return;
  std::fprintf(stderr, "analysis_bench: %s\n", error.c_str());
  std::exit(1);
}

Words ToUnits(const std::vector<std::string>& list) {
  Words words;
  for (const std::string& s : list) {
    std::vector<JO_CHAR> u;
    if (HangulWordUnits(s, &u)) words.push_back(u);
  }
  return words;
}

struct Generated {
  TempDir root;
  PrivateDictionaries dics;
  Words words;
  Generated() {
    XorShift rng;
    std::string list =
        "JOSA 이 1\nJOSA 가 1\nJOSA 은 6\nJOSA 는 6\nJOSA 을 7\nJOSA 를 7\nJOSA 도 6\n"
        "JOSA 에서 2\nEOMI 다 3\nEOMI 고 1\nEOMI 아 1 3\nEOMI 어 1 3\nEOMI 아서 1\n"
        "EOMI 었다 3\n";
    std::vector<std::string> nouns, stems, mixed;
    for (int i = 0; i < 10000; ++i) {
      nouns.push_back(Utf8(RandomSyllables(rng, 2 + rng(2), false)));
      list += "MAIN " + nouns.back() + " 32\n";
    }
    for (int i = 0; i < 1000; ++i) {
      stems.push_back(Utf8(RandomSyllables(rng, 1 + rng(2), true)));
      list += "MAIN " + stems.back() + " 52\n";
    }
    Require(GenerateDictionaries(list, root.str()));
    Require(dics.Load(root.str()));
    const char* particles[] = {"이", "가", "은", "는", "을", "를", "도", "에서"};
    const char* endings[] = {"다", "고", "아서", "었다"};
    for (int i = 0; i < 20000; ++i) {
      switch (i % 4) {
        case 0: mixed.push_back(nouns[rng(nouns.size())]); break;
        case 1: mixed.push_back(nouns[rng(nouns.size())] + particles[rng(8)]); break;
        case 2: mixed.push_back(stems[rng(stems.size())] + endings[rng(4)]); break;
        default: mixed.push_back(Utf8(RandomSyllables(rng, 2 + rng(4), false)));
      }
    }
    words = ToUnits(mixed);
    numerals = ToUnits(NumeralInitial(rng, nouns, particles));
  }
  Words numerals;

  // Words that begin with a numeral syllable: a numeral before a noun of the
  // dictionary (one-syllable numerals ask for the longest dictionary word,
  // the rest for what follows a noun), numerals with units and particles,
  // and numerals alone.
  static std::vector<std::string> NumeralInitial(XorShift& rng,
                                                 const std::vector<std::string>& nouns,
                                                 const char* const* particles) {
    const char* heads[] = {"이", "일", "삼", "사", "세", "한", "두", "오",
                           "육", "칠", "팔", "구", "십", "백", "천", "만"};
    const char* numerals[] = {"다섯", "삼십", "열두", "스무", "두세", "수백", "삼백여",
                              "몇", "여러", "이천오백", "석달"};
    const char* units[] = {"개", "명", "원", "개월", "킬로미터", "년도", "주일", "개국",
                           "번째", "대"};
    std::vector<std::string> list;
    for (int i = 0; i < 20000; ++i) {
      const std::string numeral = numerals[rng(std::size(numerals))];
      const std::string unit = units[rng(std::size(units))];
      switch (i % 5) {
        case 0: list.push_back(heads[rng(std::size(heads))] + nouns[rng(nouns.size())]); break;
        case 1: list.push_back(numeral + unit); break;
        case 2: list.push_back(numeral + unit + particles[rng(8)]); break;
        case 3:
          list.push_back(heads[rng(std::size(heads))] + nouns[rng(nouns.size())] +
                         particles[rng(8)]);
          break;
        default: list.push_back(numeral);
      }
    }
    return list;
  }
};

const Generated& GeneratedWords() {
  static const Generated g;
  return g;
}

long PeakKb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

double Microseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since)
      .count();
}

// The word that costs most, by its best time of a few passes: one pass's
// worst time on a shared machine is the scheduler's, not the analyser's.
void ReportSlowestWord(benchmark::State& state, const Words& words) {
  static JO_INDEX_WORD index;
  constexpr int kPasses = 5;
  std::vector<double> best(words.size(), 1e300);
  for (int pass = 0; pass < kPasses; ++pass)
    for (std::size_t i = 0; i < words.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(
          GetIndexFromOneWord(words[i].data(), static_cast<int>(words[i].size()), &index, 0));
      best[i] = std::min(best[i], Microseconds(t0));
    }
  std::size_t slowest = 0;
  for (std::size_t i = 1; i < words.size(); ++i)
    if (best[i] > best[slowest]) slowest = i;
  state.counters["slowest_us"] = best[slowest];
  state.SetLabel("slowest: " + UnitsToUtf8(words[slowest].data(),
                                           static_cast<int>(words[slowest].size())));
}

void RunWords(benchmark::State& state, const Words& words) {
  static JO_INDEX_WORD index;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& w = words[i];
    benchmark::DoNotOptimize(GetIndexFromOneWord(w.data(), static_cast<int>(w.size()), &index, 0));
    if (++i == words.size()) i = 0;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  ReportSlowestWord(state, words);
  state.counters["peak_kb"] = static_cast<double>(PeakKb());
}

void BM_GeneratedMixedList(benchmark::State& state) { RunWords(state, GeneratedWords().words); }

void BM_GeneratedNumeralInitial(benchmark::State& state) {
  RunWords(state, GeneratedWords().numerals);
}

// Predicates only: 1,000 verb stems, each word a stem with pre-final
// endings (시, 셔, 었 with 으), an auxiliary (고있, 어보, 어줘, 게) or a
// nominaliser with a particle before its ending.
struct Predicates {
  TempDir root;
  PrivateDictionaries dics;
  Words words;
  Predicates() {
    XorShift rng;
    std::string list =
        "JOSA 을 7\nJOSA 를 7\nJOSA 이 1\nJOSA 도 6\nEOMI 다 3\nEOMI 고 1\nEOMI 니 1\n"
        "EOMI 어 1 3\nEOMI 어서 1\nEOMI 아서 1\nEOMI ㄴ다 3\nEOMI 면 1\nBOJO 고있 1\n"
        "BOJO 어보 1\nBOJO 어줘 51\nBOJO 게 5\n";
    std::vector<std::string> stems, predicates;
    for (int i = 0; i < 1000; ++i) {
      stems.push_back(Utf8(RandomSyllables(rng, 1 + rng(2), true)));
      list += "MAIN " + stems.back() + " 52\n";
    }
    Require(GenerateDictionaries(list, root.str()));
    Require(dics.Load(root.str()));
    const char* tails[] = {"시었다", "셔서",   "었으니",   "시겠다", "신다",     "기를",
                           "기도",   "고있다", "고있었다", "고있음", "어보시면", "어줬다",
                           "게",     "었었겠다", "셔"};
    constexpr int kTails = sizeof tails / sizeof tails[0];
    for (int i = 0; i < 20000; ++i)
      predicates.push_back(stems[rng(stems.size())] + tails[rng(kTails)]);
    words = ToUnits(predicates);
  }
};

void BM_GeneratedPredicates(benchmark::State& state) {
  static const Predicates p;
  RunWords(state, p.words);
}

// Adversarial compounds: every pair of four syllables is a noun and four
// triples are code-93 nouns (each read three ways by the index selection),
// so every position of a word has overlapping candidates and the chains
// multiply until the split's limit of 50 readings; words of 20 to 40 of these
// syllables, half of them closed by a particle.
struct Compounds {
  TempDir root;
  PrivateDictionaries dics;
  Words words;
  Compounds() {
    const char32_t syllables[] = {U'가', U'나', U'다', U'라'};
    auto text = [](std::initializer_list<char32_t> s) {
      std::vector<JO_CHAR> u;
      for (char32_t c : s) u.push_back(HangulOfSyllable(c));
      return UnitsToUtf8(u.data(), static_cast<int>(u.size()));
    };
    std::string list = "JOSA 는 6\nJOSA 를 7\n";
    for (char32_t a : syllables)
      for (char32_t b : syllables) list += "MAIN " + text({a, b}) + " 32\n";
    for (int i = 0; i < 4; ++i)
      list += "MAIN " + text({syllables[i], syllables[(i + 1) % 4], syllables[(i + 2) % 4]}) +
              " 93\n";
    Require(GenerateDictionaries(list, root.str()));
    Require(dics.Load(root.str()));
    XorShift rng;
    for (int i = 0; i < 200; ++i) {
      const int n = 20 + static_cast<int>(rng(21));
      std::vector<JO_CHAR> w;
      for (int k = 0; k < n; ++k) w.push_back(HangulOfSyllable(syllables[rng(4)]));
      if (i % 2 == 1 && n < 40) w.push_back(HangulOfSyllable(U'는'));
      words.push_back(w);
    }
  }
};

void BM_AdversarialCompounds(benchmark::State& state) {
  static const Compounds c;
  RunWords(state, c.words);
}

// Compounds whose chains all end short of the word: every string of two to
// four 가/나 is a noun, and 가나 repeated k times and closed by 가힝 (k = 1
// to 19, the longest 40 syllables) splits into ever more chains, none of
// which reaches 힝.
struct DeadEndCompounds {
  TempDir root;
  PrivateDictionaries dics;
  Words words;
  DeadEndCompounds() {
    std::string list;
    for (int len = 2; len <= 4; ++len)
      for (int bits = 0; bits < (1 << len); ++bits) {
        std::vector<JO_CHAR> u;
        for (int k = 0; k < len; ++k)
          u.push_back(HangulOfSyllable((bits >> k & 1) != 0 ? U'나' : U'가'));
        list += "MAIN " + UnitsToUtf8(u.data(), len) + " 32\n";
      }
    Require(GenerateDictionaries(list, root.str()));
    Require(dics.Load(root.str()));
    for (int k = 1; k <= 19; ++k) {
      std::vector<JO_CHAR> w;
      for (int i = 0; i < k; ++i) {
        w.push_back(HangulOfSyllable(U'가'));
        w.push_back(HangulOfSyllable(U'나'));
      }
      w.push_back(HangulOfSyllable(U'가'));
      w.push_back(HangulOfSyllable(U'힝'));
      words.push_back(w);
    }
  }
};

void BM_DeadEndCompounds(benchmark::State& state) {
  static const DeadEndCompounds c;
  RunWords(state, c.words);
}

// Irregular and derived predicates on a dictionary of their own: 1,000
// active and stative predicative nouns with every derivational suffix form,
// and irregular stems of each class with the forms their restorations read.
struct IrregularPredicates {
  TempDir root;
  PrivateDictionaries dics;
  Words words;
  IrregularPredicates() {
    XorShift rng;
    std::string list =
        "JOSA 이 1\nJOSA 로 12\nEOMI 다 3\nEOMI 고 1\nEOMI 아 1 3\nEOMI 어 1 3\n"
        "EOMI 아서 1\nEOMI 어서 1\nEOMI 었다 3\nEOMI 았다 3\nEOMI ㄴ 5\nEOMI ㄴ다 3\n"
        "EOMI 니 1\nEOMI 지 3\n";
    struct Stem {
      const char* entry;
      int code;
      const char* forms[3];
    };
    const Stem stems[] = {
        {"나", 53, {"나아", "나으니", "나은"}},   {"지", 53, {"지어", "지어서", "지은"}},
        {"들", 55, {"들어", "들어서", "들은"}},   {"걸", 55, {"걸어", "걸으니", "걸었다"}},
        {"도", 56, {"도와", "도와서", "도운"}},   {"추", 57, {"추운", "추워서", "추우니"}},
        {"고", 57, {"고와", "고운", "고왔다"}},   {"파래", 58, {"파래", "파래서", "파랬다"}},
        {"파라", 58, {"파란", "파랗고", "파라니"}}, {"하얘", 58, {"하얘서", "하얬다", "하얘"}},
        {"불러", 64, {"불러", "불러서", "불렀다"}}, {"빨라", 63, {"빨라", "빨라서", "빨랐다"}},
        {"써", 65, {"써", "써서", "썼다"}},       {"바빠", 66, {"바빠", "바빠서", "바빴다"}},
    };
    for (const Stem& s : stems)
      list += "MAIN " + std::string(s.entry) + " " + std::to_string(s.code) + "\n";
    std::vector<std::string> nouns;
    for (int i = 0; i < 1000; ++i) {
      nouns.push_back(Utf8(RandomSyllables(rng, 2, i % 2 == 0)));
      list += "MAIN " + nouns.back() + (i % 2 == 0 ? " 34\n" : " 33\n");
    }
    Require(GenerateDictionaries(list, root.str()));
    Require(dics.Load(root.str()));
    const char* suffixes[] = {"해서", "한다",   "하여",   "했다",   "되어", "돼",
                              "된다", "시켜서", "당해서", "스러운", "스런", "스럽다",
                              "로운", "다운",   "있다",   "없으니", "치",   "키로"};
    std::vector<std::string> all;
    for (int i = 0; i < 20000; ++i) {
      if (i % 2 == 0) {
        all.push_back(nouns[rng(nouns.size())] + suffixes[rng(std::size(suffixes))]);
      } else {
        const Stem& s = stems[rng(std::size(stems))];
        all.push_back(s.forms[rng(3)]);
      }
    }
    words = ToUnits(all);
  }
};

void BM_IrregularAndDerivedPredicates(benchmark::State& state) {
  static const IrregularPredicates p;
  RunWords(state, p.words);
}

// The golden words of the analysis tests on their own fixture.
struct Fixture {
  TempDir root;
  PrivateDictionaries dics;
  Words words;
  Fixture() {
    Require(GenerateAnalysisKDic(root.str()));
    Require(dics.Load(root.str() + "/lib/k_dic"));
    std::ifstream in(TARVINO_SOURCE_DIR "/tests/IDX/data/analysis_golden.txt");
    std::vector<std::string> list;
    std::string line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#') list.push_back(line.substr(0, line.find('\t')));
    words = ToUnits(list);
  }
};

void BM_FixtureGoldenWords(benchmark::State& state) {
  static const Fixture f;
  RunWords(state, f.words);
}

void BM_LatticeStress(benchmark::State& state) {
  static JO_INDEX_WORD index;
  const char* nouns[] = {"가나다", "라마바", "사아자", "차카타", "파하가", "나다라"};
  static AnalysisWorkspace ws;
  ws.MorpResult_Index = 2;
  for (int r = 0; r < 2; ++r) {
    ws.MorpResult[r].nMorp = 6;
    for (int k = 0; k < 6; ++k) {
      std::vector<JO_CHAR> u;
      HangulWordUnits(nouns[k], &u);
      SetMorpheme(ws.MorpResult[r].MI[k], u.data(), 3, "");
      ws.MorpResult[r].MI[k].info[0] = 93;
      ws.MorpResult[r].MI[k].info[1] = 0;
    }
  }
  ws.SusaMorpResult_Index = 0;
  double best = 1e300;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    FilterJOIndexWord(ws, &index);
    best = std::min(best, Microseconds(t0));
  }
  state.counters["best_us"] = best;
  state.counters["peak_kb"] = static_cast<double>(PeakKb());
}

// Tail dictionaries as the unknown-word analysis meets them: particles and
// suffix + particle noun tails with several readings, predicate tails of 200
// stem syllables with four endings, and boundary pairs; the words are 1 to 4
// random syllables before a tail, so short and long tails, scored noun tails
// and the predicate tails they leave untried all occur.
struct UnknownWithTails {
  TempDir root;
  PrivateDictionaries dics;
  Words words;
  UnknownWithTails() {
    XorShift rng;
    const char* particles[] = {"이", "가", "은", "는", "을", "를", "도", "에서", "에게", "으로"};
    const char* endings[] = {"어", "어서", "었다", "는"};
    std::string list;
    std::vector<std::string> tails;
    for (const char* p : particles) {
      list += std::string("NTAIL ") + p + " " + p + "/jca_" + p + "/jx&" +
              std::to_string(1 + rng(100000)) + "\n";
      list += std::string("NTAIL 들") + p + " 들/xsn+" + p + "/jcs_들" + p + "/ncn&" +
              std::to_string(1 + rng(1000)) + "\n";
      tails.push_back(p);
      tails.push_back(std::string("들") + p);
    }
    for (int i = 0; i < 200; ++i) {
      const std::string stem_last = Utf8(RandomSyllables(rng, 1, false));
      for (const char* e : endings) {
        list += "PTAIL " + stem_last + e + " pvg|" + e + "/ecs_paa|" + e + "/ef&" +
                std::to_string(1 + rng(500)) + "\n";
        tails.push_back(stem_last + e);
      }
      list += "BTAIL " + stem_last + "들 x&" + std::to_string(rng(5000)) + "\n";
    }
    Require(GenerateDictionaries(list, root.str()));
    Require(dics.Load(root.str()));
    std::vector<std::string> unknown;
    for (int i = 0; i < 10000; ++i)
      unknown.push_back(Utf8(RandomSyllables(rng, 1 + rng(4), false)) +
                        tails[rng(static_cast<std::uint32_t>(tails.size()))]);
    words = ToUnits(unknown);
  }
};

void BM_UnknownWordsWithTails(benchmark::State& state) {
  static const UnknownWithTails u;
  RunWords(state, u.words);
}

// A process's first word: each iteration forks a child of this process,
// which has its dictionaries but has analysed nothing yet (as a request
// process forked by the server), and times the child's first word and the
// pages it faults in doing it. Run it alone (--benchmark_filter=FirstWord):
// a word analysed in this process before the fork would leave the
// workspace's pages there for the children.
void BM_FirstWordOfAProcess(benchmark::State& state) {
  static const Fixture f;
  std::vector<JO_CHAR> word;
  HangulWordUnits("사용하더라도", &word);
  double total_us = 0, total_faults = 0;
  for (auto _ : state) {
    int ends[2];
    if (::pipe(ends) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      static JO_INDEX_WORD index;
      rusage before{}, after{};
      ::getrusage(RUSAGE_SELF, &before);
      const auto t0 = std::chrono::steady_clock::now();
      GetIndexFromOneWord(word.data(), static_cast<int>(word.size()), &index, 0);
      const double us = Microseconds(t0);
      ::getrusage(RUSAGE_SELF, &after);
      const double sent[2] = {us, static_cast<double>(after.ru_minflt - before.ru_minflt)};
      (void)!::write(ends[1], sent, sizeof sent);
      ::_exit(0);
    }
    ::close(ends[1]);
    double got[2] = {0, 0};
    (void)!::read(ends[0], got, sizeof got);
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    state.SetIterationTime(got[0] / 1e6);
    total_us += got[0];
    total_faults += got[1];
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_word_us"] = total_us / n;
  state.counters["faulted_kb"] = total_faults / n * 4;
  state.counters["workspace_kb"] = static_cast<double>(sizeof(AnalysisWorkspace)) / 1024;
}

BENCHMARK(BM_FirstWordOfAProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneratedMixedList);
BENCHMARK(BM_GeneratedNumeralInitial);
BENCHMARK(BM_GeneratedPredicates);
BENCHMARK(BM_UnknownWordsWithTails);
BENCHMARK(BM_IrregularAndDerivedPredicates);
BENCHMARK(BM_FixtureGoldenWords);
BENCHMARK(BM_LatticeStress);
BENCHMARK(BM_AdversarialCompounds);
BENCHMARK(BM_DeadEndCompounds);

}  // namespace

BENCHMARK_MAIN();
