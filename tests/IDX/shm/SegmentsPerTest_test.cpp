// ctest starts every case of this program in an IPC namespace of its own;
// run whole, the cases share one. Each case then leaves no dictionary
// segment behind, or the next would attach segments filled from another
// case's dictionaries (of another size: a fatal load).
#include <gtest/gtest.h>

#include "support/DicSegments.h"

namespace {

class RemoveSegmentsAfterEachTest : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { RemoveDicSegments(); }
};

// The listener list owns what it is given.
const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new RemoveSegmentsAfterEachTest);
  return true;
}();

}  // namespace
