#include "dserver/ConsoleBatch.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "dserver/ForkWipedMemory.h"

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

void BufferConsole() {
  // Larger than the lines of nearly every request; a request that prints
  // more is written in pieces of this size.
  static char storage[1 << 16];
  std::setvbuf(stdout, storage, _IOFBF, sizeof storage);
}

void BatchConsoleLines() {
  static StdoutBatch batch;
  std::fflush(stdout);
  std::cout.rdbuf(&batch);
}

// A page: more than the lines of one turn of the loop, as a rule.
struct ParentLines::Held {
  std::size_t used;
  char text[4096 - sizeof(std::size_t)];
};

ParentLines::Held& ParentLines::held() {
  static ForkWipedMemory memory(sizeof(Held));
  return *static_cast<Held*>(memory.data());
}

ParentLines& ParentLines::operator<<(std::string_view text) {
  Held& h = held();
  while (!text.empty()) {
    if (h.used == sizeof h.text) Flush();
    const std::size_t n = std::min(text.size(), sizeof h.text - h.used);
    std::memcpy(h.text + h.used, text.data(), n);
    h.used += n;
    text.remove_prefix(n);
  }
  return *this;
}

ParentLines& ParentLines::operator<<(long number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
}

void ParentLines::Flush() {
  // Asking whether stdio holds anything writes nothing of stdio's.
  if (__fpending(stdout) > 0) std::fflush(stdout);
  Held& h = held();
  for (std::size_t done = 0; done < h.used;) {
    const ssize_t n = ::write(STDOUT_FILENO, h.text + done, h.used - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // as stdio would, the lines are lost
    done += static_cast<std::size_t>(n);
  }
  h.used = 0;
}

ParentLines& parent_lines() {
  static ParentLines lines;
  return lines;
}
