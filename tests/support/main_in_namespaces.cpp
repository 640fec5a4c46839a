// The main of a test program whose cases need private namespaces (declared
// with NAMESPACES in tests/CMakeLists.txt). Before any case runs it moves the
// process into fresh ones, which every child it starts inherits: the fixed
// keys of the analyser's segments and the mounts a case makes then touch
// nothing outside it. Where the machine refuses a namespace (a container
// without CAP_SYS_ADMIN, a chroot) it prints why and exits with
// TARVINO_SKIP_CODE, which CTest counts as skipped. Listing the cases needs
// no namespace, so the build never needs a privilege.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

std::string Refused(const char* kind, const char* what) {
  return std::string("no private ") + kind + " namespace here: " + what +
         ": " + std::strerror(errno);
}

// "" when the process is in the namespaces named by `wanted` (space
// separated: "mount", "ipc"), else why not.
std::string EnterNamespaces(std::string_view wanted) {
  if (wanted.find("mount") != std::string_view::npos) {
    if (::unshare(CLONE_NEWNS) != 0) return Refused("mount", "unshare");
    // Mounts made by a case must not reach the machine's own tree; a chroot
    // refuses this (its root is no mount point), as `unshare --mount` does.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return Refused("mount", "cannot change root filesystem propagation");
  }
  if (wanted.find("ipc") != std::string_view::npos &&
      ::unshare(CLONE_NEWIPC) != 0)
    return Refused("IPC", "unshare");
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    const std::string refused = EnterNamespaces(TARVINO_TEST_NAMESPACES);
    if (!refused.empty()) {
      std::printf("[  SKIPPED ] %s\n", refused.c_str());
      return TARVINO_SKIP_CODE;
    }
  }
  return RUN_ALL_TESTS();
}
