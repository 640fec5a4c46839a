// The dtarvinod process: command line, start-up, the parent's accept-and-fork
// loop (each connection served by child_main.h), the reaper and the stop on
// a stop signal (StopSignals.h): the port closes at once, running requests
// finish within TIMEOUT and a slack, a second stop signal ends them at once;
// during start-up a stop signal ends the start-up. State lives in the parent
// and is inherited by each child across fork; a child never runs the
// parent's shutdown. Signal handlers only record what happened; the loop
// prints and acts on it.
#ifndef TARVINO_DSERVER_DTARVINOD_H_
#define TARVINO_DSERVER_DTARVINOD_H_

#include <cstdint>
#include <string>

extern std::string plox_xml_file;
extern std::string plox_conf_file;
extern int listenfd;
extern long total_work;

// The whole program; returns the exit status: 0 after the usage, -h or -v,
// 1 for a start-up that failed.
int dtarvinod_main(int argc, char** argv);

// The parent's start-up of the member directory and the result-set store:
// 0, or nonzero after printing why.
int initiallize();
// Writes the pid file and, in daemon mode, detaches: 0, or 1 when the pid
// file cannot be created.
int My_daemon_init(bool daemonMode);
void sig_parent(int signo);
void sig_chld(int signo);
int ExistFile(const std::string& path);
long open_max();

#endif  // TARVINO_DSERVER_DTARVINOD_H_
