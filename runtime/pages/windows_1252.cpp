#include "runtime/pages/windows_1252.h"

#include <iconv.h>

#include <cassert>
#include <algorithm>
#include <cerrno>

namespace runtime::pages {
namespace {

// One conversion descriptor per direction and thread: iconv_t carries state between calls.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    assert(cd_ != reinterpret_cast<iconv_t>(-1) && "glibc always has WINDOWS-1252");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; an input sequence that cannot be converted is replaced by '?' and
  // `skip_on_error` tells how many input bytes to pass over for it.
  template <class Skip>
  std::string convert(std::string_view in, Skip skip_on_error) {
    std::string out;
    out.reserve(in.size() * 2 + 4);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char buffer[256];
    while (src_left > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a sequence cut at the end): one '?' for the character.
      out.push_back('?');
      size_t skip = std::max<size_t>(1, std::min(src_left, skip_on_error(src, src_left)));
      src += skip;
      src_left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

// The bytes of the faulty character at `p`: its lead byte and the continuation bytes that
// follow it, as many as the lead announces.
size_t utf8_sequence_length(const char* p, size_t left) {
  const unsigned char lead = static_cast<unsigned char>(p[0]);
  size_t expected = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 && lead < 0xE0 ? 2 : 1;
  size_t n = 1;
  while (n < expected && n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
  return n;
}

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string to_windows_1252(std::string_view utf8) {
  if (is_ascii(utf8)) return std::string(utf8);
  thread_local Converter converter("WINDOWS-1252", "UTF-8");
  return converter.convert(utf8, utf8_sequence_length);
}

std::string from_windows_1252(std::string_view bytes) {
  if (is_ascii(bytes)) return std::string(bytes);
  thread_local Converter converter("UTF-8", "WINDOWS-1252");
  return converter.convert(bytes, [](const char*, size_t) -> size_t { return 1; });
}

}  // namespace runtime::pages
