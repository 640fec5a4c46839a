#include "dictools/FileDictionaries.h"

#include <array>
#include <cstdio>
#include <string>

#include "IDX/MorpAnal/dict/src/DicLoadSteps.h"
#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

namespace {

// Spare bytes behind each bucket's nodes, as the store's private blocks have.
constexpr std::size_t kMainSpare = 16;
constexpr std::size_t kTailSpare = 24;

enum class Read { kOk, kFailed, kNoMemory };

}  // namespace

void FileDictionaries::BlockFree::operator()(unsigned char* block) const {
  MemoryDestroy(block);
}

FileDictionaries::FileDictionaries()
    : store_(std::make_unique<DictionaryStore>()) {}

unsigned char* FileDictionaries::NewBlock(std::size_t size) {
  auto* block =
      static_cast<unsigned char*>(MemoryCreate(size, UTIL_REPORT_ON_FAIL));
  if (block != nullptr) blocks_.emplace_back(block);
  return block;
}

void FileDictionaries::Drop() {
  store_ = std::make_unique<DictionaryStore>();
  blocks_.clear();
}

int FileDictionaries::Load(const char* dir) {
  Drop();
  DictionaryStore& s = *store_;
  // The header, checked as the shared loaders check it, then every
  // non-empty bucket into a block of its own.
  auto buckets = [&](std::FILE* fp, std::size_t node_bytes, std::size_t spare,
                     DicHeaderArray& header, DicRootArray& roots) {
    uint32_t total = 0;
    if (ReadCheckedDicHeader(s, fp, header, node_bytes, total) != kDicLoaded)
      return Read::kFailed;
    for (int b = 0; b < kDicBuckets; ++b) {
      uint32_t size = header[b].size;
      if (size == 0) continue;
      roots[b] = NewBlock(std::size_t{size} + spare);
      if (roots[b] == nullptr) return Read::kNoMemory;
      if (!ReadBucket(fp, header[b].start, size, roots[b])) return Read::kFailed;
    }
    return Read::kOk;
  };
  // base.DIC and base.CON of one tail or compound-noun dictionary.
  auto shared = [&](const SharedDic& dic) {
    std::string base = std::string(dir) + "/" + dic.base;
    DicFile dic_file = OpenDicFile(base + ".DIC");
    DicFile con_file = OpenDicFile(base + ".CON");
    if (!dic_file || !con_file) return Read::kFailed;
    if (Read r = buckets(dic_file.get(), kTailNodeBytes, kTailSpare,
                         s.*dic.header, s.*dic.roots);
        r != Read::kOk)
      return r;
    long length = UTIL_FileLength(con_file.get());
    if (length < 0 || length > long{UINT32_MAX} - 1) return Read::kFailed;
    auto size = static_cast<uint32_t>(length);
    // One byte more than the file: the text ends in a NUL of its own.
    unsigned char* text = NewBlock(std::size_t{size} + 1);
    if (text == nullptr) return Read::kNoMemory;
    s.*dic.cons = text;
    s.*dic.cons_length = size;
    return size == 0 ||
                   UTIL_FileRead(con_file.get(), text, UTIL_READ_ALL, size) == 1
               ? Read::kOk
               : Read::kFailed;
  };
  Read r = Read::kFailed;
  if (DicFile main = OpenDicFile(std::string(dir) + "/DICMAIN.DIC"))
    r = buckets(main.get(), kDicNodeBytes, kMainSpare, s.Dic_Header,
                s.Dic_Roots);
  for (const SharedDic& tail : TailDics())
    if (r == Read::kOk) r = shared(tail);
  if (r == Read::kOk) r = shared(CompoundNounDic());
  if (r == Read::kOk) return 1;
  Drop();
  return r == Read::kNoMemory ? -1 : 0;
}

int Load_BinaryFileDic(FileDictionaries& files, const char* dir) {
  const int loaded = files.Load(dir);
  // A failed allocation has said so already.
  if (loaded != 0) return loaded;
  // "File dictionary loading error", in EUC-KR; no line end.
  std::fputs("\xb9\xd9\xc0\xcc\xb3\xca\xb8\xae\xbb\xe7\xc0\xfc\xc6\xc4\xc0\xcf"
             "\xb7\xce\xb5\xf9 \xbf\xc0\xb7\xf9",
             stdout);
  return loaded;
}
