#include "platform/os/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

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

// Lead bytes of the path escapes; CP932 uses neither.
constexpr unsigned char kCharEscape = 0xFF;  // six hex digits of a code point follow
constexpr unsigned char kByteEscape = 0xFE;  // two hex digits of a raw byte follow
constexpr size_t kCharEscapeDigits = 6;
constexpr size_t kByteEscapeDigits = 2;
constexpr const char* kReplacementUtf8 = "\xEF\xBF\xBD";

std::string PlainCp932ToUtf8(std::string_view cp932) {
  thread_local Converter converter("UTF-8", "CP932");
  return converter.Run(cp932, kReplacementUtf8, SkipCp932Unit);
}

// Length of the well-formed UTF-8 sequence at the start of text (no overlongs,
// surrogates or code points past U+10FFFF), or 0.
size_t Utf8SequenceLength(std::string_view text, char32_t* codePoint) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  size_t length = 0;
  char32_t value = 0;
  if (first < 0x80) return *codePoint = first, 1;
  if (first >= 0xC2 && first <= 0xDF) length = 2, value = first & 0x1F;
  else if (first >= 0xE0 && first <= 0xEF) length = 3, value = first & 0x0F;
  else if (first >= 0xF0 && first <= 0xF4) length = 4, value = first & 0x07;
  else return 0;
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The CP932 bytes of one character when CP932 holds it exactly (it comes back
// as the same character), else nothing.
std::optional<std::string> ExactCp932(std::string_view oneCharUtf8) {
  const std::string cp932 = Utf8ToCp932(oneCharUtf8);
  if (cp932 == "?" || PlainCp932ToUtf8(cp932) != oneCharUtf8) return std::nullopt;
  return cp932;
}

std::optional<uint32_t> HexValue(std::string_view digits) {
  uint32_t value = 0;
  for (char d : digits) {
    int v = -1;
    if (d >= '0' && d <= '9') v = d - '0';
    else if (d >= 'A' && d <= 'F') v = d - 'A' + 10;
    else if (d >= 'a' && d <= 'f') v = d - 'a' + 10;
    if (v < 0) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(v);
  }
  return value;
}

void AppendHex(std::string& out, uint32_t value, size_t digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (size_t i = digits; i-- > 0;) out += kDigits[(value >> (4 * i)) & 0xF];
}

// What the escape at the start of text stands for, and its length. Only the
// escapes Utf8ToCp932Path writes are taken: a character CP932 cannot hold, or a
// byte from 0x80 up that is not UTF-8. Anything else is no escape, so hostile
// text can never smuggle in ASCII (a separator, a dot, a control byte) this way.
std::optional<std::pair<std::string, size_t>> DecodeEscape(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead == kCharEscape && text.size() > kCharEscapeDigits) {
    const std::optional<uint32_t> value = HexValue(text.substr(1, kCharEscapeDigits));
    if (!value || *value < 0x80 || *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)) return std::nullopt;
    std::string utf8 = Utf8Of(*value);
    if (ExactCp932(utf8)) return std::nullopt;
    return std::pair{std::move(utf8), 1 + kCharEscapeDigits};
  }
  if (lead == kByteEscape && text.size() > kByteEscapeDigits) {
    const std::optional<uint32_t> value = HexValue(text.substr(1, kByteEscapeDigits));
    if (!value || *value < 0x80) return std::nullopt;
    return std::pair{std::string(1, static_cast<char>(*value)), 1 + kByteEscapeDigits};
  }
  return std::nullopt;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  size_t escape = cp932.find_first_of("\xFE\xFF");
  if (escape == std::string_view::npos) return PlainCp932ToUtf8(cp932);
  std::string out;
  while (escape != std::string_view::npos) {
    out += PlainCp932ToUtf8(cp932.substr(0, escape));
    cp932.remove_prefix(escape);
    if (auto decoded = DecodeEscape(cp932)) {
      out += decoded->first;
      cp932.remove_prefix(decoded->second);
    } else {
      out += kReplacementUtf8;
      cp932.remove_prefix(1);
    }
    escape = cp932.find_first_of("\xFE\xFF");
  }
  return out + PlainCp932ToUtf8(cp932);
}

std::string CutCp932Path(std::string_view cp932, size_t limit) {
  size_t at = 0;
  while (at < cp932.size()) {
    size_t step = SkipCp932Unit(reinterpret_cast<const unsigned char*>(cp932.data() + at), cp932.size() - at);
    if (auto escape = DecodeEscape(cp932.substr(at))) step = escape->second;
    if (step > limit - at) break;
    at += step;
  }
  return std::string(cp932.substr(0, at));
}

std::string Utf8ToCp932(std::string_view utf8) {
  thread_local Converter converter("CP932", "UTF-8");
  return converter.Run(utf8, "?", SkipUtf8Unit);
}

std::string Utf8ToCp932Path(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 8);
  while (!utf8.empty()) {
    char32_t codePoint = 0;
    const size_t length = Utf8SequenceLength(utf8, &codePoint);
    if (length == 0) {
      out += static_cast<char>(kByteEscape);
      AppendHex(out, static_cast<unsigned char>(utf8[0]), kByteEscapeDigits);
      utf8.remove_prefix(1);
      continue;
    }
    if (codePoint < 0x80) {
      out += utf8[0];
    } else if (std::optional<std::string> cp932 = ExactCp932(utf8.substr(0, length))) {
      out += *cp932;
    } else {
      out += static_cast<char>(kCharEscape);
      AppendHex(out, codePoint, kCharEscapeDigits);
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace os
