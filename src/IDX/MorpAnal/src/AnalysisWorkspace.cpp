#include "IDX/MorpAnal/src/AnalysisWorkspace.h"

namespace {

// Constant-initialized zeros in static storage: no constructor writes its
// megabytes when a process first analyses, so a page costs only when a word
// writes it (a word writes a few), and the pages a request process never
// analyses with are never touched.
constinit AnalysisWorkspace workspace{};

}  // namespace

AnalysisWorkspace& ProcessWorkspace() { return workspace; }
