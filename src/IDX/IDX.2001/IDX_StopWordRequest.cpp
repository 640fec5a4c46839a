#include "IDX/IDX.2001/IDX_StopWordRequest.h"

#include <cstring>
#include <string_view>

#include "IDX/IDX.2001/IDX.h"

std::string IDX_StopWordSetName(const char* block) {
  const std::size_t len = strnlen(block, kStopWordNameBytes);
  const std::string_view field(block, len);
  return std::string(field.substr(0, field.find(' ')));
}

int IDX_StopWordRequest(unsigned char req, const char*) {
  // No stop-word store is linked in yet: no set can be registered, found or
  // activated, and deactivating every set has nothing to do.
  return req == IDX_REQ_DEACTIVATE_STOPWORDS ? 1 : 0;
}
