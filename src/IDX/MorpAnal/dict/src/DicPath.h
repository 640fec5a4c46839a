// A file's path in the dictionary directory: dir, "/", name and ext, kept
// in the object itself for the directories a load accepts (kDicDirMax), so
// naming the dozen files of a start costs no allocation; a longer one goes
// to the heap. A value; any thread.
#ifndef TARVINO_IDX_DICPATH_H_
#define TARVINO_IDX_DICPATH_H_

#include <array>
#include <string>
#include <string_view>

#include "IDX/MorpAnal/dict/src/DicDirMax.h"

class DicPath {
 public:
  DicPath() = default;
  DicPath(std::string_view dir, std::string_view name,
          std::string_view ext = {});
  const char* c_str() const {
    return heap_.empty() ? text_.data() : heap_.c_str();
  }
  std::string str() const { return c_str(); }

 private:
  std::array<char, kDicDirMax + 32> text_{};
  std::string heap_;
};

#endif  // TARVINO_IDX_DICPATH_H_
