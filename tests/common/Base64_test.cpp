/*
 * Checks the Base64 encoder and decoder in their string, character-buffer and binary forms against
 * fixed vectors, and then against each other over all byte values. The buffer forms need room from
 * the matching length function before the call, and that room includes the final NUL. The decoder
 * reports how many bytes it wrote, and callers must use that count because the announced length is
 * only an upper bound. Input ends at the first character outside the alphabet, which is not
 * treated as an error.
 */
#include "common/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Vector {
  std::string plain;
  std::string encoded;
};

// RFC 4648, section 10.
const std::vector<Vector> kRfcVectors = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
    {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, RfcVectorsBothWays) {
  for (const auto& v : kRfcVectors) {
    std::string enc, dec;
    // The string encoder's return value counts the closing NUL, so "f" gives 5 for the four
    // characters of "Zg==". The buffer encoder and both decoders leave it out.
    EXPECT_EQ(ap_base64encode_string(enc, v.plain), v.encoded.size() + 1) << v.plain;
    EXPECT_EQ(enc, v.encoded);
    EXPECT_EQ(ap_base64decode_string(dec, v.encoded), v.plain.size()) << v.encoded;
    EXPECT_EQ(dec, v.plain);
  }
}

TEST(Base64, BufferFormsFitTheAnnouncedLengthsExactly) {
  // Exactly sized heap buffers, so the sanitizer sees any byte written past
  // the room the length functions promise.
  for (const auto& v : kRfcVectors) {
    std::vector<char> enc(ap_base64encode_len(v.plain.size()));
    EXPECT_EQ(ap_base64encode(enc.data(), v.plain.data(), v.plain.size()),
              v.encoded.size());
    EXPECT_EQ(std::string(enc.data()), v.encoded);

    std::vector<char> dec(ap_base64decode_len(v.encoded.c_str()));
    size_t n = ap_base64decode(dec.data(), v.encoded.c_str());
    EXPECT_EQ(std::string(dec.data(), n), v.plain);
    EXPECT_EQ(dec[n], '\0');
  }
}

TEST(Base64, LengthFormulas) {
  EXPECT_EQ(ap_base64encode_len(0), 1u);
  EXPECT_EQ(ap_base64encode_len(1), 5u);
  EXPECT_EQ(ap_base64encode_len(3), 5u);
  EXPECT_EQ(ap_base64encode_len(4), 9u);
  EXPECT_EQ(ap_base64decode_len(""), 1u);
  EXPECT_EQ(ap_base64decode_len("Zg=="), 4u);      // k = 2
  EXPECT_EQ(ap_base64decode_len("Zm9vYg=="), 7u);  // k = 6
  // The line break ends the count at k = 4, so the length covers three bytes and a NUL, not all of
  // "foobar".
  EXPECT_EQ(ap_base64decode_len("Zm9v\nYmFy"), 4u);
}

TEST(Base64, DecoderStopsAtTheFirstCharacterOutsideTheAlphabet) {
  struct Case {
    std::string encoded;
    std::string plain;
  };
  const std::vector<Case> cases = {
      {"Zm9v\nYmFy", "foo"},                 // line break ends the input
      {"Zm9vYmFy\n", "foobar"},
      {"Zm9v YmFy", "foo"},                  // so does a blank
      {"Zm9vYg", "foob"},                    // padding is not needed
      {"Zm9vYmE", "fooba"},
      {"Zg==Zm9v", "f"},                     // nothing after the padding
      {std::string("Zm9v\0YmFy", 9), "foo"},  // nor after a NUL
      {"Z", ""},                             // a lone character gives nothing
      {"Zm9vY", "foo"},
      {"@Zm9v", ""},
      {"Zm9=", "fo"},
  };
  for (const auto& c : cases) {
    // Old content must be replaced even when nothing decodes, as for "Z" and "@Zm9v".
    std::string out = "stale";
    EXPECT_EQ(ap_base64decode_string(out, c.encoded), c.plain.size()) << c.encoded;
    EXPECT_EQ(out, c.plain) << c.encoded;

    // c_str() hides what follows an embedded NUL from this form, while the string form above
    // receives all nine characters and has to stop by itself.
    std::vector<unsigned char> buf(ap_base64decode_len(c.encoded.c_str()));
    size_t n = ap_base64decode_binary(buf.data(), c.encoded.c_str());
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + n), c.plain) << c.encoded;
  }
}

TEST(Base64, EveryByteValueRoundTripsAtEveryTailLength) {
  std::string all;
  // Values run down from 255, so bytes with the high bit set come first and the NUL is last,
  // reached only at length 256.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(255 - i);
  // 253 and 256 leave one byte after the last full group of three, 254 leaves two and 255 none.
  for (size_t len : {253u, 254u, 255u, 256u}) {
    std::string plain = all.substr(0, len), enc, dec;
    ap_base64encode_string(enc, plain);
    EXPECT_EQ(enc.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(enc.size() % 4, 0u);
    ap_base64decode_string(dec, enc);
    EXPECT_EQ(dec, plain) << len;
  }
}

}  // namespace
