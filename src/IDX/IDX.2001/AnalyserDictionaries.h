// The indexer's one seam to the analyser's dictionary store, the process's
// DictionaryStore. IDX_InitIDX calls ResetAnalyserDictionaries and then
// LoadAnalyserDictionaries with the dictionary directory; the tables a
// deferring load left are written by PrepareAnalyserDictionaries before the
// first word; IDX_CloseIDX calls ReleaseAnalyserDictionaries. Nothing here
// ends the process: a fatal dictionary error comes back as the status the
// program ends with (its lines written). One caller at a time; once
// prepared, the store is only read.
#ifndef TARVINO_IDX_ANALYSERDICTIONARIES_H_
#define TARVINO_IDX_ANALYSERDICTIONARIES_H_

#include <string>

// Zero every dictionary header (no dictionary in memory).
void ResetAnalyserDictionaries();
// 1 when every required dictionary is in memory, else 0 with *end_status
// the status of a fatal error, or 0 when the caller only reports -5300.
int LoadAnalyserDictionaries(const char* dicDir, int* end_status);
// After a LoadAnalyserDictionaries that gave up waiting for the
// dictionaries' lock: the line that names the lock file; else empty.
std::string AnalyserDictionariesLockBusy();
// From then on in this process and those it forks, a shared dictionary
// already in memory gets its bucket tables from
// PrepareAnalyserDictionaries, not at the load.
void DeferAnalyserDictionaryTables();
// Writes the tables and reads the private dictionaries a deferring load
// left: 1, or 0 with *end_status the status of a fatal error (a file that
// no longer matches its segment: 255), or 0 when the caller only reports
// -5300 (a private dictionary that can no longer be read). Nothing to do
// for a load that did not defer.
int PrepareAnalyserDictionaries(int* end_status);
// Detach the shared dictionaries and free the private ones; a second call
// releases nothing twice.
void ReleaseAnalyserDictionaries();

#endif  // TARVINO_IDX_ANALYSERDICTIONARIES_H_
