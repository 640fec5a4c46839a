// Two start-up checks of dtarvinod that refuse a start instead of letting it
// fail later, request by request or store by store. Each returns 0, or 1
// after printing why (the start-up then ends with status 1). Parent process,
// before the accept loop; not for use from several threads.
#ifndef TARVINO_DSERVER_STARTUPGUARDS_H_
#define TARVINO_DSERVER_STARTUPGUARDS_H_

// Takes, for the server's whole life, an exclusive lock on the DATABASE
// DIRECTORY: 1 when another server holds it. A directory that cannot be
// opened is left for the later steps to report.
int LockDatabaseDirectory();

// Loads the analyser's dictionaries below TARVINO_ROOT once, as a request
// process would, in a process of its own: the shared ones are then in their
// segments, and nothing of them stays in the server. 1 when the load would
// end every request process (the loader's message, then a line naming the
// directory); 0 after one warning line naming what is missing when it
// returns -5300, as request processes then still serve; 1 without a line
// when a stop signal cut the start-up's waits short (the loader is ended
// then).
int LoadDictionariesOnce();

#endif  // TARVINO_DSERVER_STARTUPGUARDS_H_
