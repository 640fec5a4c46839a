/*
 * Converts a byte range in two stages: the source name is first taken as an iconv encoding, and
 * only if iconv rejects it is it matched against the detecting names. Those run iconv_string again
 * for each candidate, with errno carrying the reason for a failure from one level to the next.
 * ConvertWhole builds the output in a buffer of its own and hands it over at the end, so a failed
 * attempt leaves nothing behind for the next one to undo.
 */
#include "common/iconv_string.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/IconvHandle.h"

namespace {

// One conversion with a known source name: 0, or the error number. An
// encoding pair iconv cannot open is told apart through `open_failed`.
int ConvertWhole(const char* to, const char* from, const char* start,
                 const char* end, std::string* result, size_t* length,
                 bool& open_failed) {
  IconvHandle cd(to, from);
  open_failed = !cd.valid();
  if (open_failed) return errno;

  size_t in_size = static_cast<size_t>(end - start);
  // The 16 extra bytes keep the buffer non-empty for empty input; doubling a size of 0 would never
  // make room.
  std::string buf(in_size + 16, '\0');
  char* in = const_cast<char*>(start);
  size_t in_left = in_size;
  char* out = buf.data();
  size_t out_left = buf.size();
  // Once the input is used up, iconv is called with null input so that a stateful target such as
  // ISO-2022-JP can write its closing shift sequence. Leaving this out could end the text in the
  // wrong shift state.
  bool flushing = false;
  for (;;) {
    size_t r = flushing ? iconv(cd.get(), nullptr, nullptr, &out, &out_left)
                        : iconv(cd.get(), &in, &in_left, &out, &out_left);
    if (r != static_cast<size_t>(-1)) {
      if (flushing) break;
      flushing = true;
      continue;
    }
    if (errno == E2BIG) {
      // The offset is taken before resize, which may move the bytes and leave `out` dangling. With
      // 3 input bytes the buffer holds 19; if 18 are used, it grows to 38 and out_left becomes 20.
      size_t used = static_cast<size_t>(out - buf.data());
      buf.resize(buf.size() * 2);
      out = buf.data() + used;
      out_left = buf.size() - used;
    } else if (errno == EINVAL && !flushing) {
      flushing = true;  // an incomplete sequence at the end ends the input
    } else {
      return errno;
    }
  }
  buf.resize(static_cast<size_t>(out - buf.data()));
  // The size is read before the move, which leaves buf with unspecified contents.
  if (length) *length = buf.size();
  if (result) *result = std::move(buf);
  return 0;
}

int TryInTurn(std::initializer_list<const char*> names, const char* to,
              const char* start, const char* end, std::string* result,
              size_t* length) {
  int rc = -1;
  for (const char* name : names) {
    rc = iconv_string(to, name, start, end, result, length);
    // Only EILSEQ, bytes that do not fit the candidate, leads on to the next name; success or any
    // other error ends the search.
    if (rc == 0 || errno != EILSEQ) break;
  }
  return rc;
}

}  // namespace

int iconv_string(const char* to, const char* from, const char* start,
                 const char* end, std::string* result, size_t* length) {
  bool open_failed = false;
  int err = ConvertWhole(to, from, start, end, result, length, open_failed);
  if (err == 0) return 0;
  // Set again because destroying the handle and buffer on return may have changed errno.
  errno = err;
  // Only a name iconv does not know may be one of the detecting names.
  if (!open_failed || err != EINVAL) return -1;
  // UTF-8 must come first: ISO-8859-1 accepts every byte, so nothing listed after it could be
  // reached through EILSEQ.
  if (std::strcmp(from, "autodetect_utf8") == 0)
    return TryInTurn({"UTF-8", "ISO-8859-1"}, to, start, end, result, length);
  if (std::strcmp(from, "autodetect_jp") == 0)
    return TryInTurn({"ISO-2022-JP-2", "EUC-JP", "SHIFT_JIS"}, to, start, end,
                     result, length);
  if (std::strcmp(from, "autodetect_kr") == 0)
    return TryInTurn({"ISO-2022-KR", "EUC-KR"}, to, start, end, result, length);
  errno = EINVAL;
  return -1;
}

int IconvString2(const std::string& input, const std::string& from,
                 std::string& output, const std::string& to) {
  std::string converted;
  if (iconv_string(to.c_str(), from.c_str(), input.data(),
                   input.data() + input.size(), &converted, nullptr) != 0) {
    std::perror("iconv_string");
    return -1;
  }
  output = std::move(converted);
  return 0;
}
