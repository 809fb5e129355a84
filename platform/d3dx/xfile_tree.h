// The generic tree of a text X file: data objects with their type, optional
// name, the numbers and strings of their body in order, their child objects
// and their references to named objects. Templates are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx::xfile {

struct Object {
  std::string type;
  std::string name;
  std::vector<double> numbers;
  std::vector<std::string> strings;
  // Child objects and references in file order; a reference ("{ Name }" or
  // a bare name inside the body) is a child with `reference` set and the
  // referenced name in `name`.
  std::vector<Object> children;
  bool reference = false;
};

// Reads numbers from an object's body in order, refusing to run past its end.
class NumberReader {
 public:
  explicit NumberReader(const Object& o) : m_values(o.numbers) {}
  std::size_t Remaining() const { return m_values.size() - m_at; }
  bool Float(float& out);
  // A count that must lie in [0, max]; with `perItem` numbers following per
  // counted item, it must also fit in what is left.
  bool Count(std::uint32_t& out, std::uint32_t max, std::size_t perItem);
  // An index below `limit`.
  bool Index(std::uint32_t& out, std::uint32_t limit);

 private:
  const std::vector<double>& m_values;
  std::size_t m_at = 0;
};

// Parses the body of a text X file (after the 16-byte header) into its
// top-level objects. False with a message in `error` for malformed text.
bool ParseText(const char* text, std::size_t size, std::vector<Object>& out, std::string& error);

}  // namespace d3dx::xfile
