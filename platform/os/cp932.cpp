#include "platform/os/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace os {
namespace {

// One conversion descriptor per direction and thread: iconv descriptors carry
// shift state and must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts input; each unconvertible or broken input unit is skipped by
  // skipBytes(in, left) bytes and replaced by the replacement text.
  template <typename SkipFn>
  std::string Run(std::string_view input, std::string_view replacement, SkipFn skipBytes) {
    std::string out;
    if (m_cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(input.size() * 3 / 2 + 8);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof(buffer);
      size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
      out.append(buffer, outPtr - buffer);
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace one unit.
      size_t skip = skipBytes(reinterpret_cast<const unsigned char*>(in), inLeft);
      in += skip;
      inLeft -= skip;
      out.append(replacement);
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    return out;
  }

 private:
  iconv_t m_cd;
};

size_t SkipCp932Unit(const unsigned char* in, size_t left) {
  return (left >= 2 && IsCp932LeadByte(in[0])) ? 2 : 1;
}

size_t SkipUtf8Unit(const unsigned char* in, size_t left) {
  size_t n = 1;
  while (n < left && (in[n] & 0xC0) == 0x80 && n < 4) ++n;
  return n;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  thread_local Converter converter("UTF-8", "CP932");
  return converter.Run(cp932, "\xEF\xBF\xBD", SkipCp932Unit);
}

std::string Utf8ToCp932(std::string_view utf8) {
  thread_local Converter converter("CP932", "UTF-8");
  return converter.Run(utf8, "?", SkipUtf8Unit);
}

}  // namespace os
