// The indexer's one seam to the analyser's dictionary store. IDX_InitIDX
// calls ResetAnalyserDictionaries and then LoadAnalyserDictionaries with the
// dictionary directory; IDX_CloseIDX calls ReleaseAnalyserDictionaries.
// LoadAnalyserDictionaries returns 1 when every required dictionary is in
// memory, 0 otherwise (a fatal load error may end the process instead).
// Process-global state; one caller at a time.
#ifndef TARVINO_IDX_ANALYSERDICTIONARIES_H_
#define TARVINO_IDX_ANALYSERDICTIONARIES_H_

#include <string>

// Zero every dictionary header (no dictionary in memory).
void ResetAnalyserDictionaries();
int LoadAnalyserDictionaries(const char* dicDir);
// After a LoadAnalyserDictionaries that gave up waiting for the
// dictionaries' lock: the line that names the lock file; else empty.
std::string AnalyserDictionariesLockBusy();
// From then on in this process and those it forks, a shared dictionary
// already in memory gets its bucket tables at its first lookup, not at the
// load (DeferDicTables).
void DeferAnalyserDictionaryTables();
// Detach the shared dictionaries and free the private ones; a second call
// releases nothing twice.
void ReleaseAnalyserDictionaries();

#endif  // TARVINO_IDX_ANALYSERDICTIONARIES_H_
