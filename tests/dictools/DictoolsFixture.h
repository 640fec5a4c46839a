// What the dictionary tool tests share: a product root with the generated
// test dictionaries, the tools run as real processes, and looks at the
// segments under the fixed keys. Every case runs in its own IPC namespace.
#ifndef TARVINO_TESTS_DICTOOLS_DICTOOLSFIXTURE_H_
#define TARVINO_TESTS_DICTOOLS_DICTOOLSFIXTURE_H_

#include <sys/ipc.h>
#include <sys/shm.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicRecords.h"
#include "IDX/MorpAnal/dict/src/GetShMem.h"
#include "support/DicGen.h"
#include "support/FileBytes.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

inline ProgramResult CheckDict(const std::vector<std::string>& args) {
  return RunProgram(BinPath("tarvino_check_dict"), args);
}
inline ProgramResult DropDict(const std::vector<std::string>& args = {}) {
  return RunProgram(BinPath("tarvino_drop_dict"), args);
}

inline int SegmentId(int key) { return ::shmget(key, 0, 0); }

inline shmid_ds SegmentStat(int key) {
  shmid_ds ds{};
  int id = ::shmget(key, 0, 0);
  if (id >= 0) ::shmctl(id, IPC_STAT, &ds);
  return ds;
}

// The nine "Loading Completed" lines with the ids the segments have now.
inline std::string LoadedLines() {
  const std::pair<int, const char*> lines[] = {
      {0x30, "DICMAIN"},     {0x50, "DICNTAIL"},    {0x60, "DICPTAIL"},
      {0x70, "DICBTAIL"},    {0x80, "NTAILDICCON"}, {0x90, "PTAILDICCON"},
      {0x100, "BTAILDICCON"}, {0x10, "DICCN"},      {0x20, "CNDICCON"}};
  std::string out;
  for (const auto& [key, tag] : lines)
    out += "shmid=" + std::to_string(SegmentId(key)) +
           " Loading Completed...[" + tag + "]\n";
  return out;
}

constexpr char kAgreeLines[] =
    "[DIC.MAIN] Shared Memory agrees with the Binary file.....\n"
    "[TAILDIC] Shared Memory agrees with the Binary file.....\n"
    "[DICCN] Shared Memory agrees with the Binary file.....\n";

class DictoolsTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(GenerateTestKDic(root_.str()), ""); }

  std::string dir() const { return root_.str() + "/lib/k_dic"; }
  std::filesystem::path file(const std::string& name) const {
    return root_.path() / "lib/k_dic" / name;
  }
  std::string DicDirLine() const { return "dic_dir=" + dir() + "\n"; }
  // The header record of a bucket of a dictionary file.
  DIC_HEADER Header(const std::string& name, int bucket) const {
    Bytes data = ReadBytes(file(name));
    return DecodeDicHeader(data.data() + bucket * kDicHeaderBytes);
  }
  // The first non-empty bucket of a file.
  int FirstBucket(const std::string& name) const {
    Bytes data = ReadBytes(file(name));
    for (int b = 0; b < kDicBuckets; ++b)
      if (DecodeDicHeader(data.data() + b * kDicHeaderBytes).size != 0)
        return b;
    return -1;
  }
  // Overwrites one byte of a file.
  void PatchByte(const std::string& name, std::size_t offset, uint8_t value) {
    Bytes data = ReadBytes(file(name));
    ASSERT_LT(offset, data.size());
    data[offset] = value;
    WriteBytes(file(name), data);
  }

  TempDir root_;
};

#endif  // TARVINO_TESTS_DICTOOLS_DICTOOLSFIXTURE_H_
