// The request process: one request served on one connection, then the
// process ends; Initialize and Close start and end the indexer around it
// (Initialize gives IDX_InitIDX's result).
// The parent prepares it once before its first fork, so that what every
// request process would build again is inherited instead.
#ifndef TARVINO_DSERVER_CHILD_MAIN_H_
#define TARVINO_DSERVER_CHILD_MAIN_H_

// Runs a request's own steps once over a socket pair, before the first fork:
// the symbols they bind, the tables they build on first use and the XML
// library's caches are then inherited by every request process instead of
// being made again in each. Prints nothing; no request reads what it leaves.
void PrimeRequestPath();
// The parent's preparation before its first fork: PrimeRequestPath, whose
// used parsers every request process inherits ready to parse again.
void PrepareRequestProcesses();
// Serves one request on the connection and ends the process.
[[noreturn]] void child_main(int connfd);
int Initialize();
int Close();

#endif  // TARVINO_DSERVER_CHILD_MAIN_H_
