// tarvino_idxprobe's request mode, test support:
//   tarvino_idxprobe ROOT REQ [options] < values
// IDX_InitIDX(ROOT) once, then one IDX_MainProc(REQ, line, ...) per input
// line ("\n" or "\r\n"); each term as KEY<TAB>PSGNUM<TAB>WORDNUM<TAB>CTYPE
// (KEY the keyLen bytes, numbers unsigned decimal), then one empty line.
// Options: --bigram, --stem, --hj-hg N, --hanja N, --highlight, --dels
// CHARS, --dcode BYTES, --range START:LEN (at most 10), --start-word N,
// --stop FILE (the file's text registered as stop-word set "probe", which
// becomes the only active set). Checks outside the tests read these lines:
// their form stays as it is.
#ifndef TARVINO_TESTS_SUPPORT_PROBEREQUESTMODE_H_
#define TARVINO_TESTS_SUPPORT_PROBEREQUESTMODE_H_

// Whether argv[2] names a request code (decimal digits).
bool IsRequestMode(int argc, char** argv);
// Runs the mode; the exit status: 0 when every line was processed, 1 on a
// failed IDX_InitIDX or an unreadable stop file, 2 on a wrong command line.
int RunRequestMode(int argc, char** argv);
// After a fatal dictionary error the probe ends as a program does: with the
// loader's status, its lines already written.
void EndIfDictionariesFatal();

#endif  // TARVINO_TESTS_SUPPORT_PROBEREQUESTMODE_H_
