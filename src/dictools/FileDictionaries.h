// The dictionary checker's file side: the main, tail and compound-noun
// dictionaries read again from their files into a DictionaryStore of their
// own, every non-empty bucket in a zero-filled block of its own (the
// bucket's bytes and spare room) and each content text whole with a
// terminating NUL. The blocks belong to the FileDictionaries and go with it;
// the store is only read once loaded. One thread.
#ifndef TARVINO_DICTOOLS_FILEDICTIONARIES_H_
#define TARVINO_DICTOOLS_FILEDICTIONARIES_H_

#include <memory>
#include <vector>

#include "IDX/MorpAnal/dict/src/DicStore.h"

class FileDictionaries {
 public:
  FileDictionaries();
  // 1 when every file was read and checked; 0 otherwise, what was read
  // dropped; -1 when a block could not be allocated (the allocation message
  // is written).
  int Load(const char* dir);
  const DictionaryStore& store() const { return *store_; }

 private:
  struct BlockFree {
    void operator()(unsigned char* block) const;
  };
  using Block = std::unique_ptr<unsigned char, BlockFree>;
  // nullptr when it cannot be had.
  unsigned char* NewBlock(std::size_t size);
  void Drop();

  std::unique_ptr<DictionaryStore> store_;
  std::vector<Block> blocks_;
};

// Loads the file copy; a failed read is reported. 1, 0 or -1 as Load.
int Load_BinaryFileDic(FileDictionaries& files, const char* dir);

#endif  // TARVINO_DICTOOLS_FILEDICTIONARIES_H_
