/*
 * Overwrites every option global on each request, so that no value from an earlier request carries
 * over to the next.
 */
#include "IDX/IDX.2001/IDX_Options.h"

#include <algorithm>

int HighLight = 0;
int StemCheck = 0;
int IDX_HANJA_PROC_OPTION = 0;
int HanjaFlag = 0;
int IdxBigram = 0;
const char* dels = nullptr;
const char* dCode = nullptr;
const INDEX_OFFSET* idx_offsets = nullptr;
std::uint16_t off_num = 0;
int StartWordNum = 0;

void IDX_SetOptions(unsigned char req, const STRUCT_OPTION_IDX& opt,
                    int startWordNum) {
  HighLight = opt.highlight;
  StemCheck = opt.stem;
  IDX_HANJA_PROC_OPTION = opt.hanja;
  HanjaFlag = opt.hj_hg;
  IdxBigram = opt.idx_bigram;
  dCode = opt.dCode;
  dels = req == IDX_REQ_BY_TOKEN ? opt.dels : nullptr;
  if (req == IDX_REQ_AS_IS) {
    idx_offsets = opt.idx_offset;
    // A count beyond the ten slots would send the as-is method past them.
    off_num = static_cast<std::uint16_t>(
        std::min<std::size_t>(opt.off_num, kMaxIndexOffsets));
  } else {
    // This also matters to IDX_IndexAsIsMA, which calls the as-is method: with no ranges set, that
    // method takes the whole value.
    idx_offsets = nullptr;
    off_num = 0;
  }
  StartWordNum = startWordNum;
}
