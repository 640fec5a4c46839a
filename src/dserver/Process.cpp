/*
 * Routes a request by its kind to a handler and returns the handler's result. The peer's address
 * is checked against the configured list first, then the kind is looked up in a table, and the
 * handler runs while the pid file's read lock is held. Failures found here are written into the
 * answer as a code and its text.
 */
#include "dserver/Process.h"

#include <iostream>

#include "common/FileUtil.h"
#include "common/TarvinoError.h"
#include "common/Transport.h"
#include "dserver/dserver_handlers.h"

namespace {

using Handler = int (*)(Cparameter_t&, Cparameter_t&);

struct ServedKind {
  const char* kind;
  Handler handler;
};

int GetDocumentsFromResult(Cparameter_t& request, Cparameter_t& answer) {
  return DO_dGetDocuments(request, answer, true);
}
int GetDocumentsWithIds(Cparameter_t& request, Cparameter_t& answer) {
  return DO_dGetDocuments(request, answer, false);
}

// The kinds served under the pid file's read lock; CHECK_STATUS is not here.
constexpr ServedKind kServedKinds[] = {
    {"GET_DB_INFO", DO_dGetDBInfo},
    {"RETRIEVE", DO_dRetrieve},
    {"MULTIPLE_RETRIEVE", DO_dMultipleRetrieve},
    {"RETRIEVE_IN_RESULT", DO_dRetrieveInResult},
    {"SORT_BY_SECTION", DO_dSortBySection},
    {"GET_DOCUMENTS_FROM_RESULT", GetDocumentsFromResult},
    {"GET_DOCUMENTS_WITH_IDS", GetDocumentsWithIds},
    {"GET_SET_INFO", DO_dGetSetInfo},
    {"GET_META_INFO_QUERY", DO_dGetSetInfo},
};

int Fail(Cparameter_t& answer, int code) {
  answer.ERRCODE = code;
  answer.ERRMSG = TarvinoError::GetErrorMsg(code);
  return code;
}

}  // namespace

bool AccessListAdmits(const std::vector<AccessRight>& list,
                      const std::string& address) {
  for (const AccessRight& entry : list) {
    // For the entry "a.b.*" `star` is 3, so the first four characters, "a.b.", are compared:
    // "a.b.c" is admitted and "a.bc.d" is not. Keeping the dot in the comparison is what stops the
    // second.
    size_t star = entry.address.find(".*");
    if (star == std::string::npos) {
      if (entry.address == address) return true;
    } else if (star > 0 &&
               address.compare(0, star + 1, entry.address, 0, star + 1) == 0) {
      return true;
    }
  }
  return false;
}

int VerifyAccessRight() {
  std::string peer = GetPeerIP();
  std::cout << "Peer IP : " << peer << std::endl;
  return AccessListAdmits(config.ACCESSLIST, peer) ? 0 : 1;
}

int Process(const std::string& kind, Cparameter_t& request,
            Cparameter_t& answer) {
  std::cout << "<Process->" << kind << std::endl;
  // Answered ahead of the access check and the lock, so a refused client still gets a reply, with
  // FLAG false.
  if (kind == "CHECK_STATUS") {
    // Every client may ask; the verdict travels in FLAG.
    answer.FLAG = VerifyAccessRight() == 0;
    answer.SERVER_TYPE = config.TYPE;
    answer.SERVER_VERSION = "3.1.30";
    answer.DB_DESCRIPTION = config.DESCRIPTION;
    return 0;
  }
  // This comes before the table lookup, so a refused client gets -1104 even for an unknown kind.
  if (VerifyAccessRight() != 0) return Fail(answer, -1104);

  for (const ServedKind& served : kServedKinds) {
    if (kind != served.kind) continue;
    FileUtil files;
    int fd = files.GetReadLockUntilSuccess(config.PID_PATH);
    if (fd == -1) {
      std::cout << "ERROR - Get read Lock  fail" << std::endl;
      // Said in the answer, so the client never takes silence for success.
      Fail(answer, -1203);
      return -1;
    }
    int result = served.handler(request, answer);
    // A failed unlock is only printed; the handler's result stands.
    if (files.UnLock(fd) != 0) std::cout << "ERROR - UnLock  fail" << std::endl;
    return result;
  }
  std::cout << "INVALID DTARVINO SERVICE REQUEST" << std::endl;
  return Fail(answer, -1202);
}
