// Test support: removes the nine dictionary segments under their fixed keys
// in the IPC namespace the caller runs in, so the next load creates and
// fills them from its own dictionaries instead of attaching another test's.
// A segment still attached goes when its last process detaches; its key is
// free at once.
#ifndef TARVINO_TESTS_SUPPORT_DICSEGMENTS_H_
#define TARVINO_TESTS_SUPPORT_DICSEGMENTS_H_

void RemoveDicSegments();

#endif  // TARVINO_TESTS_SUPPORT_DICSEGMENTS_H_
