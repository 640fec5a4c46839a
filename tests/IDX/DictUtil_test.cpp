// The analyser's file and memory helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "IDX/MorpAnal/util-lib/Memory.h"
#include "IDX/MorpAnal/util-lib/UTIL_File.h"

namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes running at the same time apart. The caller
// removes the file.
fs::path WriteTemp(const std::string& name, const std::string& bytes) {
  fs::path path = fs::temp_directory_path() /
                  (name + "-" + std::to_string(::getpid()));
  // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and the
  // file closed before a test opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

TEST(UtilFile, OpenFailureIsReturned) {
  // A non-null start value that is never dereferenced: the failed open has to overwrite it with
  // null for the check below to hold.
  std::FILE* fp = reinterpret_cast<std::FILE*>(1);
  EXPECT_EQ(UTIL_FileOpen("/nonexistent/x", UTIL_READ, UTIL_RETURN_ON_FAIL,
                          UTIL_BINARY, &fp), 0);
  EXPECT_EQ(fp, nullptr);
  // The path exists here, so the refusal comes from the mode 999 and not from the file.
  EXPECT_EQ(UTIL_FileOpen("/dev/null", 999, UTIL_RETURN_ON_FAIL, UTIL_BINARY,
                          &fp), 0);
  // The dictionary code never ends the process: its callers decide.
  EXPECT_EQ(UTIL_FileOpen("/nonexistent/x", UTIL_READ, UTIL_REPORT_ON_FAIL,
                          UTIL_BINARY, &fp), 0);
}

TEST(UtilFile, ReadModes) {
  fs::path path = WriteTemp("utilfile", "  first line \r\nsecond\n");
  std::FILE* fp = nullptr;
  ASSERT_EQ(UTIL_FileOpen(path.c_str(), UTIL_READ, UTIL_RETURN_ON_FAIL,
                          UTIL_BINARY, &fp), 1);
  char buf[64];
  // The line loses its two leading blanks and the trailing blank, CR and LF. The result is the
  // length after that trimming, 10 for "first line".
  EXPECT_EQ(UTIL_FileRead(fp, buf, UTIL_READ_LINE, sizeof buf), 10);
  EXPECT_STREQ(buf, "first line");
  // A size of 4 leaves three bytes and the NUL, so "second" is cut to "sec".
  EXPECT_EQ(UTIL_FileRead(fp, buf, UTIL_READ_LINE, 4), 3);  // size - 1 bytes
  EXPECT_STREQ(buf, "sec");
  EXPECT_EQ(UTIL_FileRead(fp, buf, 999, sizeof buf), -1);

  // The whole file, then back at the start.
  std::memset(buf, 0, sizeof buf);
  // The line reads have moved the stream, yet the text starts at byte 0: this mode goes back to
  // the start by itself. Its result is 1 for success, not a byte count.
  EXPECT_EQ(UTIL_FileRead(fp, buf, UTIL_READ_ALL, sizeof buf), 1);
  EXPECT_STREQ(buf, "  first line \r\nsecond\n");
  EXPECT_EQ(UTIL_FileRead(fp, buf, UTIL_READ_ALL, 5), 0);  // buffer too small
  EXPECT_EQ(UTIL_FileSeek(fp, 2, UTIL_SEEK_SET), 1);
  EXPECT_EQ(UTIL_FileRead(fp, buf, UTIL_READ_ITEM, 5), 1);
  EXPECT_EQ(std::string(buf, 5), "first");
  // The file has 22 bytes, so seven before the end is offset 15, where "second\n" begins.
  EXPECT_EQ(UTIL_FileSeek(fp, -7, UTIL_SEEK_END), 1);
  EXPECT_EQ(UTIL_FileRead(fp, buf, UTIL_READ_ITEM, 6), 1);
  EXPECT_EQ(std::string(buf, 6), "second");

  // Reads by offset neither use nor move the stream's position; where the
  // file ends they read less.
  long before = std::ftell(fp);
  EXPECT_EQ(UTIL_FileReadAt(fp, 2, buf, 5), 5);
  EXPECT_EQ(std::string(buf, 5), "first");
  EXPECT_EQ(UTIL_FileReadAt(fp, 15, buf, 7), 7);
  EXPECT_EQ(std::string(buf, 7), "second\n");
  // From offset 16 only 22 - 16 = 6 of the 7 bytes asked for are left.
  EXPECT_EQ(UTIL_FileReadAt(fp, 16, buf, 7), 6);
  EXPECT_EQ(UTIL_FileReadAt(fp, 1000, buf, 1), 0);
  EXPECT_EQ(std::ftell(fp), before);
  EXPECT_EQ(UTIL_FileLength(fp), 22);
  UTIL_FileClose(fp);
  fs::remove(path);
}

TEST(UtilFile, ItemLongerThanTheFileIsNotRead) {
  fs::path path = WriteTemp("utilshort", std::string(100, 'x'));
  std::FILE* fp = nullptr;
  ASSERT_EQ(UTIL_FileOpen(path.c_str(), UTIL_READ, UTIL_RETURN_ON_FAIL,
                          UTIL_BINARY, &fp), 1);
  std::string buf(29244, '\0');
  // An item is read whole or not at all: 100 bytes cannot fill 29244, so the result is 0 and not a
  // partial count.
  EXPECT_EQ(UTIL_FileRead(fp, buf.data(), UTIL_READ_ITEM, buf.size()), 0);
  UTIL_FileClose(fp);
  fs::remove(path);
}

TEST(UtilFile, CleanStr) {
  const std::pair<const char*, const char*> cases[] = {
      {"  abc \n", "abc"},
      {"abc", "abc"},
      {"   ", ""},
      {"\ta b\r\n", "\ta b"},  // only blanks are taken from the front
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    // The string is cleaned in place, so each case needs a writable copy of its literal. The
    // comparison goes through c_str() because s.size() keeps the old length.
    std::string s = in;
    UTIL_CleanStr(s.data());
    EXPECT_STREQ(s.c_str(), want) << '"' << in << '"';
  }
}

TEST(Memory, CreateAppendDelete) {
  EXPECT_EQ(MemoryCreate(0, UTIL_REPORT_ON_FAIL), nullptr);
  EXPECT_EQ(MemoryAppend(nullptr, 0), nullptr);
  EXPECT_EQ(MemoryDelete(nullptr, 4), nullptr);

  auto* block = static_cast<unsigned char*>(MemoryCreate(10, UTIL_REPORT_ON_FAIL));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(MemoryHeader(block)->size, 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(block[i], 0) << i;  // zero-filled
  for (int i = 0; i < 10; ++i) block[i] = static_cast<unsigned char>(i);

  EXPECT_EQ(MemoryAppend(block, 0), block);
  // Growing may move the block, so the returned pointer replaces the old one. The size becomes 10
  // + 4096 = 4106, which makes 4105 the last index, and the added bytes are zero.
  block = static_cast<unsigned char*>(MemoryAppend(block, 4096));
  EXPECT_EQ(MemoryHeader(block)->size, 4106u);
  EXPECT_EQ(block[9], 9);
  EXPECT_EQ(block[4105], 0);

  // Overlapping move up by 8: old bytes 0..9 end at 8..17.
  MemoryMove(block + 8, block, 10);
  // Bytes 8 and 9 belong to both source and target, so a plain copy from the front would overwrite
  // them before reading them.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(block[8 + i], i);

  block = static_cast<unsigned char*>(MemoryDelete(block, 4100));
  EXPECT_EQ(MemoryHeader(block)->size, 6u);
  // Taking 100 from the 6 bytes left stops at 0 instead of wrapping the unsigned size. The empty
  // block still has its header and must still be destroyed.
  block = static_cast<unsigned char*>(MemoryDelete(block, 100));
  EXPECT_EQ(MemoryHeader(block)->size, 0u);
  MemoryDestroy(block);
  MemoryDestroy(nullptr);

  auto* fresh = MemoryAppend(nullptr, 3);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(MemoryHeader(fresh)->size, 3u);
  MemoryDestroy(fresh);
}

TEST(Memory, AllocationFailures) {
  // Sizes beyond the header's 32 bits cannot be had.
  EXPECT_EQ(MemoryCreate(UINT32_MAX, UTIL_RETURN_ON_FAIL), nullptr);
  // Reported, never the end of the process; a block that cannot grow stays
  // as it was.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MemoryCreate(UINT32_MAX, UTIL_REPORT_ON_FAIL), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "In MemoryCreate : allocation failure...\n");
  auto* block = static_cast<unsigned char*>(MemoryCreate(8, UTIL_REPORT_ON_FAIL));
  ASSERT_NE(block, nullptr);
  block[7] = 7;
  testing::internal::CaptureStdout();
  // The result is not assigned to block: on failure the old block still belongs to the caller, and
  // overwriting the pointer would leak it.
  EXPECT_EQ(MemoryAppend(block, UINT32_MAX), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Memory Realloc Fail...\n");
  EXPECT_EQ(MemoryHeader(block)->size, 8u);
  EXPECT_EQ(block[7], 7);
  MemoryDestroy(block);
}
