// Requests 201 to 204: stop-word set management through IDX_MainProc. The
// set name is the first 256 bytes of the command block up to the first
// blank (a shorter NUL-terminated name is taken whole); for 201 the word
// list follows from byte 256 on. Returns 1 on success, 0 otherwise.
// Process-global; one caller at a time.
#ifndef TARVINO_IDX_IDX_STOPWORDREQUEST_H_
#define TARVINO_IDX_IDX_STOPWORDREQUEST_H_

int IDX_StopWordRequest(unsigned char req, const char* block);

#endif  // TARVINO_IDX_IDX_STOPWORDREQUEST_H_
