// The dtarvinod process: command line, start-up, the parent's accept-and-fork
// loop, the one-request child process, the reaper and the shutdown on
// SIGINT. State lives in the parent and is inherited by each child across
// fork; a child never runs the parent's shutdown. Signal handlers only
// record what happened; the loop prints and acts on it.
#ifndef TARVINO_DSERVER_DTARVINOD_H_
#define TARVINO_DSERVER_DTARVINOD_H_

#include <cstdint>
#include <memory>
#include <string>

class set_m;

extern std::unique_ptr<set_m> dsetm;
extern std::string plox_xml_file;
extern std::string plox_conf_file;
extern int listenfd;
extern long total_work;

// The whole program; returns the exit status.
int dtarvinod_main(int argc, char** argv);

// The parent's start-up of the member directory and the result-set store:
// 0, or nonzero after printing why.
int initiallize();
// Writes the pid file and, in daemon mode, detaches: 0, or 1 when the pid
// file cannot be created.
int My_daemon_init(bool daemonMode);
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
void sig_parent(int signo);
void sig_chld(int signo);
int ExistFile(const std::string& path);
long open_max();

#endif  // TARVINO_DSERVER_DTARVINOD_H_
