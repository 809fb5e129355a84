#pragma once
// Little-endian field access for the binary files the programs write and
// read (project and item-box files, motion files, binary models, catalogues):
// a writer that appends plain fields and strings, and a bounded reader over
// file bytes whose first failure sticks, names its reason and makes every
// later read a no-op, so a reader checks once at the end. Fields are copied in
// the machine's byte order, which is little-endian on every target.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}
  template <typename T>
  void Put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    m_out.insert(m_out.end(), p, p + sizeof(T));
  }
  void PutZeros(std::size_t n) { m_out.insert(m_out.end(), n, 0); }
  void PutBytes(std::string_view s) { m_out.insert(m_out.end(), s.begin(), s.end()); }
  void PutBytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    m_out.insert(m_out.end(), b, b + n);
  }
  // Form A: the length counts the terminating zero.
  void PutCountedName(std::string_view s) {
    Put(static_cast<int32_t>(s.size() + 1));
    PutBytes(s);
    PutZeros(1);
  }
  // Form B: the length leaves the terminating zero out.
  void PutString(std::string_view s) {
    Put(static_cast<int32_t>(s.size()));
    PutBytes(s);
    PutZeros(1);
  }

 private:
  std::vector<uint8_t>& m_out;
};

// Reads fields from a span of file bytes; the first failure sticks, names its reason, and
// turns every later read into a no-op that leaves its target zeroed.
class BoundedReader {
 public:
  explicit BoundedReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }
  std::size_t Offset() const { return m_at; }
  std::size_t Remaining() const { return m_bytes.size() - m_at; }
  void Fail(std::string reason) {
    if (Ok()) m_error = std::move(reason) + " at byte " + std::to_string(m_at);
  }
  template <typename T>
  T Get(const char* what) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (Ok() && Take(sizeof(T), what)) std::memcpy(&value, m_bytes.data() + m_at - sizeof(T), sizeof(T));
    return value;
  }
  void Skip(std::size_t n, const char* what) { (void)Take(n, what); }
  // n bytes copied to target; nothing after a failure.
  void GetBytes(void* target, std::size_t n, const char* what) {
    if (Take(n, what)) std::memcpy(target, m_bytes.data() + m_at - n, n);
  }
  // The next n bytes where they lie (valid while the bytes are); null after a
  // failure or when fewer are left.
  const uint8_t* TakeBytes(std::size_t n, const char* what) {
    return Take(n, what) ? m_bytes.data() + m_at - n : nullptr;
  }
  // Fails unless count records of each bytes are left (count from a file may
  // be anything); nothing is taken.
  bool Holds(uint64_t count, std::size_t each, const char* what) {
    if (Ok() && each != 0 && count > Remaining() / each) Fail(std::string("too many ") + what);
    return Ok();
  }
  // A zero-terminated text of at most maxLength characters, the zero taken
  // too; fails when no zero comes within maxLength + 1 bytes.
  std::string GetTerminated(std::size_t maxLength, const char* what) {
    if (!Ok()) return {};
    const std::size_t limit = std::min(Remaining(), maxLength + 1);
    const void* zero = std::memchr(m_bytes.data() + m_at, 0, limit);
    if (zero == nullptr) {
      Fail(std::string("unterminated ") + what);
      return {};
    }
    const auto length = static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - (m_bytes.data() + m_at));
    std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
    m_at += length + 1;
    return text;
  }
  // Form A: n = characters + 1, at least 1.
  std::string GetCountedName(const char* what) {
    const int32_t n = Get<int32_t>(what);
    if (Ok() && n < 1) Fail(std::string("bad length of ") + what);
    return TakeText(n, static_cast<std::size_t>(std::max(n, 1)) - 1, what);
  }
  // Form B: n = characters, then n + 1 bytes.
  std::string GetString(const char* what) {
    const int32_t n = Get<int32_t>(what);
    if (Ok() && n < 0) Fail(std::string("bad length of ") + what);
    return TakeText(n >= 0 ? static_cast<int64_t>(n) + 1 : 0, static_cast<std::size_t>(std::max(n, 0)), what);
  }

 private:
  bool Take(std::size_t n, const char* what) {
    if (!Ok()) return false;
    if (n > Remaining()) {
      Fail(std::string("block ends inside ") + what);
      return false;
    }
    m_at += n;
    return true;
  }
  // Takes total bytes of which the first chars are the text; the text ends at
  // its first zero byte, as the terminator is not trusted to be the only one.
  std::string TakeText(int64_t total, std::size_t chars, const char* what) {
    if (!Ok() || total < 0 || static_cast<uint64_t>(total) > Remaining()) {
      Fail(std::string("block ends inside ") + what);
      return {};
    }
    const auto* p = reinterpret_cast<const char*>(m_bytes.data() + m_at);
    m_at += static_cast<std::size_t>(total);
    std::string text(p, chars);
    if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
  }

  std::span<const uint8_t> m_bytes;
  std::size_t m_at = 0;
  std::string m_error;
};
