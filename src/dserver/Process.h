// The request dispatcher of a request process: checks the client's address
// against the configured access list, answers CHECK_STATUS itself and runs
// the other served kinds under a shared read lock on the pid file. Returns
// 0 for CHECK_STATUS, the handler's result, -1 when the lock cannot be had
// (answer -1203), -1104 for a refused client, -1202 for an unknown kind.
// Runs in one thread of one request process.
#ifndef TARVINO_DSERVER_PROCESS_H_
#define TARVINO_DSERVER_PROCESS_H_

#include <string>
#include <vector>

#include "common/Cparameter_t.h"
#include "dserver/ServerConfig.h"

int Process(const std::string& kind, Cparameter_t& request,
            Cparameter_t& answer);

// 0 when the address of the last received request is admitted, 1 if not.
int VerifyAccessRight();

// The access rule: an entry admits the equal address; an entry holding ".*"
// admits the addresses that begin with its text up to and including the "."
// of its first ".*", and admits nobody when it starts with ".*".
bool AccessListAdmits(const std::vector<AccessRight>& list,
                      const std::string& address);

#endif  // TARVINO_DSERVER_PROCESS_H_
