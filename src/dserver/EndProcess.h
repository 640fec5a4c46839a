// EndProcess: the one way dtarvinod ends a process on purpose. Flushes
// standard output (C++ and C streams) and leaves with _exit, so a request
// process never runs exit handlers or destructors of state it shares with the
// parent (the result-set store's handles, the XML platform).
#ifndef TARVINO_DSERVER_ENDPROCESS_H_
#define TARVINO_DSERVER_ENDPROCESS_H_

[[noreturn]] void EndProcess(int status);

#endif  // TARVINO_DSERVER_ENDPROCESS_H_
