// Requests 201 to 204: stop-word set management through IDX_MainProc. The
// set name is the first 256 bytes of the command block up to the first
// blank (a shorter NUL-terminated name is taken whole). Returns 1 on
// success, 0 otherwise; 0 for every request while no stop-word store is
// linked in. Process-global; one caller at a time.
#ifndef TARVINO_IDX_IDX_STOPWORDREQUEST_H_
#define TARVINO_IDX_IDX_STOPWORDREQUEST_H_

#include <string>

inline constexpr std::size_t kStopWordNameBytes = 256;

int IDX_StopWordRequest(unsigned char req, const char* block);
std::string IDX_StopWordSetName(const char* block);

#endif  // TARVINO_IDX_IDX_STOPWORDREQUEST_H_
