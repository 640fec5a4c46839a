// libFuzzer target: arbitrary bytes as a document group file read by the
// import tool's file reader, its requests answered at once by a stand-in
// function (every change accepted). Reading must neither crash, hang nor
// leak; an error that ends the run is an ordinary outcome.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "import/ProcessingOneFile.h"
#include "import/T_DOC.h"

namespace {

// One schema with tables t1 and t2 and the primary section ID, as a server
// would describe its database.
Cparameter_t DatabaseInfo() {
  Cparameter_t info;
  Cschema_info_t schema;
  schema.Schema_Name = "news";
  for (int16_t id : {1, 2}) {
    Ctable_info_t table;
    table.Table_Name = "t" + std::to_string(id);
    table.Table_Id = id;
    schema.Table_Info.push_back(table);
  }
  Cprimary_section_t primary;
  primary.Primary_Section_Name = "ID";
  schema.Primary_Section.push_back(primary);
  info.SCHEMA_INFO.push_back(schema);
  return info;
}

// The file the reader opens; a plain array, so it is still there when the
// exit handler removes the file.
char scratch[] = "/tmp/import_file_fuzz.XXXXXX";

const char* ScratchFile() {
  static const bool made = [] {
    const int fd = ::mkstemp(scratch);
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { ::unlink(scratch); });
    return true;
  }();
  (void)made;
  return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Cparameter_t info = DatabaseInfo();
  const char* path = ScratchFile();
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) std::abort();
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  T_DOC doc;
  doc.file_name = path;
  doc.default_action = "insert";
  doc.default_table_name = "t1";
  doc.encoding = size > 0 && data[0] % 2 == 0 ? 1 : 0;
  doc.request = [](const std::string&, const Cparameter_t&,
                   Cparameter_t& answer) {
    answer.ERRCODE = 0;
    return 0;
  };
  try {
    ProcessingOneFile(doc, info);
  } catch (const RunStopped&) {
  }
  table_lists.clear();
  return 0;
}
