/*
 * Runs the indexer over lines from standard input and prints the terms it produces for each. The
 * command line is parsed completely before the indexer is initialised, so a usage error costs no
 * start-up. An optional stop-word set is registered and activated next, and then each line goes
 * through the same posting array, which is cleared between lines. The dictionary status is checked
 * after initialisation and after each line, ahead of the ordinary result.
 */
#include "support/ProbeRequestMode.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "common/EndProcess.h"

namespace {

constexpr char kProbeSet[] = "probe";

// Accepts only text that is a number from end to end: "-3" passes, while "12x", "+5", an empty
// text and an overflowing number fail. The value may have been written even on failure, as "12x"
// stores 12 first.
bool ParseInt(std::string_view text, long long* value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

// Returns the exit status, so callers can print the text and leave in one statement.
int Usage() {
  std::fputs("usage: tarvino_idxprobe ROOT REQ [--bigram] [--stem] [--hj-hg N]"
             " [--hanja N] [--highlight] [--dels CHARS] [--dcode BYTES]"
             " [--range START:LEN]... [--start-word N] [--stop FILE]"
             " < VALUES\n",
             stderr);
  return 2;
}

// A stop-word command block: the name in the first 256 bytes, then the
// list for a registration.
std::string CommandBlock(const std::string& list) {
  // The zero fill also terminates the name, which is copied without its own terminator.
  std::string block(kPostKeyBytes, '\0');
  std::memcpy(block.data(), kProbeSet, sizeof kProbeSet - 1);
  return block + list;
}

}  // namespace

// The range is not checked here: 300 or -1 still selects this mode, and RunRequestMode then
// answers with the usage text.
bool IsRequestMode(int argc, char** argv) {
  long long code = 0;
  return argc >= 3 && ParseInt(argv[2], &code);
}

void EndIfDictionariesFatal() {
  if (const int status = IDX_DictionaryEndStatus(); status != 0) EndProcess(status);
}

int RunRequestMode(int argc, char** argv) {
  long long code = 0;
  // The code is later narrowed to an unsigned char, where 256 would silently become 0.
  if (!ParseInt(argv[2], &code) || code < 0 || code > 255) return Usage();
  STRUCT_OPTION_IDX opt{};
  int start_word = 0;
  std::string dels, dcode, stop_file;
  bool has_dels = false, has_dcode = false;
  for (int a = 3; a < argc; ++a) {
    const std::string_view arg = argv[a];
    const bool has_value = a + 1 < argc;
    long long n = 0;
    if (arg == "--bigram") {
      opt.idx_bigram = 1;
    } else if (arg == "--stem") {
      opt.stem = 1;
    } else if (arg == "--highlight") {
      opt.highlight = 1;
    } else if ((arg == "--hj-hg" || arg == "--hanja" || arg == "--start-word") &&
               has_value && ParseInt(argv[a + 1], &n) && n >= INT32_MIN &&
               n <= INT32_MAX) {
      // The nested conditional yields the chosen variable itself, so the assignment lands in one
      // of the three.
      const int v = static_cast<int>(n);
      (arg == "--hj-hg" ? opt.hj_hg : arg == "--hanja" ? opt.hanja : start_word) = v;
      ++a;
    } else if (arg == "--dels" && has_value) {
      dels = argv[++a];
      has_dels = true;
    } else if (arg == "--dcode" && has_value) {
      dcode = argv[++a];
      has_dcode = true;
    } else if (arg == "--stop" && has_value) {
      stop_file = argv[++a];
    } else if (arg == "--range" && has_value && opt.off_num < kMaxIndexOffsets) {
      // For "5:10" the colon is at index 1, giving start 5 and length 10. Both must fit the 16-bit
      // fields, hence the limit of 65535. A range beyond the array's capacity fails the condition
      // above and ends in the usage text.
      const std::string_view range = argv[++a];
      const std::size_t colon = range.find(':');
      long long start = 0, len = 0;
      if (colon == std::string_view::npos ||
          !ParseInt(range.substr(0, colon), &start) ||
          !ParseInt(range.substr(colon + 1), &len) || start < 0 ||
          start > 65535 || len < 0 || len > 65535) {
        return Usage();
      }
      opt.idx_offset[opt.off_num++] = {static_cast<std::uint16_t>(start),
                                       static_cast<std::uint16_t>(len)};
    } else {
      // Unknown options land here, and so do known ones whose value is missing or not a valid
      // number.
      return Usage();
    }
  }
  // The pointers are taken after the loop because a repeated option could reallocate the string.
  // The flags keep an option given as empty text apart from one not given, which leaves the
  // pointer null.
  if (has_dels) opt.dels = dels.data();
  if (has_dcode) opt.dCode = dcode.data();

  const int rc = IDX_InitIDX(argv[1]);
  // Comes before the test of rc so that a fatal dictionary error ends with the loader's own status
  // and not with 1.
  EndIfDictionariesFatal();
  if (rc != 0) {
    std::fprintf(stderr, "init: %d\n", rc);
    return 1;
  }
  // The array IDX_MainProc asks for, zero pages mapped on first touch; every
  // entry a line wrote is cleared again, so a field a method leaves alone
  // prints as 0.
  const std::unique_ptr<POSTINFO[], decltype(&std::free)> posts(
      static_cast<POSTINFO*>(std::calloc(kMaxPostings, sizeof(POSTINFO))), &std::free);
  if (posts == nullptr) {
    std::fputs("out of memory\n", stderr);
    return 1;
  }
  if (!stop_file.empty()) {
    std::ifstream in(stop_file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "stop: cannot read %s\n", stop_file.c_str());
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string reg = CommandBlock(text.str());
    std::string act = CommandBlock("");
    // Both blocks carry the same set name, and registration comes first so that the set exists
    // when it is activated.
    IDX_MainProc(IDX_REQ_REGISTER_STOPWORDS, reg.data(), posts.get(), 0, opt);
    IDX_MainProc(IDX_REQ_ACTIVATE_STOPWORDS, act.data(), posts.get(), 0, opt);
  }

  std::string line, out;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int n = IDX_MainProc(static_cast<unsigned char>(code), line.data(),
                               posts.get(), start_word, opt);
    // Checked before anything is printed, so a line that hit a fatal error gives no partial block.
    EndIfDictionariesFatal();
    out.clear();
    for (int i = 0; i < n; ++i) {
      const POSTINFO& p = posts[static_cast<std::size_t>(i)];
      // The key is taken by its length, not up to a zero byte.
      out.append(p.key, p.keyLen);
      out += '\t' + std::to_string(p.psgNum) + '\t' + std::to_string(p.wordNum) +
             '\t' + std::to_string(p.c_type) + '\n';
    }
    // Written even when there are no terms or the result is negative, so output blocks stay in
    // step with input lines.
    out += '\n';
    // A negative result is raised to 0 first, as its conversion to size_t would give an enormous
    // length.
    std::memset(posts.get(), 0, sizeof(POSTINFO) * static_cast<std::size_t>(std::max(n, 0)));
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  IDX_CloseIDX();
  // As the other modes: the user dictionary outlives the indexer's close.
  InitUserDicHeader(ProcessDictionaries());
  return 0;
}
