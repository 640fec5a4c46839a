// Mutes standard output while a request runs, so the client library's own
// lines never mix with the tool's progress and reports. Both the C++ stream
// and descriptor 1 are flushed at each switch. When /dev/null cannot be
// opened nothing is muted. Not reentrant; one thread.
#ifndef TARVINO_IMPORT_REDIRECTSTDOUT_H_
#define TARVINO_IMPORT_REDIRECTSTDOUT_H_

void RedirectStdoutInit();
void RedirectStdoutClose();

// Scope form of the pair above.
class MutedStdout {
 public:
  MutedStdout() { RedirectStdoutInit(); }
  ~MutedStdout() { RedirectStdoutClose(); }
  MutedStdout(const MutedStdout&) = delete;
  MutedStdout& operator=(const MutedStdout&) = delete;
};

#endif  // TARVINO_IMPORT_REDIRECTSTDOUT_H_
