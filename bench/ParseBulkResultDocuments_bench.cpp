// Scanning bulk result answers: the time per document must stay flat as the
// answer grows (no quadratic copying), at several hundred MB/s.
#include <benchmark/benchmark.h>

#include <string>

#include "common/Base64.h"
#include "common/ParseBulkResultDocuments.h"

namespace {

std::string B64(const std::string& s) {
  std::string out;
  ap_base64encode_string(out, s);
  return out;
}

std::string El(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + value + "</" + name + ">";
}

// An answer as a member writes it: documents with a title and a date.
std::string BulkAnswer(int documents) {
  std::string text =
      "<Message><Header><Version>3.1.30</Version></Header><Body><Process>"
      "GET_BULK_DOCUMENTS_FROM_RESULT_RESPONSE</Process><Object>" +
      El("Set_ID", "12");
  for (int i = 1; i <= documents; ++i) {
    text += "<Document>" + El("Document_Id", std::to_string(i)) +
            El("Table_Id", "2") + El("Server_Id", "0") +
            El("Weight", "0.12345678") +
            El("Primary_Key", B64("doc-" + std::to_string(i)));
    for (const char* name : {"title", "date"}) {
      text += "<Section>" + El("Section_Name", B64(name)) +
              El("Section_Value",
                 B64(std::string("서울 시내 교통 상황 보도 ") + name +
                     std::to_string(i))) +
              El("Index_Type", "") + El("Hanja", "FALSE") + "</Section>";
    }
    text += "</Document>";
  }
  return text + El("Service_Time", "3") + "</Object></Body></Message>";
}

void BM_ParseBulkResultDocuments(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  const std::string text = BulkAnswer(documents);
  for (auto _ : state) {
    Cparameter_t answer;
    ParseBulkResultDocuments(text, answer);
    if (answer.DOCUMENT.size() != static_cast<size_t>(documents))
      state.SkipWithError("documents lost");
    benchmark::DoNotOptimize(answer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  // Seconds per document (shown with an SI prefix: n for nanoseconds).
  state.counters["per_doc"] =
      benchmark::Counter(static_cast<double>(documents) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseBulkResultDocuments)
    ->Arg(1000)->Arg(10000)->Arg(50000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
