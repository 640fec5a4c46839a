#include "common/IconvString.h"

#include <strings.h>

#include <cerrno>
#include <iostream>

#include "common/IconvHandle.h"

namespace {

// Grows the buffer behind a conversion in progress, keeping the write
// position; iconv reports a full buffer with E2BIG and resumes where it
// stopped.
void Grow(std::string& buf, char*& out, size_t& left) {
  size_t used = static_cast<size_t>(out - buf.data());
  buf.resize(buf.size() * 2 + 16);
  out = buf.data() + used;
  left = buf.size() - used;
}

void PutByte(std::string& buf, char*& out, size_t& left, char c) {
  if (left == 0) Grow(buf, out, left);
  *out++ = c;
  --left;
}

}  // namespace

int IconvString(const std::string& from, const std::string& to,
                const std::string& input, std::string& output) {
  IconvHandle cd(to.c_str(), from.c_str());
  if (!cd.valid()) {
    std::cerr << "iconv_open error..!! " << from << " to " << to << "\n";
    return 1;
  }
  // Convert straight into the output, reusing its storage, unless it is the
  // input itself. EUC-KR -> UTF-8 grows by half at most; other pairs grow
  // the buffer as they go.
  std::string scratch;
  std::string& buf = &input == &output ? scratch : output;
  buf.resize(input.size() + input.size() / 2 + 16);
  char* in = const_cast<char*>(input.data());
  size_t in_left = input.size();
  char* out = buf.data();
  size_t out_left = buf.size();

  while (in_left > 0) {
    if (iconv(cd.get(), &in, &in_left, &out, &out_left) != static_cast<size_t>(-1))
      break;
    if (errno == E2BIG) {
      Grow(buf, out, out_left);
    } else if (errno == EILSEQ || errno == EINVAL) {
      // One "?" per byte that does not start a convertible sequence; the
      // next byte gets its own chance.
      PutByte(buf, out, out_left, '?');
      ++in;
      --in_left;
    } else {
      break;
    }
  }
  // Stateful targets end with their shift sequence.
  while (iconv(cd.get(), nullptr, nullptr, &out, &out_left) == static_cast<size_t>(-1) &&
         errno == E2BIG)
    Grow(buf, out, out_left);

  size_t produced = static_cast<size_t>(out - buf.data());
  buf.resize(produced);
  if (strcasecmp(to.c_str(), "UCS-2") != 0) {
    // Callers treat the result as a C text: it ends at an input NUL.
    size_t nul = buf.find('\0');
    if (nul != std::string::npos) buf.resize(nul);
  }
  if (&buf == &scratch) output = std::move(scratch);
  return 0;
}

int EUCKR_TO_UTF8(const std::string& input, std::string& output) {
  IconvString("EUC-KR", "UTF-8", input, output);
  return 0;
}

int UTF8_TO_EUCKR(const std::string& input, std::string& output) {
  IconvString("UTF-8", "EUC-KR", input, output);
  return 0;
}

int UTF8_TO_UCS2(const std::string& input, std::string& output) {
  IconvString("UTF-8", "UCS-2", input, output);
  return 0;
}

int UCS2_TO_UTF8(const std::string& input, std::string& output) {
  IconvString("UCS-2", "UTF-8", input, output);
  return 0;
}

std::string EUCONVCODE(const std::string& input) {
  std::string out;
  IconvString("EUC-KR", "UTF-8", input, out);
  return out;
}

std::string UECONVCODE(const std::string& input) {
  std::string out;
  IconvString("UTF-8", "EUC-KR", input, out);
  return out;
}

void EUPRINT(const std::string& input) { std::cout << EUCONVCODE(input) << '\n'; }

void UEPRINT(const std::string& input) { std::cout << UECONVCODE(input) << '\n'; }
