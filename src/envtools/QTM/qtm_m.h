// qtm_m: the storage manager's environment-status functions, as far as the
// environment tools need them: reading an environment's `__db.stat` record
// and turning any status code into its text. Functions return 0 or a
// negative catalogue code and never throw. No shared state: thread-safe.
#ifndef TARVINO_ENVTOOLS_QTM_QTM_M_H_
#define TARVINO_ENVTOOLS_QTM_QTM_M_H_

#include <string>

#include "envtools/env_stat_t.h"

// Catalogue codes these functions return.
inline constexpr int QTM_ERR_ENV_STAT_READ = -4016;
inline constexpr int QTM_ERR_DIR_NOT_EXIST = -4312;

class qtm_m {
 public:
  // Reads `directory`/__db.stat into `stat`. 0 on success;
  // QTM_ERR_DIR_NOT_EXIST when the directory does not resolve;
  // QTM_ERR_ENV_STAT_READ when the record cannot be opened or read, or
  // holds a torn process count (1 to 3 bytes). An empty record reads as
  // {0, false}; a record of 4 to 8 bytes keeps zeros for what it lacks.
  int read_env_stat_file(const std::string& directory, env_stat_t& stat) const;

  // 0: a success text; positive: the system's errno text; Berkeley DB's
  // own codes: its text; other negative codes: the catalogue text.
  static std::string err_msg(int code);
};

#endif  // TARVINO_ENVTOOLS_QTM_QTM_M_H_
