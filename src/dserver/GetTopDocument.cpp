#include "dserver/GetTopDocument.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "IDX/IDX.2001/IDX.h"

namespace {

// A Hanja and its reading are three bytes each and every character is read
// on its own, so a value cut this far past the slot converts the slot's
// bytes exactly as the whole value would: the longest character that can
// begin inside the slot (four bytes) still ends inside the cut.
constexpr std::size_t kConvertedBytes = kSortSlotBytes + 3;

// Converts the indexer's answer into the text it stands for. Two entries
// are all the indexer may write: the caller's array is that size.
constexpr std::size_t kHanjaEntries = 2;

bool Better(bool order, int compared) {
  return order ? compared > 0 : compared < 0;
}

int ChooseNumeric(bool order, const std::vector<_TopDoc>& heads) {
  std::size_t best = 0;
  float best_value = SortNumber(heads[0].document.Section[0].Section_Value);
  for (std::size_t i = 1; i < heads.size(); ++i) {
    const float value = SortNumber(heads[i].document.Section[0].Section_Value);
    const bool better = order ? value > best_value : value < best_value;
    if (better) {
      best = i;
      best_value = value;
    }
  }
  return static_cast<int>(best);
}

int ChooseText(bool order, std::vector<_TopDoc>& heads) {
  for (_TopDoc& head : heads)
    for (Csection_t& section : head.document.Section)
      PrepareSortValue(section.Section_Value);
  // Every key has the first head's slots, so keys compare byte by byte.
  const std::size_t slots = heads[0].document.Section.size();
  std::size_t best = 0;
  std::string best_key = SortKey(heads[0].document, slots);
  for (std::size_t i = 1; i < heads.size(); ++i) {
    std::string key = SortKey(heads[i].document, slots);
    if (Better(order, key.compare(best_key))) {
      best = i;
      best_key = std::move(key);
    }
  }
  return static_cast<int>(best);
}

}  // namespace

void StrToLower(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}

void Hanja2Hangul(std::string& text) {
  POSTINFO posts[kHanjaEntries] = {};
  STRUCT_OPTION_IDX options{};
  options.hanja = 1;
  const int found =
      IDX_MainProcCapped(IDX_REQ_HANJA_TO_HANGUL, text.data(), posts,
                         kHanjaEntries, 1, options);
  if (found > 0) text.assign(posts[0].key, posts[0].keyLen);
}

void PrepareSortValue(std::string& value) {
  const bool cut = value.size() > kSortSlotBytes;
  if (value.size() > kConvertedBytes) value.resize(kConvertedBytes);
  StrToLower(value);
  Hanja2Hangul(value);
  // 128 bytes fill the slot; a longer value loses its 128th byte as well.
  if (cut && value.size() > kSortSlotBytes - 1) value.resize(kSortSlotBytes - 1);
}

std::string SortKey(const Cdocument_t& document, std::size_t slots) {
  std::string key(slots * kSortSlotBytes, ' ');
  const std::size_t filled = std::min(slots, document.Section.size());
  for (std::size_t i = 0; i < filled; ++i) {
    const std::string& value = document.Section[i].Section_Value;
    key.replace(i * kSortSlotBytes, std::min(value.size(), kSortSlotBytes),
                value, 0, kSortSlotBytes);
  }
  return key;
}

float SortNumber(const std::string& value) {
  std::size_t at = value.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string::npos) return 0;
  if (value[at] == '+') {
    ++at;
    if (at < value.size() && value[at] == '-') return 0;
  }
  const char* first = value.data() + at;
  double number = 0;
  const auto [end, ec] =
      std::from_chars(first, value.data() + value.size(), number);
  if (ec == std::errc::result_out_of_range) number = std::strtod(first, nullptr);
  else if (ec != std::errc()) return 0;
  // Beyond single precision the number keeps its side of every other one.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (number > kMax) return std::numeric_limits<float>::infinity();
  if (number < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(number);
}

int GetTopDocument(bool order, int sorting_key_type, std::vector<_TopDoc>& heads) {
  if (heads.size() == 1) return 0;
  if (heads.empty()) return -1;
  for (const _TopDoc& head : heads)
    if (head.document.Section.empty()) return -1;
  if (sorting_key_type == 1) return ChooseNumeric(order, heads);
  return ChooseText(order, heads);
}
