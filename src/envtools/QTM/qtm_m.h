// qtm_m: the storage manager's environment functions: the `__db.stat`
// status record of an environment directory (create, read, update,
// destroy), the environment's DB_CONFIG and first opening, path and
// directory helpers, and the text of any status code. Functions return 0, a
// negative catalogue code or a positive errno, and never throw. Nothing is
// shared between calls: thread-safe, and usable after fork.
#ifndef TARVINO_ENVTOOLS_QTM_QTM_M_H_
#define TARVINO_ENVTOOLS_QTM_QTM_M_H_

#include <db.h>

#include <string>
#include <vector>

#include "envtools/env_stat_t.h"

// Catalogue codes these functions return.
inline constexpr int QTM_ERR_ENV_STAT_CREATE = -4015;
// Both a failed read and a failed removal of the record: the catalogue
// gives the code one text, the read's.
inline constexpr int QTM_ERR_ENV_STAT_READ = -4016;
inline constexpr int QTM_ERR_ENV_STAT_DESTROY = -4016;
inline constexpr int QTM_ERR_ENV_STAT_UPDATE = -4017;
inline constexpr int QTM_ERR_INIT_SUBSYSTEM = -4019;
inline constexpr int QTM_ERR_GET_CWD = -4300;
inline constexpr int QTM_ERR_READ_DIR = -4311;
inline constexpr int QTM_ERR_DIR_NOT_EXIST = -4312;

// The storage manager's handles over one environment directory. None of the
// functions here opens them: they stay null and the record owns nothing.
struct T_DBHandler {
  DB_ENV* dbenv = nullptr;
  DB* cat_db = nullptr;     // catalogue
  DB* schema_db = nullptr;  // schemas
  DB* tbl_db = nullptr;     // tables
  DB* meta_info = nullptr;  // meta information
  std::string DBDir;
  bool logging = true;
};

class qtm_m {
 public:
  T_DBHandler TDBH;

  // Each function taking `directory` first resolves it (symbolic links,
  // "." and ".."); QTM_ERR_DIR_NOT_EXIST when it does not resolve. The
  // record is `directory`/__db.stat, written in its 8-byte form.

  // Writes a fresh record {0, logging}. QTM_ERR_ENV_STAT_CREATE when it
  // cannot be written whole.
  int create_env_stat_file(const std::string& directory, bool logging) const;

  // Reads the record into `stat`. An empty or short record fills what it
  // holds and leaves the rest as a fresh record {0, false}: the reset tool
  // writes 5 bytes. QTM_ERR_ENV_STAT_READ when it cannot be opened or read
  // (`stat` untouched).
  int read_env_stat_file(const std::string& directory, env_stat_t& stat) const;

  // Writes `stat` as the record. QTM_ERR_ENV_STAT_UPDATE when it cannot be
  // written whole.
  int update_env_stat_file(const std::string& directory,
                           const env_stat_t& stat) const;

  // Removes the record; QTM_ERR_ENV_STAT_DESTROY when it cannot be removed.
  int destroy_env_stat_file(const std::string& directory) const;

  // Writes `directory`/DB_CONFIG (the path as given, not resolved) with
  // the environment's lock, log and transaction limits. 0, or the errno of
  // a file that cannot be written whole.
  int create_db_config_file(const std::string& directory) const;

  // Creates (or recovers) a transactional environment in `directory`, with
  // its data in `directory`/data and its logs in `directory`/log (both must
  // exist), closes it and writes a fresh record {0, true}.
  // QTM_ERR_INIT_SUBSYSTEM when the storage engine refuses; else as
  // create_env_stat_file.
  int init_subsystem(const std::string& directory) const;

  // With `resolve`: the canonical path, or QTM_ERR_DIR_NOT_EXIST. Without:
  // `path` made absolute against the current directory without looking at
  // the file system ("./" and a trailing "/" dropped); QTM_ERR_GET_CWD
  // when the current directory cannot be had.
  int absolute_path(const std::string& path, std::string& result,
                    bool resolve) const;
  // The current directory, or QTM_ERR_GET_CWD.
  int get_cwd(std::string& result) const;
  // Appends the names in `directory` other than "." and "..", in the order
  // the directory yields them; QTM_ERR_READ_DIR when it cannot be opened.
  int read_dir(const std::string& directory,
               std::vector<std::string>& names) const;
  // True when `path` names anything that stat(2) reaches.
  bool isFileExist(const std::string& path) const;

  // 0: a success text; positive: the system's errno text; Berkeley DB's
  // own codes: its text; other negative codes: the catalogue text.
  static std::string err_msg(int code);
};

#endif  // TARVINO_ENVTOOLS_QTM_QTM_M_H_
