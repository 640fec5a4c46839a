/*
 * Turns the analyser's internal morpheme marks into output tags and fills text records with them.
 * A morpheme carries either numeric codes or one text label in the same info bytes; MorphemeTag
 * tells them apart and sends them to Convert_NumInfo or Convert_StrInfo. SetITFMorpheme joins that
 * tag with the converted text, and AppendITFMorphemes does so for a whole reading. The tables are
 * constant, so no state is kept between calls.
 */
#include "IDX/MorpAnal/src/textforms/ConvertInfo.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "IDX/MorpAnal/src/ConvertJo2Wan.h"

namespace {

// Both ends of the range belong to it; codes 3 and 4 share "maj" this way.
struct CodeTag {
  UWORD first, last;  // a range of codes with one tag
  const char* tag;
};

constexpr CodeTag kCodeTags[] = {
    {1, 1, "mag"},   {2, 2, "mad"},   {3, 4, "maj"},   {5, 5, "mag"},   {10, 10, "ii"},
    {20, 20, "mma"}, {21, 21, "mmd"}, {22, 22, "mma"}, {30, 30, "nbn"}, {31, 31, "nbu"},
    {32, 32, "ncn"}, {33, 33, "ncpa"}, {34, 34, "ncps"}, {35, 35, "ncn"}, {36, 36, "nn"},
    {37, 37, "npd"}, {38, 38, "npp"}, {39, 39, "nq"},  {40, 40, "pn"},  {41, 41, "pnf"},
    {90, 90, "90"},  {91, 91, "91"},  {92, 92, "92"},  {93, 93, "93"},  {94, 94, "94"},
};

// Predicate codes 50-76, one tag each by conjugation class.
constexpr UWORD kPredicateFirst = 50;
// The position in this array is the code minus 50, so an entry inserted or removed in the middle
// shifts the tags of the codes after it. The array's length also sets the highest accepted code.
constexpr const char* kPredicateTags[] = {
    "paa", "pad", "pvg", "pvg", "paa", "pvg", "pvg", "paa", "paa",  // 50-58
    "pad", "paa", "paa", "pvg", "paa", "pvg", "pvg", "paa", "pvg",  // 59-67
    "paa", "paa", "pvg", "pad", "pvg", "pvg", "paa", "pvg", "paa",  // 68-76
};

// One label may stand for several tags, which are then kept in one string separated by blanks.
struct LabelTag {
  std::string_view label, tag;
};

// Exact labels. The output tags that are labels already (tail contents and
// compound nouns store them) stand for themselves.
constexpr LabelTag kLabelTags[] = {
    {"UNIT", "nbu"},        {"PRE_UNIT", "xsn"},    {"JUBMISA", "xsn"},
    {"MJUNSUNG", "xsn"},    {"SUSA", "nn"},         {"BOJOSA", "jx"},
    {"BOJOEOMI", "ecx"},    {"BOJOYONG", "px"},     {"PRE_EOMI", "ep"},
    {"ISSDA", "xsm"},       {"EUBSDA", "xsm"},      {"DABDA", "xsm"},
    {"GATDA", "xsm"},       {"SRUBDA", "xsm"},      {"ROBDA", "xsm"},
    {"HADA", "xsm xsv"},    {"SIKIDA", "xsm xsv"},  {"DANGHADA", "xsm xsv"},
    {"DOIDA", "xsm xsv"},   {"IDA", "jp"},          {"JUBMISA JOSA", "j jx"},
    {"nuk", "nuk"}, {"jp", "jp"},   {"jca", "jca"}, {"jcs", "jcs"}, {"jcm", "jcm"},
    {"jxc", "jxc"}, {"jcv", "jcv"}, {"jco", "jco"}, {"jcj", "jcj"}, {"jct", "jct"},
    {"jcc", "jcc"}, {"ecs", "ecs"}, {"ecc", "ecc"}, {"ef", "ef"},   {"etm", "etm"},
    {"ecx", "ecx"}, {"ep", "ep"},   {"pvg", "pvg"}, {"paa", "paa"}, {"xsn", "xsn"},
    {"xsm", "xsm"}, {"xsv", "xsv"},
};

// One digit of a particle or ending code list.
struct DigitTag {
  // A digit's meaning depends on its table: '1' is "jcs" for a particle but "ecs" for an ending.
  char digit;
  const char* tag;
};
constexpr DigitTag kParticleDigits[] = {
    {'1', "jcs"}, {'2', "jca"},     {'3', "jcm"}, {'4', "jcv"},
    {'5', "jcj jct"}, {'6', "jxc"}, {'7', "jco"}, {'8', "jcc"},
};
constexpr DigitTag kEndingDigits[] = {
    {'1', "ecs"}, {'2', "ecc"}, {'3', "ef"}, {'4', "ecs"}, {'5', "etm"}, {'6', "xsn"},
};

template <std::size_t N>
void AppendDigitTags(std::string_view digits, const DigitTag (&table)[N], std::string* out) {
  // Each character is looked up alone and leaves a trailing blank, which Convert_StrInfo strips at
  // the end. A character that has no entry yields "unknown" and the loop goes on, so the tags of
  // the other digits are kept.
  for (char c : digits) {
    auto it = std::find_if(std::begin(table), std::end(table),
                           [c](const DigitTag& d) { return d.digit == c; });
    *out += it != std::end(table) ? it->tag : "unknown";
    *out += ' ';
  }
}

}  // namespace

