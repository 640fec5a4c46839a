#include "IDX/MorpAnal/dict/src/HanjaTbl.h"

#include <iterator>

namespace {

constexpr unsigned kFirstLead = 0xCA;
constexpr unsigned kLastLead = 0xFD;
constexpr unsigned kFirstTrail = 0xA1;
constexpr unsigned kLastTrail = 0xFE;
constexpr unsigned kCells = 94;

}  // namespace

// Sized by its rows: a row too many or too few clashes with the header.
constexpr std::uint16_t HanjaTbl[] = {
#include "HanjaTbl_codes.inc"
};

static_assert(std::size(HanjaTbl) == kHanjaTblSize);
static_assert(HanjaTbl[0] == 0xB0A1 && HanjaTbl[kHanjaTblSize - 1] == 0xC8FA);

std::uint16_t Hj2HgProc(H_CHAR* han_char) {
  const unsigned lead = *han_char >> 8;
  const unsigned trail = *han_char & 0xFF;
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail ||
      trail > kLastTrail) {
    return 0;
  }
  *han_char = HanjaTbl[(lead - kFirstLead) * kCells + (trail - kFirstTrail)];
  return 1;
}
