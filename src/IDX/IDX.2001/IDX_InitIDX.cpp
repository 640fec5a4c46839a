#include <string>

#include "IDX/IDX.2001/AnalyserDictionaries.h"
#include "IDX/IDX.2001/HanjaReadingTable.h"
#include "IDX/IDX.2001/HanjaVariantTable.h"
#include "IDX/IDX.2001/IDX.h"
#include "IDX/IDX.2001/StopWordSet.h"

namespace {

// The root is copied into a buffer of this size (with the "/" added).
constexpr std::size_t kMaxRootBytes = 1022;

std::string DictionaryDir;
std::string LockBusy;
int EndStatus = 0;

}  // namespace

const char* IDX_DictionaryDir() { return DictionaryDir.c_str(); }

const std::string& IDX_DictionaryLockBusy() { return LockBusy; }

int IDX_DictionaryEndStatus() { return EndStatus; }

int IDX_PrepareDictionaries() {
  return PrepareAnalyserDictionaries(&EndStatus) == 1 ? 0 : kIdxNotInitialized;
}

int IDX_InitIDX(const char* root) {
  LockBusy.clear();
  EndStatus = 0;
  InitStopWordSet();
  ResetAnalyserDictionaries();

  const std::string given = root != nullptr ? root : "";
  // A longer root would be cut and name some other directory.
  if (given.size() > kMaxRootBytes) return kIdxNotInitialized;
  DictionaryDir = given;
  if (!DictionaryDir.empty() && DictionaryDir.back() != '/') {
    DictionaryDir += '/';
  }
  DictionaryDir += "lib/k_dic";

  if (LoadAnalyserDictionaries(DictionaryDir.c_str(), &EndStatus) == 0) {
    LockBusy = AnalyserDictionariesLockBusy();
    return kIdxNotInitialized;
  }
  // Read at their first lookup; a missing table leaves it empty, and its
  // readings are then not found.
  DeferHanjaVariantTable(DictionaryDir, "hv_table");
  DeferHanjaTable(DictionaryDir, "HANJA2HANGUL.TBL");
  return 0;
}

void IDX_DeferDictionaryTables() { DeferAnalyserDictionaryTables(); }

int IDX_CloseIDX() {
  ReleaseAnalyserDictionaries();
  CloseStopWordSet();
  return 0;
}
