// MessageBounds: what one protocol message may cost before a DOM tree is
// built from it. A linear byte scan counts the markup nodes (elements,
// comments, processing instructions, CDATA sections), the text nodes between
// them, the attributes of each start tag and of the whole text, the bytes of
// their values, the distinct element names and the nesting depth, and
// refuses a text past the limits or one whose nodes are too dense for its
// size.
// The scan does not judge well-formedness (the parser does that after it);
// it only keeps a text that a parser would turn into gigabytes or minutes
// away from the parser. Pure functions; safe from any thread.
#ifndef TARVINO_COMMON_MESSAGEBOUNDS_H_
#define TARVINO_COMMON_MESSAGEBOUNDS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct MessageLimits {
  std::size_t nodes;       // markup nodes in the whole text
  std::size_t attributes;  // attributes of one start tag
  std::size_t depth;       // elements open at once
  std::size_t total_attributes;  // attributes in the whole text
  std::size_t attribute_bytes;   // bytes of all attribute values together
  // Markup nodes and attributes together, two text nodes counting as one:
  // any text may hold `sparse` of them; past that, one for every
  // `bytes_per_node` bytes of the text.
  std::size_t sparse = SIZE_MAX;
  std::size_t bytes_per_node = 1;
  std::size_t names = SIZE_MAX;  // distinct element names in the whole text
};

// The largest message of the protocol nests about eight elements deep,
// carries no attribute, and holds one element per field: a page of a
// thousand documents with dozens of sections each stays far below a million
// nodes. A DOM node costs a few hundred bytes, so these limits keep the tree
// of one message within a few hundred megabytes, and the parser's
// duplicate-attribute check (quadratic in the attributes of a tag) short.
// An attribute costs the tree about fifty times the bytes it takes in the
// text, so the attributes of the whole message are bounded too, in number
// and in value bytes: no writer of the protocol needs any. A node or an
// attribute of the tree costs about 300 bytes however short its markup, so
// a large message must average 16 bytes of text for each, as every message
// of the protocol does (its shortest element, an empty "<Table_Name/>",
// takes 13): the tree then stays within about twenty times the text. A text
// node costs about half an element, so two count as one: the densest
// fields the protocol writes, small numbers such as
// "<Group_Count>1</Group_Count>" (28 bytes, an element and a text), and a
// list of document ids stay inside the bound, while an element and a text
// in 16 bytes do not.
// The parser keeps a declaration for every element name it meets and looks
// each name up among them, which turns a million different names into
// minutes; the protocol has about a hundred.
inline constexpr MessageLimits kMessageLimits{
    1000000, 256, 256, 10000, std::size_t{1} << 20, 65536, 16, 1024};

// Empty when the text keeps within the limits, else one line saying which
// limit it passed.
std::string CheckMessageBounds(std::string_view text,
                               const MessageLimits& limits = kMessageLimits);

#endif  // TARVINO_COMMON_MESSAGEBOUNDS_H_
