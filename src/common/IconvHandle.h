// IconvHandle: sole owner of one iconv conversion descriptor; closes it on
// destruction. Move-only; not shared between threads.
#ifndef TARVINO_COMMON_ICONVHANDLE_H_
#define TARVINO_COMMON_ICONVHANDLE_H_

#include <iconv.h>

#include <utility>

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(cd_);
  }
  IconvHandle(IconvHandle&& other) noexcept
      : cd_(std::exchange(other.cd_, kInvalid)) {}
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  IconvHandle& operator=(IconvHandle&&) = delete;

  bool valid() const { return cd_ != kInvalid; }
  iconv_t get() const { return cd_; }

 private:
  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t cd_;
};

#endif  // TARVINO_COMMON_ICONVHANDLE_H_
