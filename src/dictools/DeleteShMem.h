// Removal of the nine dictionary segments, for tarvino_drop_dict. Each
// successful removal is followed by an "ipcs -m" listing on standard output;
// a failed one prints the system error under "shmctl". A segment still
// attached goes when its last process detaches; that counts as removed.
#ifndef TARVINO_DICTOOLS_DELETESHMEM_H_
#define TARVINO_DICTOOLS_DELETESHMEM_H_

// 1 removed, 0 not (also when no segment has the key).
int DeleteShMem_key(int key);
int DeleteShMem_id(int shmid);
// Every dictionary key in the table's order, each tried whatever became of
// the others: a segment that cannot be removed must not keep the later ones
// in place. 1 when all nine were removed, else 0.
int All_DeleteShMem();

#endif  // TARVINO_DICTOOLS_DELETESHMEM_H_
