#include "IDX/MorpAnal/src/AnalysisWorkspace.h"

AnalysisWorkspace& ProcessWorkspace() {
  // Static storage, zeroed before use: the pages a request process never
  // analyses with are never touched.
  static AnalysisWorkspace workspace;
  return workspace;
}
