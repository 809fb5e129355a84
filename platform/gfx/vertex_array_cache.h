#pragma once
// The device's GL vertex array objects, one for each vertex layout and set of
// buffers it draws from, each set up once and never changed afterwards.
//
// Why not one object changed before every draw: Mesa takes a vertex array
// object that keeps changing for a "dynamic" one after a few changes and then
// hands the driver its attributes in another arrangement. The software
// rasteriser compiles a vertex program for each arrangement, so every
// program drawn before the switch was compiled a second time after it (a
// tenth of a second or more each, on a first start). Objects that never
// change keep one arrangement from the first draw on.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gfx {

// What a vertex array object holds, as the words of a key.
class VertexArrayKey {
 public:
  void Clear() { m_words.clear(); }
  // An attribute at `location` of GL size, type and normalisation, `offset`
  // bytes into the vertices of binding `binding`.
  void AddAttribute(uint32_t location, int32_t size, uint32_t type, bool normalized, uint32_t offset,
                    uint32_t binding);
  // Binding `binding` reads `buffer` from `offset` in vertices of `stride` bytes.
  void AddBinding(uint32_t binding, GLuint buffer, uint64_t offset, uint32_t stride);
  // The index buffer of indexed draws (0 for none).
  void SetIndexBuffer(GLuint buffer);
  const std::vector<uint64_t>& Words() const { return m_words; }
  bool operator==(const VertexArrayKey& other) const { return m_words == other.m_words; }

 private:
  std::vector<uint64_t> m_words;
};

class VertexArrayCache {
 public:
  VertexArrayCache() = default;
  ~VertexArrayCache();
  VertexArrayCache(const VertexArrayCache&) = delete;
  VertexArrayCache& operator=(const VertexArrayCache&) = delete;

  // The object set up as key says, made on first use.
  GLuint Get(const VertexArrayKey& key);
  // Deletes the objects that read from `buffer`: its name may come back for
  // another buffer, which an object of the old one would not read.
  void ForgetBuffer(GLuint buffer);
  size_t Size() const { return m_entries.size(); }

 private:
  struct Entry {
    VertexArrayKey key;
    GLuint vao;
    std::vector<GLuint> buffers;
  };
  static GLuint Make(const VertexArrayKey& key, std::vector<GLuint>* buffers);
  void Clear();

  std::unordered_multimap<uint64_t, Entry> m_entries;  // by the key's hash
};

}  // namespace gfx
