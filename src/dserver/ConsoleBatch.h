// Console lines written in batches instead of one write each: std::cout
// goes into stdio's buffer of standard output (so it keeps its order with
// printf), std::endl no longer flushes, and the buffer reaches the file when
// someone flushes standard output, when it fills, or when the process ends
// through EndProcess or UTIL_Exit. The parent of dtarvinod flushes before it
// waits for a connection; a request process before it waits for its request
// and when it ends. Set once in the parent: request processes inherit it.
#ifndef TARVINO_DSERVER_CONSOLEBATCH_H_
#define TARVINO_DSERVER_CONSOLEBATCH_H_

// Call with nothing written to standard output yet unflushed.
void BatchConsoleLines();

#endif  // TARVINO_DSERVER_CONSOLEBATCH_H_
