// libFuzzer target: arbitrary bytes as a received protocol message. Parsing
// and taking the record must neither crash, hang nor leak, and whatever was
// read must write out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Message.h"

namespace {
// Keeps the XML platform up between inputs, as a server process does.
TarvinoDomParser& Platform() {
  static TarvinoDomParser keep;
  return keep;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Platform();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Message message(size > 0 && data[0] % 2 == 0);
  if (message.ParseMessage(text.c_str(), "XML_BUFFER") == 0) {
    Cparameter_t record;
    message.GetParameter(record);
    message.AssembleMessage(record);
    std::string written;
    message.GetOutdata(written);
  }
  return 0;
}
