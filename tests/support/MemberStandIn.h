// Runs the Python stand-in member search server (member_server.py) as a child
// process on a free loopback port, with its fixture and request log in a
// private temporary directory. The destructor stops it (SIGTERM, then wait)
// and removes the directory. Failures to start abort the test program.
// Not thread-safe; construct and destroy it in one thread, before any fork.
#ifndef TARVINO_TESTS_SUPPORT_MEMBERSTANDIN_H_
#define TARVINO_TESTS_SUPPORT_MEMBERSTANDIN_H_

#include <sys/types.h>

#include <string>
#include <vector>

class MemberStandIn {
 public:
  // fixture_json: the fixture text (see member_server.py for its keys).
  // `port` 0 takes a free one; another listens where a test expects a member
  // that was down to come up.
  explicit MemberStandIn(const std::string& fixture_json,
                         const std::string& bind_address = "127.0.0.1",
                         int port = 0);
  ~MemberStandIn();
  MemberStandIn(const MemberStandIn&) = delete;
  MemberStandIn& operator=(const MemberStandIn&) = delete;

  int port() const { return port_; }
  const std::string& dir() const { return dir_; }
  // Replaces the fixture; the stand-in uses it from its next request on.
  void SetFixture(const std::string& fixture_json);
  // The request log, one JSON object per line, in arrival order.
  std::vector<std::string> LogLines() const;

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

#endif  // TARVINO_TESTS_SUPPORT_MEMBERSTANDIN_H_
