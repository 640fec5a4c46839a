#include "dserver/ConsoleBatch.h"

#include <cstdio>
#include <iostream>
#include <streambuf>

namespace {

// Hands std::cout's text to stdout's buffer; a flush request (std::endl,
// std::flush) does nothing.
class StdoutBatch : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return 0;
    return std::putc(traits_type::to_char_type(c), stdout) == EOF
               ? traits_type::eof()
               : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(
        std::fwrite(s, 1, static_cast<std::size_t>(n), stdout));
  }
  int sync() override { return 0; }
};

}  // namespace

void BatchConsoleLines() {
  // Larger than the lines of nearly every request; a request that prints
  // more is written in pieces of this size.
  static char storage[1 << 16];
  static StdoutBatch batch;
  std::fflush(stdout);
  std::setvbuf(stdout, storage, _IOFBF, sizeof storage);
  std::cout.rdbuf(&batch);
}
