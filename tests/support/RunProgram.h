// RunProgram: runs a built program as a real child process and collects
// what it wrote to standard output and standard error and how it ended. Blocks until the
// child exits. Not for use from several threads at once (fork).
#ifndef TARVINO_TESTS_SUPPORT_RUNPROGRAM_H_
#define TARVINO_TESTS_SUPPORT_RUNPROGRAM_H_

#include <string>
#include <vector>

struct ProgramResult {
  int exit_status = -1;  // -1 when the child did not exit normally
  std::string out;       // standard output
  std::string err;       // standard error
};

// `program` is a path; `args` follow argv[0], which is the path itself.
ProgramResult RunProgram(const std::string& program,
                         const std::vector<std::string>& args);

#ifdef TARVINO_BIN_DIR
// The path of a program in the build's bin directory.
inline std::string BinPath(const std::string& name) {
  return std::string(TARVINO_BIN_DIR) + "/" + name;
}
#endif

#endif  // TARVINO_TESTS_SUPPORT_RUNPROGRAM_H_
