// Whole-file byte helpers for tests that build or inspect binary fixtures.
// Failures show up as an empty read or a short file, which the test's own
// expectations then catch.
#ifndef TARVINO_TESTS_SUPPORT_FILEBYTES_H_
#define TARVINO_TESTS_SUPPORT_FILEBYTES_H_

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

#endif  // TARVINO_TESTS_SUPPORT_FILEBYTES_H_
