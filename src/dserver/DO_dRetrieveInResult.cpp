// The handler of RETRIEVE_IN_RESULT: a search within a stored set, each
// member searching its own part of it.
#include <iostream>

#include "dserver/ComposeSetKey.h"
#include "dserver/DO_dErrorCheck.h"
#include "dserver/SearchSteps.h"
#include "dserver/dserver_handlers.h"

int DO_dRetrieveInResult(Cparameter_t& request, Cparameter_t& answer) {
  if (int rc = CheckSetKeyFields(request, answer)) return rc;
  const std::string key = ComposeSetKey(request, "RETRIEVE_IN_RESULT");
  bool reused = false;
  // The lookup comes before the source set's meta record is read, so a repeated search is answered
  // without that read.
  if (int rc = ReuseStoredSet(key, answer, reused, "Set ID:")) return rc;
  if (reused) return 0;

  SetMetaRecord source;
  if (int rc = ReadSetMeta(request.SET_ID, source, answer)) return rc;
  std::cout << "Checking Orginal Set's Source Set_IDs ...\n";
  std::cout << "RiR Server Stats=" << source.server_stats << std::endl;
  std::string query;
  std::vector<std::string> names;
  int method = 0, space_operator = 0;
  // Only the method is used afterwards: the merge follows the method of the source set, not the
  // one in the request. The other three variables just receive the remaining outputs.
  DecomposeSetKey(source.set_key, query, names, method, space_operator);

  // The members come from the source set's server statistics, so tables named in the request do
  // not choose whom to ask.
  std::vector<dt_Request_t> members =
      SourceSetRequests(source.server_stats, "RETRIEVE_IN_RESULT", request);
  if (int result; !AskMembersForSearch(members, request, answer, true, result,
                                       &request.QUERY))
    return result;
  return StoreMergedSet(
      key, members, {method == 0, request.ORDER, "Inserted set_id=", true},
      answer);
}
