// What one request costs a request process before any handler runs: the
// receive, the markup bounds, the parse and the taking of the record, then
// a small answer. One row per body shape and size (1 MB, 16 MB and the
// largest body that the bounds and the frame limit accept); each request
// runs in a child forked before the body is made, as dtarvinod forks one
// per connection, and its peak resident set comes from wait4, also as a
// multiple of the body. The row "floor" is the same child serving
// CHECK_STATUS: what every request costs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Cparameter_t.h"
#include "common/Message.h"
#include "common/MessageBounds.h"
#include "common/Transport.h"
#include "common/UniqueFd.h"

namespace {

constexpr std::size_t kMB = 1000 * 1000;

std::string Envelope(const std::string& kind, const std::string& object) {
  return "<Message><Header><Version>3.1.30</Version></Header><Body><Process>" +
         kind + "</Process><Object>" + object + "</Object></Body></Message>";
}

std::string Repeat(const std::string& piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// Each shape makes a request of about `bytes` bytes.
struct Shape {
  const char* name;
  std::function<std::string(std::size_t bytes)> make;
  std::size_t largest;  // bytes of the largest accepted body
};

// Markup nodes the envelope itself takes (Message, Header, Version, Body,
// Process, Object).
constexpr std::size_t kEnvelopeNodes = 6;
constexpr std::size_t kEnvelopeDepth = 3;

const std::string kTableName = "<Table_Name/>";
constexpr std::size_t kAttributeBytes = 12;

// One piece of markup repeated, up to `nodes` nodes in the whole message.
Shape Repeated(const char* name, const std::string& piece, std::size_t nodes) {
  return {name,
          [piece](std::size_t bytes) {
            return Envelope("RETRIEVE", Repeat(piece, bytes / piece.size()));
          },
          (nodes - kEnvelopeNodes) * piece.size()};
}

std::vector<Shape> Shapes() {
  return {
      // One query text in Base64: the large request the protocol has.
      {"text",
       [](std::size_t bytes) {
         return Envelope("RETRIEVE",
                         "<Query>" + std::string(bytes, 'A') + "</Query>");
       },
       kMaxRequestBody - 200},
      // Empty list entries, each a record field.
      Repeated("empty_elements", kTableName, kMessageLimits.sparse),
      Repeated("comments", "<!---->", kMessageLimits.sparse),
      // As dense as a large message may be: an empty element, or one with a
      // text (a second node the scan does not count), in 16 bytes each.
      Repeated("dense_elements", "<Table_Name123/>", kMessageLimits.nodes),
      Repeated("dense_texts", "<a>123456789</a>", kMessageLimits.nodes),
      // Attributes of one element, 12 bytes each.
      {"attributes",
       [](std::size_t bytes) {
         std::string tag = "<Query";
         char attribute[32];
         for (std::size_t i = 0; i < bytes / kAttributeBytes; ++i) {
           std::snprintf(attribute, sizeof attribute, " a%07zu=\"\"", i);
           tag += attribute;
         }
         return Envelope("RETRIEVE", tag + "/>");
       },
       kMessageLimits.attributes * kAttributeBytes},
      // Elements of 250 attributes each, as many as the message takes.
      {"attributes_spread",
       [](std::size_t bytes) {
         const std::string tag = [] {
           std::string t = "<Query";
           char attribute[32];
           for (int i = 0; i < 250; ++i) {
             std::snprintf(attribute, sizeof attribute, " a%07d=\"\"", i);
             t += attribute;
           }
           return t + "/>";
         }();
         return Envelope("RETRIEVE", Repeat(tag, bytes / tag.size()));
       },
       kMessageLimits.total_attributes * kAttributeBytes},
      // One attribute whose value is the whole body.
      {"attribute_value",
       [](std::size_t bytes) {
         return Envelope("RETRIEVE", "<Query a=\"" + std::string(bytes, 'v') + "\"/>");
       },
       kMessageLimits.attribute_bytes},
      // Elements nested in one another.
      {"depth",
       [](std::size_t bytes) {
         const std::size_t n = bytes / 7;
         return Envelope("RETRIEVE", Repeat("<a>", n) + Repeat("</a>", n));
       },
       (kMessageLimits.depth - kEnvelopeDepth) * 7},
  };
}

struct Outcome {
  double seconds = 0;
  long peak_kib = 0;
  bool refused = false;
  bool ok = false;
};

// The request process's steps on one connection, its output discarded.
[[noreturn]] void ServeOne(int fd) {
  const int null = ::open("/dev/null", O_WRONLY);
  ::dup2(null, 1);
  ::dup2(null, 2);
  std::optional<std::string> text = Receive_Message(fd, true);
  Cparameter_t answer;
  std::string out;
  {
    Message message(true);
    if (!text || message.ParseMessage(text->c_str(), "XML_BUFFER") != 0) {
      answer.ERRCODE = -1102;
      message.body.process = "ERROR";
    } else {
      Cparameter_t request;
      message.GetParameter(request);
      message.body.process = "CHECK_STATUS_RESPONSE";
    }
    text.reset();
    message.AssembleMessage(answer);
    message.GetOutdata(out);
  }
  Send_Message(out, fd);
  ::_exit(0);
}

Outcome RunOne(const std::function<std::string()>& make_body) {
  Outcome outcome;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return outcome;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    ServeOne(ends[1]);
  }
  ::close(ends[1]);
  UniqueFd fd(ends[0]);
  std::string body = make_body();
  const auto begin = std::chrono::steady_clock::now();
  std::optional<std::string> answer;
  if (Send_Message(body, fd.get()) >= 0) answer = Receive_Message(fd.get(), false);
  std::string().swap(body);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  outcome.seconds = std::chrono::duration<double>(
                        std::chrono::steady_clock::now() - begin)
                        .count();
  outcome.peak_kib = usage.ru_maxrss;
  outcome.ok = answer.has_value();
  outcome.refused = answer && answer->find("<Errcode>-1102</Errcode>") !=
                                  std::string::npos;
  return outcome;
}

// The peak of the request that does nothing, taken by the first row.
long floor_kib = 0;

void Report(benchmark::State& state, const std::function<std::string()>& make,
            std::size_t bytes) {
  long peak = 0;
  bool refused = false, failed = false;
  for (auto _ : state) {
    const Outcome o = RunOne(make);
    state.SetIterationTime(o.seconds);
    peak = std::max(peak, o.peak_kib);
    refused = refused || o.refused;
    failed = failed || !o.ok;
  }
  if (bytes == 0) floor_kib = peak;
  state.counters["body_MB"] = static_cast<double>(bytes) / kMB;
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  // What a body costs the request process, as a multiple of its size: all
  // of its peak, and what the peak adds to the floor's.
  if (bytes > 0) {
    state.counters["peak_x_body"] = static_cast<double>(peak) * 1024 / bytes;
    state.counters["added_x_body"] =
        static_cast<double>(peak - floor_kib) * 1024 / bytes;
  }
  state.counters["refused"] = refused ? 1 : 0;
  state.counters["failed"] = failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("floor", [](benchmark::State& state) {
    Report(state, [] { return Envelope("CHECK_STATUS", ""); }, 0);
  })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
  for (const Shape& shape : Shapes()) {
    for (auto [label, bytes] : std::vector<std::pair<std::string, std::size_t>>{
             {"1MB", 1 * kMB}, {"16MB", 16 * kMB}, {"largest", shape.largest}}) {
      auto make = [make = shape.make, bytes = bytes] { return make(bytes); };
      benchmark::RegisterBenchmark(
          (std::string(shape.name) + "/" + label).c_str(),
          [make, bytes = bytes](benchmark::State& state) {
            Report(state, make, bytes);
          })
          ->UseManualTime()
          ->Iterations(2)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
