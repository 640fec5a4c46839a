// libFuzzer target: arbitrary bytes as a section value (or a stop-word
// command block) under every request code of IDX_MainProc, over the
// analysis fixture. The first byte picks the code, the second the options;
// no request may crash, read or write out of bounds, or leak. Loads the
// shared dictionary segments: run it in a private IPC namespace
// (scripts/fuzz.sh does).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "IDX/IDX.2001/IDX.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"
#include "support/DicGen.h"
#include "support/TempDir.h"

namespace {

constexpr unsigned char kCodes[] = {
    100, 101, 102, 103, 104, 105, 106, 107, 112, 113, 116, 117, 118, 130,
    201, 202, 203, 204};
// Enough for every term the inputs below can make; the capped entry keeps
// each request inside it.
constexpr std::size_t kPosts = 1 << 16;

char kDels[] = ",;-";
char kDCode[] = "-.";

struct Indexer {
  TempDir root;
  std::vector<POSTINFO> posts = std::vector<POSTINFO>(kPosts);
  Indexer() {
    const std::string err = GenerateAnalysisKDic(root.str());
    if (!err.empty() || IDX_InitIDX(root.str().c_str()) != 0) {
      std::fprintf(stderr, "idx_fuzz: no fixture: %s\n", err.c_str());
      std::abort();
    }
  }
  ~Indexer() {
    IDX_CloseIDX();
    InitUserDicHeader(ProcessDictionaries());
  }
};

Indexer& TheIndexer() {
  static Indexer indexer;
  return indexer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Indexer& idx = TheIndexer();
  if (size < 2) return 0;
  const unsigned char req = kCodes[data[0] % sizeof kCodes];
  const unsigned bits = data[1];
  std::string value(reinterpret_cast<const char*>(data + 2), size - 2);
  // The stop-word requests read a 256-byte name field.
  if (req >= IDX_REQ_REGISTER_STOPWORDS && value.size() < kPostKeyBytes) {
    value.resize(kPostKeyBytes, ' ');
  }
  STRUCT_OPTION_IDX opt{};
  opt.highlight = bits & 1;
  opt.stem = (bits >> 1) & 1;
  opt.hj_hg = (bits >> 2) & 1;
  opt.idx_bigram = (bits >> 3) & 1;
  opt.hanja = (bits & 0x10) != 0 ? 1110 : 0;
  if ((bits & 0x20) != 0) opt.dels = kDels;
  if ((bits & 0x40) != 0) opt.dCode = kDCode;
  if ((bits & 0x80) != 0) {
    opt.off_num = 3;
    opt.idx_offset[0] = {0, 3};
    opt.idx_offset[1] = {2, 100};
    opt.idx_offset[2] = {65535, 65535};
  }
  IDX_MainProcCapped(req, value.data(), idx.posts.data(), idx.posts.size(),
                     static_cast<int>(bits) - 128, opt);
  return 0;
}
