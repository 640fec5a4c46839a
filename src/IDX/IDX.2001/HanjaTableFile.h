// Line reader shared by the two Hanja table loaders: reads a whole text
// file and hands its lines (newline included) to a callback, which returns
// false to stop. Lines longer than kHanjaTableMaxLine bytes are skipped
// whole. Returns false when the file cannot be opened. Also parses the
// "U+" hexadecimal code points both files are written in.
#ifndef TARVINO_IDX_HANJATABLEFILE_H_
#define TARVINO_IDX_HANJATABLEFILE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "IDX/MorpAnal/dict/src/DicPath.h"

inline constexpr std::size_t kHanjaTableMaxLine = 8191;

bool ForEachHanjaTableLine(const char* path,
                           const std::function<bool(std::string_view)>& line);

// "U+" and one or more hexadecimal digits (at most `max_digits`), taken from
// the start of `text`; nothing when the text does not start that way or the
// value is above U+10FFFF. `used` receives the number of bytes read.
std::optional<std::uint32_t> ParseUPlusCode(std::string_view text,
                                            std::size_t max_digits,
                                            std::size_t* used = nullptr);

// A table file named at the indexer's start and read at the table's first
// lookup instead: most request processes never look a Hanja up, and the two
// files hold over half a megabyte of text to parse. A direct load forgets a
// deferred file.
class DeferredTableFile {
 public:
  // The file dir/name; its path is kept without the heap.
  void Defer(std::string_view dir, const char* name) {
    path_ = DicPath(dir, name);
    pending_ = true;
  }
  void Forget() { pending_ = false; }
  // Loads the deferred file with load, once.
  void LoadIfDeferred(int (*load)(const char*)) {
    if (!pending_) return;
    pending_ = false;
    load(path_.c_str());
  }

 private:
  DicPath path_;
  bool pending_ = false;
};

#endif  // TARVINO_IDX_HANJATABLEFILE_H_
