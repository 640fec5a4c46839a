// Test helper: points the analyser's dictionary store at the files of a
// dictionary directory read into this process's own memory, without the
// shared segments, so search tests need no IPC namespace. The user
// dictionary is loaded as the server loads it. One instance at a time; the
// destructor empties the store again.
#ifndef TARVINO_TESTS_SUPPORT_PRIVATEDICTIONARIES_H_
#define TARVINO_TESTS_SUPPORT_PRIVATEDICTIONARIES_H_

#include <string>
#include <deque>

class PrivateDictionaries {
 public:
  PrivateDictionaries() = default;
  ~PrivateDictionaries();
  PrivateDictionaries(const PrivateDictionaries&) = delete;
  PrivateDictionaries& operator=(const PrivateDictionaries&) = delete;

  // Empty on success, else what went wrong.
  std::string Load(const std::string& dir);

 private:
  std::deque<std::string> files_;  // every file read; the roots point into them
};

#endif  // TARVINO_TESTS_SUPPORT_PRIVATEDICTIONARIES_H_
