// Writing and reading a GET_DOCUMENTS_WITH_IDS answer of 1,000 documents of
// five 200-byte sections: MB/s of message text each way, and the peak of
// heap memory while parsing as a multiple of the message size.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "common/Message.h"

namespace {

// Both start from constant initialisation, so allocations made by static initialisers before main
// are counted too. Memory taken straight from malloc, not through operator new, is not seen.
std::atomic<size_t> live_bytes{0};
std::atomic<size_t> peak_bytes{0};

void Count(size_t n) {
  // The atomic += yields the total right after this thread's own addition, so no second load is
  // needed that another thread could have changed.
  const size_t now = live_bytes += n;
  size_t peak = peak_bytes.load();
  // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
  // has stored one at least as high.
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// Every allocation carries its size in front, so the live total is exact.
void* operator new(size_t n) {
  // The header takes 16 bytes, more than a size_t needs, so that the pointer handed out keeps
  // malloc's 16-byte alignment on 64-bit platforms.
  void* block = std::malloc(n + 16);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = n;
  Count(n);
  return static_cast<char*>(block) + 16;
}
void operator delete(void* p) noexcept {
  // Deleting null is legal and has no header in front to read.
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - 16;
  live_bytes -= *static_cast<size_t*>(block);
  std::free(block);
}
// The size argument is ignored; the header already holds the size that was counted.
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void* operator new[](size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

// Section values alone come to 1000 x 5 x 200 = 1,000,000 bytes; keys, names and markup add to
// that.
Cparameter_t Answer() {
  Cparameter_t answer;
  answer.SET_ID = 1;
  std::string value(200, 'x');
  for (uint32_t d = 0; d < 1000; ++d) {
    Cdocument_t doc;
    doc.Document_Id = d;
    doc.Table_Id = 1;
    doc.Server_Id = 2;
    doc.Weight = 0.5f + static_cast<float>(d);
    doc.Primary_Key = "key" + std::to_string(d);
    for (int s = 0; s < 5; ++s) {
      Csection_t section;
      section.Section_Name = "section" + std::to_string(s);
      for (size_t i = 0; i < value.size(); ++i)
        value[i] = static_cast<char>('a' + (d + s + i) % 26);
      section.Section_Value = value;
      doc.Section.push_back(section);
    }
    answer.DOCUMENT.push_back(std::move(doc));
  }
  return answer;
}

std::string Text(const Cparameter_t& answer) {
  Message m(true);
  m.body.process = "GET_DOCUMENTS_WITH_IDS_RESPONSE";
  m.AssembleMessage(answer);
  std::string text;
  m.GetOutdata(text);
  return text;
}

// kIsRate divides the total by the elapsed time, so the counter gets the megabytes of all
// iterations together.
void ReportMBs(benchmark::State& state, size_t bytes) {
  state.counters["MB/s"] = benchmark::Counter(
      static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
  state.counters["message_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_WriteDocumentsAnswer(benchmark::State& state) {
  TarvinoDomParser platform;  // the XML library stays up, as in a request process
  const Cparameter_t answer = Answer();
  size_t bytes = 0;
  for (auto _ : state) {
    Message m(true);
    m.body.process = "GET_DOCUMENTS_WITH_IDS_RESPONSE";
    m.AssembleMessage(answer);
    std::string text;
    m.GetOutdata(text);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  ReportMBs(state, bytes);
}
BENCHMARK(BM_WriteDocumentsAnswer)->Unit(benchmark::kMillisecond);

void BM_ParseDocumentsAnswer(benchmark::State& state) {
  TarvinoDomParser platform;
  const std::string text = Text(Answer());
  double worst_ratio = 0;
  for (auto _ : state) {
    const size_t before = live_bytes.load();
    // Lowers the peak to the current level; otherwise the peak from building the answer, or from
    // an earlier iteration, would remain. With 3 MB live before, a peak of 11 MB and a 2 MB
    // message, the ratio is (11 - 3) / 2 = 4.
    peak_bytes = before;
    Message m(true);
    if (m.ParseMessage(text.c_str(), "XML_BUFFER") != 0) {
      state.SkipWithError("parse failed");
      break;
    }
    // Filled while the message is still alive, so the peak covers both together.
    Cparameter_t record;
    m.GetParameter(record);
    benchmark::DoNotOptimize(record.DOCUMENT.data());
    const double ratio =
        static_cast<double>(peak_bytes.load() - before) / static_cast<double>(text.size());
    if (ratio > worst_ratio) worst_ratio = ratio;
  }
  ReportMBs(state, text.size());
  state.counters["peak_x_message"] = worst_ratio;
}
BENCHMARK(BM_ParseDocumentsAnswer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
