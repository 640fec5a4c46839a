// Many clients at once against one dtarvinod: every request is answered.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/RunProgram.h"
#include "support/ServerHarness.h"

namespace {

// Each of the 64 * 50 = 3200 requests raises exactly one of the two counters, so a lost answer
// shows up as a failure.
TEST(DtarvinodLoad, SixtyFourClientsFiftyStatusRequestsEach) {
  constexpr int kClients = 64;
  constexpr int kRequestsEach = 50;
  ServerFiles files;
  ASSERT_EQ("", files.dictionary_error());
  // Declared after files, so the server object is destroyed before the files it runs on.
  RunningServer server(BinPath("dtarvinod"), files.WriteConfig());
  ASSERT_TRUE(server.ready()) << server.Output();

  std::atomic<int> answered{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&] {
      for (int i = 0; i < kRequestsEach; ++i) {
        auto answer = Ask(files.port(), RequestText("CHECK_STATUS"));
        // A missing answer stops the test here and counts as failed, without being dereferenced.
        bool ok = answer &&
                  answer->find("<Process>CHECK_STATUS_RESPONSE</Process>") !=
                      std::string::npos &&
                  answer->find("<Flag>TRUE</Flag>") != std::string::npos;
        ++(ok ? answered : failed);
      }
    });
  }
  // The clients hold references to the counters and files, so they must end before these are read
  // or destroyed.
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(0, failed.load());
  EXPECT_EQ(kClients * kRequestsEach, answered.load());
  EXPECT_EQ(0, server.Interrupt());
}

}  // namespace
