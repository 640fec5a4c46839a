/*
 * Fills the process-wide dictionary store from plain files, keeping the file bytes in strings
 * owned by the object while the store holds raw pointers into them. Loading empties the store,
 * drops the earlier files, reads each dictionary with its optional connection file, and finishes
 * with the user dictionary. Because the pointers do not own anything, the store has to be emptied
 * before the strings go away. A failed load returns at once and leaves what was stored so far
 * until the next load or the destructor.
 */
#include "support/PrivateDictionaries.h"

#include <fstream>
#include <iterator>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

// Covers all eight dictionaries, so a new one must be added to these lists as well as to the table
// in Load, or its pointers would outlive the file bytes.
void Reset() {
  for (auto* h : {&ProcessDictionaries().Dic_Header, &ProcessDictionaries().JDic_Header, &ProcessDictionaries().EDic_Header, &ProcessDictionaries().BDic_Header,
                  &ProcessDictionaries().NTAILDic_Header, &ProcessDictionaries().PTAILDic_Header, &ProcessDictionaries().BTAILDic_Header, &ProcessDictionaries().CNDic_Header})
    h->fill(DIC_HEADER{});
  for (auto* r : {&ProcessDictionaries().Dic_Roots, &ProcessDictionaries().JDic_Roots, &ProcessDictionaries().EDic_Roots, &ProcessDictionaries().BDic_Roots, &ProcessDictionaries().NTAILDic_Roots,
                  &ProcessDictionaries().PTAILDic_Roots, &ProcessDictionaries().BTAILDic_Roots, &ProcessDictionaries().CNDic_Roots})
    r->fill(nullptr);
  ProcessDictionaries().NTAILDic_Cons = ProcessDictionaries().PTAILDic_Cons = ProcessDictionaries().BTAILDic_Cons = ProcessDictionaries().CNDic_Cons = nullptr;
  ProcessDictionaries().NTAILDic_ConsLen = ProcessDictionaries().PTAILDic_ConsLen = ProcessDictionaries().BTAILDic_ConsLen = ProcessDictionaries().CNDic_ConsLen = 0;
  InitUserDicHeader(ProcessDictionaries());
}

}  // namespace

// The body runs before the members are destroyed, so the store has let go of the bytes by the time
// they are freed.
PrivateDictionaries::~PrivateDictionaries() { Reset(); }

std::string PrivateDictionaries::Load(const std::string& dir) {
  // Must precede the clear below, which frees the memory the store may still point into.
  Reset();
  files_.clear();
  // Returns null when the file cannot be opened, and an empty string for an empty file. The
  // pointer stays valid through later reads because appending to a deque does not move its
  // existing elements.
  auto read = [&](const char* name) -> std::string* {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in) return nullptr;
    files_.emplace_back(std::istreambuf_iterator<char>(in),
                        std::istreambuf_iterator<char>());
    return &files_.back();
  };
  // The last three members are either all set or all null; null means the dictionary has no
  // connection file.
  struct Dic {
    const char* name;
    DicHeaderArray& header;
    DicRootArray& roots;
    const char* con;
    const unsigned char** cons;
    uint32_t* cons_len;
  };
  const Dic dics[] = {
      {"DICMAIN.DIC", ProcessDictionaries().Dic_Header, ProcessDictionaries().Dic_Roots, nullptr, nullptr, nullptr},
      {"DICJOSA.DIC", ProcessDictionaries().JDic_Header, ProcessDictionaries().JDic_Roots, nullptr, nullptr, nullptr},
      {"DICEOMI.DIC", ProcessDictionaries().EDic_Header, ProcessDictionaries().EDic_Roots, nullptr, nullptr, nullptr},
      {"DICBOJO.DIC", ProcessDictionaries().BDic_Header, ProcessDictionaries().BDic_Roots, nullptr, nullptr, nullptr},
      {"DICNTAIL.DIC", ProcessDictionaries().NTAILDic_Header, ProcessDictionaries().NTAILDic_Roots, "DICNTAIL.CON",
       &ProcessDictionaries().NTAILDic_Cons, &ProcessDictionaries().NTAILDic_ConsLen},
      {"DICPTAIL.DIC", ProcessDictionaries().PTAILDic_Header, ProcessDictionaries().PTAILDic_Roots, "DICPTAIL.CON",
       &ProcessDictionaries().PTAILDic_Cons, &ProcessDictionaries().PTAILDic_ConsLen},
      {"DICBTAIL.DIC", ProcessDictionaries().BTAILDic_Header, ProcessDictionaries().BTAILDic_Roots, "DICBTAIL.CON",
       &ProcessDictionaries().BTAILDic_Cons, &ProcessDictionaries().BTAILDic_ConsLen},
      {"DICCN.DIC", ProcessDictionaries().CNDic_Header, ProcessDictionaries().CNDic_Roots, "DICCN.CON", &ProcessDictionaries().CNDic_Cons,
       &ProcessDictionaries().CNDic_ConsLen},
  };
  for (const Dic& d : dics) {
    std::string* bytes = read(d.name);
    // The bucket headers sit at the front of the file, so a file shorter than that array is
    // refused before any header is decoded.
    if (bytes == nullptr || bytes->size() < kDicHeaderArrayBytes)
      return std::string("cannot read ") + d.name;
    auto* base = reinterpret_cast<unsigned char*>(bytes->data());
    for (int b = 0; b < kDicBuckets; ++b) {
      d.header[b] = DecodeDicHeader(base + b * kDicHeaderBytes);
      // An empty bucket keeps the null root that Reset gave it.
      if (d.header[b].size == 0) continue;
      // The sum is made in 64 bits: a start of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10
      // in 32 bits and pass. A bucket ending exactly at the end of the file is accepted.
      if (static_cast<uint64_t>(d.header[b].start) + d.header[b].size > bytes->size())
        return std::string("bucket past the end of ") + d.name;
      // The start offset counts from the beginning of the file, headers included.
      d.roots[b] = base + d.header[b].start;
    }
    if (d.con == nullptr) continue;
    std::string* text = read(d.con);
    if (text == nullptr) return std::string("cannot read ") + d.con;
    *d.cons = reinterpret_cast<const unsigned char*>(text->data());
    *d.cons_len = static_cast<uint32_t>(text->size());
  }
  // Reached only when all eight dictionaries and their connection files have loaded.
  LoadUserDic(ProcessDictionaries(), dir.c_str());
  return "";
}
