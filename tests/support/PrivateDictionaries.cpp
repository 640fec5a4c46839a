#include "support/PrivateDictionaries.h"

#include <fstream>
#include <iterator>

#include "IDX/MorpAnal/dict/src/DicStore.h"
#include "IDX/MorpAnal/dict/src/UserDic.h"

namespace {

void Reset() {
  for (auto* h : {&Dic_Header, &JDic_Header, &EDic_Header, &BDic_Header,
                  &NTAILDic_Header, &PTAILDic_Header, &BTAILDic_Header, &CNDic_Header})
    h->fill(DIC_HEADER{});
  for (auto* r : {&Dic_Roots, &JDic_Roots, &EDic_Roots, &BDic_Roots, &NTAILDic_Roots,
                  &PTAILDic_Roots, &BTAILDic_Roots, &CNDic_Roots})
    r->fill(nullptr);
  NTAILDic_Cons = PTAILDic_Cons = BTAILDic_Cons = CNDic_Cons = nullptr;
  NTAILDic_ConsLen = PTAILDic_ConsLen = BTAILDic_ConsLen = CNDic_ConsLen = 0;
  InitUserDicHeader();
}

}  // namespace

PrivateDictionaries::~PrivateDictionaries() { Reset(); }

std::string PrivateDictionaries::Load(const std::string& dir) {
  Reset();
  files_.clear();
  auto read = [&](const char* name) -> std::string* {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in) return nullptr;
    files_.emplace_back(std::istreambuf_iterator<char>(in),
                        std::istreambuf_iterator<char>());
    return &files_.back();
  };
  struct Dic {
    const char* name;
    DicHeaderArray& header;
    DicRootArray& roots;
    const char* con;
    const unsigned char** cons;
    uint32_t* cons_len;
  };
  const Dic dics[] = {
      {"DICMAIN.DIC", Dic_Header, Dic_Roots, nullptr, nullptr, nullptr},
      {"DICJOSA.DIC", JDic_Header, JDic_Roots, nullptr, nullptr, nullptr},
      {"DICEOMI.DIC", EDic_Header, EDic_Roots, nullptr, nullptr, nullptr},
      {"DICBOJO.DIC", BDic_Header, BDic_Roots, nullptr, nullptr, nullptr},
      {"DICNTAIL.DIC", NTAILDic_Header, NTAILDic_Roots, "DICNTAIL.CON",
       &NTAILDic_Cons, &NTAILDic_ConsLen},
      {"DICPTAIL.DIC", PTAILDic_Header, PTAILDic_Roots, "DICPTAIL.CON",
       &PTAILDic_Cons, &PTAILDic_ConsLen},
      {"DICBTAIL.DIC", BTAILDic_Header, BTAILDic_Roots, "DICBTAIL.CON",
       &BTAILDic_Cons, &BTAILDic_ConsLen},
      {"DICCN.DIC", CNDic_Header, CNDic_Roots, "DICCN.CON", &CNDic_Cons,
       &CNDic_ConsLen},
  };
  for (const Dic& d : dics) {
    std::string* bytes = read(d.name);
    if (bytes == nullptr || bytes->size() < kDicHeaderArrayBytes)
      return std::string("cannot read ") + d.name;
    auto* base = reinterpret_cast<unsigned char*>(bytes->data());
    for (int b = 0; b < kDicBuckets; ++b) {
      d.header[b] = DecodeDicHeader(base + b * kDicHeaderBytes);
      if (d.header[b].size == 0) continue;
      if (static_cast<uint64_t>(d.header[b].start) + d.header[b].size > bytes->size())
        return std::string("bucket past the end of ") + d.name;
      d.roots[b] = base + d.header[b].start;
    }
    if (d.con == nullptr) continue;
    std::string* text = read(d.con);
    if (text == nullptr) return std::string("cannot read ") + d.con;
    *d.cons = reinterpret_cast<const unsigned char*>(text->data());
    *d.cons_len = static_cast<uint32_t>(text->size());
  }
  LoadUserDic(dir.c_str());
  return "";
}
