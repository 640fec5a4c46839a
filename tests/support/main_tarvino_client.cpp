// tarvino_client: sends one request through ClientLIB and prints the answer.
//
//   tarvino_client [--bind ADDR] [--distributed] HOST PORT KIND [FIELDS]
//
// FIELDS is a JSON object of request fields by their upper-case names, e.g.
// {"TABLE_NAME": ["1.news"], "QUERY": "서울", "METHOD": 1}, given inline
// (starting with "{"), as a file name, or "-" for standard input; default {}.
// --bind connects from ADDR (127.0.0.2 to test an access list);
// --distributed speaks as the distributed server does.
// Standard output gets one JSON object {"status": N, "answer": {...}} with
// the answer's non-default fields; the library's own lines go to standard
// error. Exit status: the request's status (0-6), or 64 for a usage error.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/ClientLIB.h"
#include "common/HelpOption.h"
#include "support/ParameterJson.h"

namespace {

constexpr char kUsage[] =
    "usage: tarvino_client [--bind ADDR] [--distributed] HOST PORT KIND "
    "[FIELDS]\n";

int Usage(const std::string& why) {
  std::cerr << "tarvino_client: " << why << "\n" << kUsage;
  return 64;
}

bool ReadFields(const std::string& arg, std::string& text) {
  if (arg.empty() || arg[0] == '{') {
    text = arg.empty() ? "{}" : arg;
    return true;
  }
  if (arg == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(arg, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::cout << kUsage;
    return 0;
  }
  std::string bind;
  bool distributed = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    if (std::strcmp(argv[i], "--distributed") == 0) {
      distributed = true;
    } else if (std::strcmp(argv[i], "--bind") == 0 && i + 1 < argc) {
      bind = argv[++i];
    } else {
      return Usage(std::string("unknown option ") + argv[i]);
    }
  }
  if (argc - i < 3 || argc - i > 4) return Usage("wrong number of arguments");
  const std::string host = argv[i];
  char* end = nullptr;
  long port = std::strtol(argv[i + 1], &end, 10);
  if (*end != '\0' || port <= 0 || port > 65535) return Usage("bad port");
  const std::string kind = argv[i + 2];

  std::string text;
  if (!ReadFields(argc - i == 4 ? argv[i + 3] : "", text))
    return Usage("cannot read fields file");
  Cparameter_t request, answer;
  std::string error;
  nlohmann::json fields = nlohmann::json::parse(text, nullptr, false);
  if (fields.is_discarded()) return Usage("fields are not JSON");
  if (!ParameterFromJson(fields, request, error)) return Usage(error);

  ClientLIB client(host, static_cast<int>(port), distributed);
  client.source_address = bind;

  // Keep standard output for the answer alone.
  std::fflush(stdout);
  int saved = ::dup(STDOUT_FILENO);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  int status = client.Request(kind, request, answer);
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);

  nlohmann::json out{{"status", status}, {"answer", ParameterToJson(answer)}};
  std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << std::endl;
  return status;
}