// Predicate codes are found by index, the others by scanning the ranges: 51 is entry 1 of the
// predicate tags, "pad", and 32 is found in the scan as "ncn".
const char* Convert_NumInfo(UWORD info) {
  if (info >= kPredicateFirst && info < kPredicateFirst + std::size(kPredicateTags))
    return kPredicateTags[info - kPredicateFirst];
  for (const CodeTag& c : kCodeTags)
    if (info >= c.first && info <= c.last) return c.tag;
  return "unknown";
}

// Exact labels must be tried first: "JUBMISA" also starts with 'J' and would otherwise be read as
// a list of particle digits. A bare "J" or "E" gives an empty string. For example, "J16" becomes
// "jcs jxc" and "E25" becomes "ecc etm".
std::string Convert_StrInfo(std::string_view info) {
  for (const LabelTag& l : kLabelTags)
    if (l.label == info) return std::string(l.tag);
  std::string out;
  if (!info.empty() && info[0] == 'J') {
    // Prefixes are peeled off in the order suffix, "JN", 'J', and what remains is the digits.
    // "JUBMISA JN J2" adds "xsn ", then "jn ", drops the blank and the 'J', and reads "2" as
    // "jca", giving "xsn jn jca".
    std::string_view rest = info;
    if (std::size_t p = rest.find("JUBMISA "); p != std::string_view::npos) {
      out += "xsn ";
      rest.remove_prefix(p + 8);
    }
    if (std::size_t p = rest.find("JN"); p != std::string_view::npos) {
      out += "jn ";
      rest.remove_prefix(p + 2);
      if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    }
    if (!rest.empty() && rest[0] == 'J') rest.remove_prefix(1);
    AppendDigitTags(rest, kParticleDigits, &out);
  } else if (!info.empty() && info[0] == 'E') {
    AppendDigitTags(info.substr(1), kEndingDigits, &out);
  } else {
    return "unknown";
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string MorphemeTag(const tMORP_ITEM& m) {
  const char* label = reinterpret_cast<const char*>(m.info);
  const std::size_t label_len = strnlen(label, sizeof m.info);
  // A count of 1 covers both a single code and a label, so the length decides: one byte before the
  // zero is a code, more are a label. A single code must therefore be followed by a zero byte.
  if (m.ninfo == 1 && label_len > 1) return Convert_StrInfo({label, label_len});
  std::string tag = Convert_NumInfo(m.info[0]);
  const int codes = std::min<int>(m.ninfo, kMaxInfoBytes);
  for (int i = 1; i < codes; ++i) {
    tag += ' ';
    tag += Convert_NumInfo(m.info[i]);
  }
  return tag;
}

std::size_t MorphemeText(const tMORP_ITEM& m, unsigned char* out, std::size_t capacity) {
  return JohabTextForm(m.Morpheme, MorphemeLength(m), out, capacity);
}

// Overwrites text and tag completely, so item needs no preparation. The tag is cut by bytes, which
// may leave its last name incomplete but keeps room for the NUL.
void SetITFMorpheme(ITF_MORP_ITEM& item, const tMORP_ITEM& m) {
  MorphemeText(m, item.Morpheme, sizeof item.Morpheme);
  const std::string tag = MorphemeTag(m);
  const std::size_t n = std::min(tag.size(), sizeof item.info - 1);
  std::memcpy(item.info, tag.data(), n);
  item.info[n] = '\0';
}

// out.nMorp must be valid on entry, because new records go behind the existing ones. With 30
// present and 5 to add, the first 2 are taken and the others dropped.
void AppendITFMorphemes(ITF_MORP_RESULT& out, const tMORP_RESULT& r) {
  constexpr int kCapacity = std::extent_v<decltype(ITF_MORP_RESULT::MI)>;
  const int n = std::min<int>(r.nMorp, kMaxMorphemes);
  for (int j = 0; j < n && out.nMorp < kCapacity; ++j) SetITFMorpheme(out.MI[out.nMorp++], r.MI[j]);
}
