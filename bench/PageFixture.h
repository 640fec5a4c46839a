// A stand-in member's fixture for the benchmarks that page stored sets:
// `hits` documents of table t1 ("table_id" 1), each a title holding "apple"
// and a body of 300 bytes, a realistic size. Member m of `members` gives its
// i-th document the weight 1 - (i * members + m) / 10000, so a merge by
// weight takes the members in turn.
#ifndef TARVINO_BENCH_PAGEFIXTURE_H_
#define TARVINO_BENCH_PAGEFIXTURE_H_

#include <string>

inline std::string PageFixture(int member, int members, int hits) {
  const std::string body(300, 'x');
  std::string docs;
  for (int i = 0; i < hits; ++i) {
    docs += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) +
            ",\"table\":\"t1\",\"table_id\":1,\"weight\":" +
            std::to_string(1.0 - (i * members + member) / 10000.0) +
            ",\"sections\":{\"title\":\"apple " + std::to_string(i) +
            "\",\"body\":\"" + body + "\"}}";
  }
  return "{\"documents\":[" + docs + "]}";
}

#endif  // TARVINO_BENCH_PAGEFIXTURE_H_
