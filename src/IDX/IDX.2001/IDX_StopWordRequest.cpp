/*
 * Carries out the four stop-word requests on a block that opens with the set's name, followed for
 * a registration by the word list at kStopWordBytes.
 */
#include "IDX/IDX.2001/IDX_StopWordRequest.h"

#include <cstring>
#include <string>
#include <string_view>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/IDX.2001/StopWordSet.h"

int IDX_StopWordRequest(unsigned char req, const char* block) {
  // Handled first because it needs no block; its result goes back as it is, not reduced to 1 or 0
  // like the others.
  if (req == IDX_REQ_DEACTIVATE_STOPWORDS) return DeActivateStopWordSets();
  if (block == nullptr) return 0;
  const std::string name = ConvertSTRtoSWID(block);
  int result = 0;
  switch (req) {
    case IDX_REQ_REGISTER_STOPWORDS: {
      // Read no further than a list may be long; a longer one is refused.
      const char* text = block + kStopWordBytes;
      result = RegisterStopWordSet(
          std::string_view(text, strnlen(text, kStopWordTextBytes)), name);
      break;
    }
    case IDX_REQ_DISCARD_STOPWORDS:
      result = DiscardStopWordSet(name);
      break;
    case IDX_REQ_ACTIVATE_STOPWORDS:
      result = ActivateStopWordSet(name);
      break;
    default:
      break;
  }
  return result != 0 ? 1 : 0;
}
