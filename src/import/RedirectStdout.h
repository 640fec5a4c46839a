// Mutes standard output while a request runs, so the client library's own
// lines never mix with the tool's progress and reports: text written before
// muting is delivered, text written while muted never is. When /dev/null
// cannot be opened nothing is muted. /dev/null and the saved standard output
// stay open from the first muting to RedirectStdoutRelease (or the end of
// the process), so each request costs two descriptor switches and nothing
// more. Not reentrant; one thread.
#ifndef TARVINO_IMPORT_REDIRECTSTDOUT_H_
#define TARVINO_IMPORT_REDIRECTSTDOUT_H_

void RedirectStdoutInit();
void RedirectStdoutClose();
// Closes the two kept descriptors (unmuting first); a later muting opens
// them again. Standard output must not be pointed elsewhere between mutings
// without this call.
void RedirectStdoutRelease();

// Scope form of the Init/Close pair.
class MutedStdout {
 public:
  MutedStdout() { RedirectStdoutInit(); }
  ~MutedStdout() { RedirectStdoutClose(); }
  MutedStdout(const MutedStdout&) = delete;
  MutedStdout& operator=(const MutedStdout&) = delete;
};

#endif  // TARVINO_IMPORT_REDIRECTSTDOUT_H_
