// EndProcess: the one way the system's own code ends a process on purpose
// (dtarvinod's processes, and any program whose XML library cannot start).
// Flushes standard output and error (C++ and C streams) and leaves with
// _exit, so a request process never runs exit handlers or destructors of
// state it shares with the parent (the result-set store's handles, the XML
// platform).
#ifndef TARVINO_COMMON_ENDPROCESS_H_
#define TARVINO_COMMON_ENDPROCESS_H_

[[noreturn]] void EndProcess(int status);

#endif  // TARVINO_COMMON_ENDPROCESS_H_
