/*
 * Parses a word list into tries held in memory, one Dictionary per kind, then writes each as a
 * .DIC file, with a .CON text beside the tail-style ones. A word goes from UTF-8 to EUC-KR to
 * units, which lead from its bucket's root down to the node that takes its codes or content.
 * Writing starts only after the whole list has parsed, so a bad line leaves the existing
 * dictionary files as they were. Errors travel up as text, an empty string meaning success.
 */
#include "support/DicGen.h"

#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicRecords.h"
#include "IDX/MorpAnal/dict/src/MakeHanBuf.h"

namespace {

// One node type serves both record styles. The ordered map makes Place write siblings in ascending
// order of their unit.
struct TrieNode {
  std::vector<uint16_t> codes;     // main-style entries
  bool has_content = false;        // tail-style entries
  uint32_t info_start = 0;
  uint8_t info_len = 0;
  std::map<uint16_t, std::unique_ptr<TrieNode>> children;
};

struct Dictionary {
  bool tail = false;      // TAILDIC_NODE records with a content text
  bool reversed = false;  // keys stored from the word's end (the tails)
  // Only buckets that received a word have an entry. The root itself is not written, just the
  // groups below it.
  std::map<int, TrieNode> buckets;  // bucket -> virtual root
  std::string cons;                 // .CON text
};

// Lays a sibling group out at the end of out and its child groups after it;
// returns the group's first index.
uint32_t Place(const TrieNode& parent, bool tail,
               std::vector<std::vector<unsigned char>>& out) {
  // The whole sibling group is reserved before any child group, so siblings stay adjacent and
  // children lie behind their parents. Example: A with two codes takes slots 0 and 1, and B takes
  // 2. A's only child, with one code, lands at 3, so A's next is 3 - 0 = 3. B's children start at
  // 4, so its next is 4 - 2 = 2.
  uint32_t first = static_cast<uint32_t>(out.size());
  struct Slot {
    // An index and not a pointer, because out may reallocate while the recursion appends child
    // groups.
    uint32_t index;
    uint16_t unit;
    const TrieNode* node;
  };
  std::vector<Slot> placed;
  for (const auto& [unit, child] : parent.children) {
    placed.push_back({static_cast<uint32_t>(out.size()), unit, child.get()});
    // Further codes go to continuation slots (han 0) right behind the node.
    std::size_t slots = tail || child->codes.empty() ? 1 : child->codes.size();
    for (std::size_t s = 0; s < slots; ++s)
      out.emplace_back(tail ? kTailNodeBytes : kDicNodeBytes, 0);
  }
  uint32_t end = static_cast<uint32_t>(out.size());
  for (const auto& [index, unit, node] : placed) {
    // The link is relative to the node's own slot. Child groups start at a higher index, so 0 is
    // free to mean that there are no children.
    uint32_t next = node->children.empty() ? 0 : Place(*node, tail, out) - index;
    if (tail) {
      TAILDIC_NODE n;
      n.next = next;
      n.han = unit;
      n.InfoStart = node->info_start;
      n.InfoLen = node->info_len;
      n.brk = index + 1 == end;
      EncodeTailNode(n, out[index].data());
    } else {
      std::size_t slots = node->codes.empty() ? 1 : node->codes.size();
      for (std::size_t s = 0; s < slots; ++s) {
        DIC_NODE n;
        n.han = s == 0 ? unit : 0;
        n.next = s == 0 ? next : 0;
        n.info = node->codes.empty() ? 0 : node->codes[s];
        // The flag belongs on the last slot of the group, which is a continuation slot when the
        // last sibling has several codes.
        n.brk = index + s + 1 == end;
        EncodeDicNode(n, out[index + s].data());
      }
    }
  }
  return first;
}

std::string WriteDic(const Dictionary& dic, const std::string& path) {
  // The header array has a fixed size and is indexed by bucket, so buckets without words keep an
  // all-zero header.
  std::string header(kDicHeaderArrayBytes, '\0');
  std::string body;
  for (const auto& [bucket, root] : dic.buckets) {
    std::vector<std::vector<unsigned char>> nodes;
    Place(root, dic.tail, nodes);
    DIC_HEADER h;
    // Offsets count from the start of the file, header array included. The first bucket written
    // therefore starts at kDicHeaderArrayBytes, and the next one follows its nodes.
    h.start = static_cast<uint32_t>(kDicHeaderArrayBytes + body.size());
    h.items = static_cast<uint32_t>(nodes.size());
    h.size = static_cast<uint32_t>(
        nodes.size() * (dic.tail ? kTailNodeBytes : kDicNodeBytes));
    EncodeDicHeader(h, reinterpret_cast<unsigned char*>(header.data()) +
                           bucket * kDicHeaderBytes);
    for (const auto& n : nodes) body.append(n.begin(), n.end());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << header << body;
  return out ? "" : "cannot write " + path;
}

std::string WriteText(const std::string& text, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return out ? "" : "cannot write " + path;
}

}  // namespace

std::string ToEucKr(std::string_view utf8) {
  iconv_t cd = iconv_open("EUC-KR", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Each character takes at least one byte in UTF-8 and at most two in EUC-KR, so twice the input
  // length is enough room. The unused rest is cut off below.
  std::string in(utf8), out(in.size() * 2 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  size_t inleft = in.size(), outleft = out.size();
  size_t rc = iconv(cd, &inp, &inleft, &outp, &outleft);
  iconv_close(cd);
  // Conversion may stop halfway through, and the part already converted is dropped rather than
  // returned as a shorter word.
  if (rc == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - outleft);
  return out;
}

std::string GenerateDictionaries(std::string_view word_list,
                                 const std::string& out_dir) {
  // The order matters: the loop below makes entries 4 to 7 tail-style and 4 to 6 reversed, and
  // kFiles names the output of each kind at the same position.
  static const char* const kKinds[] = {"MAIN",  "JOSA",  "EOMI",  "BOJO",
                                       "NTAIL", "PTAIL", "BTAIL", "CN"};
  static const char* const kFiles[] = {"DICMAIN",  "DICJOSA",  "DICEOMI",
                                       "DICBOJO",  "DICNTAIL", "DICPTAIL",
                                       "DICBTAIL", "DICCN"};
  std::map<std::string, Dictionary> dics;
  for (int k = 0; k < 8; ++k) {
    dics[kKinds[k]].tail = k >= 4;
    // The compound-noun dictionary is searched from the word's start.
    dics[kKinds[k]].reversed = k >= 4 && k < 7;
  }
  std::string user;

  std::istringstream lines{std::string(word_list)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream fields(line);
    std::string kind, word;
    if (!(fields >> kind) || kind[0] == '#') continue;
    std::string where = "line " + std::to_string(number) + ": ";
    if (kind == "USER") {
      std::string rest;
      std::getline(fields >> std::ws, rest);
      user += ToEucKr(rest) + "\n";
      continue;
    }
    auto it = dics.find(kind);
    if (it == dics.end() || !(fields >> word)) return where + "bad line";
    Dictionary& dic = it->second;
    std::string euc = ToEucKr(word);
    HANGUL units[kMaxWordUnits];
    int bucket = -1;
    int count = MakeHanBuf(euc.c_str(), units, kMaxWordUnits, &bucket);
    if (count == 0) return where + "word does not convert";
    if (dic.reversed) {
      // Tails are searched from the end of a word.
      std::reverse(units, units + count);
      // The reversed key begins with the word's last character, so the bucket must come from that
      // one too. The loop steps over the count - 1 characters before it, one byte for ASCII and
      // two otherwise: for "A" plus a syllable, p moves by one byte.
      int last = count - 1;
      const char* p = euc.c_str();
      for (int i = 0; i < last; ++i) p += static_cast<unsigned char>(*p) < 0x80 ? 1 : 2;
      auto c0 = static_cast<unsigned char>(p[0]);
      bucket = c0 < 0x80 ? AsciiBucket(c0)
                         : KscBucket(c0, static_cast<unsigned char>(p[1]));
    }
    TrieNode* node = &dic.buckets[bucket];
    for (int i = 0; i < count; ++i) {
      // Words with a common beginning share nodes. A repeated main-style word adds its codes to
      // the same node, while a repeated tail-style word replaces the content reference.
      auto& child = node->children[units[i].j_code];
      if (!child) child = std::make_unique<TrieNode>();
      node = child.get();
    }
    if (dic.tail) {
      std::string content;
      std::getline(fields >> std::ws, content);
      content = ToEucKr(content);
      // The length is kept in the one-byte info_len, hence the limit. It is checked after
      // conversion, since EUC-KR bytes are what gets stored.
      if (content.empty() || content.size() > 255)
        return where + "content missing or longer than 255 bytes";
      node->has_content = true;
      // Taken before the append, so it is the offset of this content. Contents of 10 and 6 bytes
      // get start 0, length 10 and start 10, length 6.
      node->info_start = static_cast<uint32_t>(dic.cons.size());
      node->info_len = static_cast<uint8_t>(content.size());
      dic.cons += content;
    } else {
      int code;
      while (fields >> code) {
        if (code <= 0 || code > kDicInfoMax) return where + "bad code";
        node->codes.push_back(static_cast<uint16_t>(code));
      }
      if (node->codes.empty()) return where + "no code";
    }
  }
  // Each of the eight kinds gets its files even when the list has no word for it; USERDIC.DIC is
  // written only if there was a USER line.
  for (int k = 0; k < 8; ++k) {
    const Dictionary& dic = dics[kKinds[k]];
    std::string base = out_dir + "/" + kFiles[k];
    std::string error = WriteDic(dic, base + ".DIC");
    if (error.empty() && dic.tail) error = WriteText(dic.cons, base + ".CON");
    if (!error.empty()) return error;
  }
  return user.empty() ? "" : WriteText(user, out_dir + "/USERDIC.DIC");
}

std::string GenerateDictionariesFromFile(const std::string& word_list_path,
                                         const std::string& out_dir) {
  std::ifstream in(word_list_path, std::ios::binary);
  if (!in) return "cannot read " + word_list_path;
  std::ostringstream text;
  text << in.rdbuf();
  return GenerateDictionaries(text.str(), out_dir);
}

namespace {

std::string GenerateKDic(const std::string& root, const std::string& list) {
  std::string dir = root + "/lib/k_dic";
  std::error_code ec;
  // With the error_code overload a failure comes back as text instead of an exception, and a
  // directory that already exists is no error.
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot make " + dir;
  return GenerateDictionariesFromFile(list, dir);
}

}  // namespace

std::string GenerateTestKDic(const std::string& root) {
  return GenerateKDic(root, std::string(TARVINO_SUPPORT_DIR) + "/k_dic_words.txt");
}

std::string GenerateAnalysisKDic(const std::string& root) {
  return GenerateKDic(
      root, std::string(TARVINO_SUPPORT_DIR) + "/../IDX/data/k_dic_analysis.txt");
}
