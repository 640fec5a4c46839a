// The import tool's exchange with its search server: one ClientLIB request
// on a new connection, without the distributed flag, with standard output
// muted while it runs. Returns ClientLIB's status. One thread.
#ifndef TARVINO_IMPORT_IMPORTCLIENT_H_
#define TARVINO_IMPORT_IMPORTCLIENT_H_

#include <string>

#include "import/T_DOC.h"

ImportRequestFn MakeClientRequest(const std::string& host, int port);

#endif  // TARVINO_IMPORT_IMPORTCLIENT_H_
