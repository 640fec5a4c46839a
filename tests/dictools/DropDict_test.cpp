// tarvino_drop_dict as a real process, after tarvino_check_dict made the
// segments; each case in its own IPC namespace.
#include <algorithm>

#include "dictools/DictoolsFixture.h"

namespace {

constexpr char kListing[] = "------ Shared Memory Segments --------";
constexpr char kFailed[] = "shmctl: Invalid argument\n";

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

std::size_t SegmentsLeft() {
  return std::count_if(kDicShmTable.begin(), kDicShmTable.end(),
                       [](const DicShmEntry& e) { return SegmentId(e.key) >= 0; });
}

}  // namespace

TEST_F(DictoolsTest, DropRemovesEveryDictionarySegment) {
  ASSERT_EQ(CheckDict({root_.str()}).exit_status, 0);
  ASSERT_EQ(SegmentsLeft(), 9u);
  ProgramResult drop = DropDict();
  EXPECT_EQ(drop.exit_status, 0) << drop.err;
  EXPECT_EQ(Count(drop.out, kListing), 9u) << drop.out;
  EXPECT_EQ(drop.err, "");
  EXPECT_EQ(SegmentsLeft(), 0u);

  // Nothing left: each of the nine is reported.
  ProgramResult again = DropDict();
  EXPECT_EQ(again.exit_status, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(Count(again.err, kFailed), 9u) << again.err;
}

TEST_F(DictoolsTest, DropGoesOnPastAMissingSegment) {
  ASSERT_EQ(CheckDict({root_.str()}).exit_status, 0);
  ASSERT_EQ(::shmctl(SegmentId(0x30), IPC_RMID, nullptr), 0);
  ProgramResult drop = DropDict();
  EXPECT_EQ(drop.exit_status, 1);
  EXPECT_EQ(drop.err, kFailed);
  EXPECT_EQ(Count(drop.out, kListing), 8u);
  EXPECT_EQ(SegmentsLeft(), 0u);
}

// A word on the command line names nothing the remover uses: a mistyped
// root or option must not remove the segments.
TEST_F(DictoolsTest, DropTakesNoArgumentAndThenRemovesNothing) {
  ASSERT_EQ(CheckDict({root_.str()}).exit_status, 0);
  const std::vector<std::vector<std::string>> lines = {
      {root_.str()}, {"no-such-root"}, {root_.str(), "-f"}};
  for (const std::vector<std::string>& args : lines) {
    ProgramResult drop = DropDict(args);
    EXPECT_EQ(drop.exit_status, 1) << args[0];
    EXPECT_EQ(drop.out, "Usage: tarvino_drop_dict\n");
    EXPECT_EQ(SegmentsLeft(), 9u) << args[0];
  }
}
