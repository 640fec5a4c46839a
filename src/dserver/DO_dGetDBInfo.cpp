// GET_DB_INFO: the members' schemas as one distributed database, every
// schema and table named as a search must name it, "SERVER_ID.NAME".
#include <iostream>
#include <string>

#include "dserver/PLOX_t.h"
#include "dserver/dserver_handlers.h"

int DO_dGetDBInfo(Cparameter_t&, Cparameter_t& answer) {
  // A member that was down at start-up gets another chance; what it answers
  // lives only as long as this request process.
  plox.fill_ServerSchemas(false);
  for (const auto& [id, info] : plox.members) {
    std::cout << "schema size:" << info.schemas.size() << std::endl;
    const std::string prefix = std::to_string(id) + ".";
    for (const Cschema_info_t& schema : info.schemas) {
      Cschema_info_t named = schema;
      named.Schema_Name = prefix + named.Schema_Name;
      for (Ctable_info_t& table : named.Table_Info)
        table.Table_Name = prefix + table.Table_Name;
      answer.SCHEMA_INFO.push_back(std::move(named));
    }
  }
  return 0;
}
