// GET_SET_INFO and GET_META_INFO_QUERY: a stored set described from its meta
// record alone, without asking any member.
#include <iostream>
#include <utility>

#include "dserver/ComposeSetKey.h"
#include "dserver/SearchSteps.h"
#include "dserver/dserver_handlers.h"

int DO_dGetSetInfo(Cparameter_t& request, Cparameter_t& answer) {
  std::cout << "########## DO_dGetSetInfo starts..." << std::endl;
  SetMetaRecord meta;
  // A non-zero code from the meta read ends the request here, before any of the descriptive fields
  // below is filled.
  if (int rc = ReadSetMeta(request.SET_ID, meta, answer)) return rc;
  std::cout << "########## DO_dGetSetInfo ends..." << std::endl;
  int method = 0, space_operator = 0;
  // The query, tables, method and space operator are recovered from the key the set was stored
  // under, so this relies on the layout ComposeSetKey writes.
  DecomposeSetKey(meta.set_key, answer.QUERY, answer.TABLE_NAME, method,
                  space_operator);
  answer.METHOD = method;
  answer.SPACE_OPERATOR = space_operator;
  answer.TOTAL_DF = meta.entry_count;
  answer.ESTIMATED_TOTAL_DF = meta.estimated_total;
  answer.EXTENDED_QUERY = std::move(meta.extended_query);
  return 0;
}
