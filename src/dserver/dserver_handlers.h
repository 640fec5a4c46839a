// The request handlers of the distributed server, one per served kind. Each
// reads the request record and fills the answer record (its ERRCODE/ERRMSG
// on failure) and returns an int status; none throws.
#ifndef TARVINO_DSERVER_DSERVER_HANDLERS_H_
#define TARVINO_DSERVER_DSERVER_HANDLERS_H_

#include "common/Cparameter_t.h"

int DO_dGetDBInfo(Cparameter_t& request, Cparameter_t& answer);
int DO_dRetrieve(Cparameter_t& request, Cparameter_t& answer);
int DO_dMultipleRetrieve(Cparameter_t& request, Cparameter_t& answer);
int DO_dRetrieveInResult(Cparameter_t& request, Cparameter_t& answer);
int DO_dSortBySection(Cparameter_t& request, Cparameter_t& answer);
int DO_dGetDocuments(Cparameter_t& request, Cparameter_t& answer,
                     bool fromResult);
int DO_dGetSetInfo(Cparameter_t& request, Cparameter_t& answer);
// Not served: the dispatcher routes no request kind to it.
int DO_dBrowseAllDocuments(const Cparameter_t& request, Cparameter_t& answer);

#endif  // TARVINO_DSERVER_DSERVER_HANDLERS_H_
