#include "common/MessageBounds.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Position just past `end` at or after `from`, or the text's size when it
// never comes (the parser refuses such a text; the scan just stops).
std::size_t Past(std::string_view text, std::size_t from,
                 std::string_view end) {
  const std::size_t at = text.find(end, from);
  return at == npos ? text.size() : at + end.size();
}

std::string Over(const std::string& what, std::size_t limit) {
  return std::string("more than ") + std::to_string(limit) + " " + what;
}

// The name of the start tag whose '<' is just before `from`.
std::string_view TagName(std::string_view text, std::size_t from) {
  const std::size_t end = text.find_first_of(" \t\r\n/>", from);
  return text.substr(from, (end == npos ? text.size() : end) - from);
}

}  // namespace

std::string CheckMessageBounds(std::string_view text,
                               const MessageLimits& limits) {
  std::size_t nodes = 0;
  std::size_t texts = 0;
  std::size_t depth = 0;
  std::size_t all_attributes = 0;
  std::size_t attribute_bytes = 0;
  std::unordered_set<std::string_view> names;
  std::size_t i = 0;
  const std::size_t n = text.size();
  const std::size_t dense =
      std::max(limits.sparse, n / std::max<std::size_t>(limits.bytes_per_node, 1));
  // Counted in halves: a text node is one, a markup node or attribute two.
  const auto too_dense = [&] {
    return 2 * (nodes + all_attributes) + texts > 2 * dense;
  };
  const auto dense_refusal = [&] {
    return Over("markup nodes and attributes in " + std::to_string(n) +
                    " bytes, two text nodes counting as one",
                dense);
  };
  while (i < n) {
    const void* lt = std::memchr(text.data() + i, '<', n - i);
    const std::size_t at =
        lt == nullptr ? n
                      : static_cast<std::size_t>(static_cast<const char*>(lt) -
                                                 text.data());
    // Characters between two pieces of markup make a text node.
    if (at > i) {
      ++texts;
      if (too_dense()) return dense_refusal();
    }
    if (lt == nullptr) break;
    i = at + 1;
    if (i >= n) break;
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("!--")) {
      i = Past(text, i + 3, "-->");
      ++nodes;
    } else if (rest.starts_with("![CDATA[")) {
      i = Past(text, i + 8, "]]>");
      ++nodes;
    } else if (rest[0] == '?') {
      i = Past(text, i + 1, "?>");
      ++nodes;
    } else if (rest[0] == '!') {
      i = Past(text, i + 1, ">");
      continue;
    } else if (rest[0] == '/') {
      if (depth > 0) --depth;
      i = Past(text, i + 1, ">");
      continue;
    } else {
      // A start tag: every quoted value is one attribute; a '>' inside a
      // value does not end the tag.
      ++nodes;
      if (names.insert(TagName(text, i)).second && names.size() > limits.names)
        return Over("element names", limits.names);
      std::size_t attributes = 0;
      bool empty = false;
      while (i < n && text[i] != '>') {
        const char c = text[i];
        if (c == '"' || c == '\'') {
          if (++attributes > limits.attributes)
            return Over("attributes in one element", limits.attributes);
          if (++all_attributes > limits.total_attributes)
            return Over("attributes", limits.total_attributes);
          if (too_dense()) return dense_refusal();
          const std::size_t close = text.find(c, i + 1);
          attribute_bytes += (close == npos ? n : close) - (i + 1);
          if (attribute_bytes > limits.attribute_bytes)
            return Over("bytes of attribute values", limits.attribute_bytes);
          i = close == npos ? n : close + 1;
          continue;
        }
        empty = c == '/';
        ++i;
      }
      if (i < n) ++i;  // past '>'
      if (!empty && ++depth > limits.depth)
        return Over("elements nested", limits.depth);
    }
    if (nodes > limits.nodes) return Over("markup nodes", limits.nodes);
    if (too_dense()) return dense_refusal();
  }
  return {};
}
