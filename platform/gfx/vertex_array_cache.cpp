/*
 * Turns a description of vertex attributes, buffer bindings and an index buffer into a GL vertex
 * array object and keeps it for reuse. A key is a flat list of 64-bit words made of tagged
 * records; Get hashes them, looks for an equal key under that hash, and otherwise has Make decode
 * the same words into GL calls. The record layouts written by the key's methods and read by Make
 * must therefore change together.
 */
#include "platform/gfx/vertex_array_cache.h"

#include <algorithm>

#include "platform/gfx/limits.h"
#include "platform/os/fnv1a.h"

namespace gfx {
namespace {

// The words' first word tells what follows.
enum : uint64_t { kAttribute = 1, kBinding = 2, kIndexBuffer = 3 };

// The order of the words counts: the same attributes added in another order make a different key
// and so a second object.
uint64_t Hash(const VertexArrayKey& key) {
  uint64_t h = os::kFnv1aBasis;  // FNV-1a over the words
  for (uint64_t w : key.Words()) h = os::Fnv1aStep(h, w);
  return h;
}

}  // namespace

void VertexArrayKey::AddAttribute(uint32_t location, int32_t size, uint32_t type, bool normalized, uint32_t offset,
                                  uint32_t binding) {
  m_words.push_back(kAttribute);
  // Location 2 with binding 1 packs to 0x200000001.
  m_words.push_back(uint64_t{location} << 32 | binding);
  m_words.push_back(uint64_t{static_cast<uint32_t>(size)} << 32 | type);
  // The lowest bit is the normalized flag: offset 12 with normalisation becomes 25, which Make
  // splits again.
  m_words.push_back(uint64_t{offset} << 1 | (normalized ? 1 : 0));
}

void VertexArrayKey::AddBinding(uint32_t binding, GLuint buffer, uint64_t offset, uint32_t stride) {
  m_words.push_back(kBinding);
  m_words.push_back(uint64_t{binding} << 32 | buffer);
  m_words.push_back(offset);
  m_words.push_back(stride);
}

void VertexArrayKey::SetIndexBuffer(GLuint buffer) {
  m_words.push_back(kIndexBuffer);
  m_words.push_back(buffer);
}

VertexArrayCache::~VertexArrayCache() { Clear(); }

void VertexArrayCache::Clear() {
  for (auto& [hash, e] : m_entries) glDeleteVertexArrays(1, &e.vao);
  m_entries.clear();
}

// A returned name stays valid until a later Get empties the full store or ForgetBuffer removes its
// entry, so it is not to be held across those calls.
GLuint VertexArrayCache::Get(const VertexArrayKey& key) {
  const uint64_t hash = Hash(key);
  // Different keys can share a hash, so the words of each candidate are compared in full.
  const auto [first, last] = m_entries.equal_range(hash);
  for (auto it = first; it != last; ++it)
    if (it->second.key == key) return it->second.vao;
  // Layouts and buffers come and go with the content; a store that only grew
  // would keep objects for buffers long gone.
  if (m_entries.size() >= kMaxVertexArrays) Clear();
  Entry e{key, 0, {}};
  e.vao = Make(key, &e.buffers);
  const GLuint vao = e.vao;
  m_entries.emplace(hash, std::move(e));
  return vao;
}

GLuint VertexArrayCache::Make(const VertexArrayKey& key, std::vector<GLuint>* buffers) {
  GLuint vao = 0;
  glCreateVertexArrays(1, &vao);
  const std::vector<uint64_t>& w = key.Words();
  for (size_t i = 0; i < w.size();) {
    switch (w[i]) {
      case kAttribute: {
        const auto location = static_cast<GLuint>(w[i + 1] >> 32);
        const auto binding = static_cast<GLuint>(w[i + 1] & 0xFFFFFFFFu);
        const auto size = static_cast<GLint>(w[i + 2] >> 32);
        const auto type = static_cast<GLenum>(w[i + 2] & 0xFFFFFFFFu);
        const auto offset = static_cast<GLuint>(w[i + 3] >> 1);
        const GLboolean normalized = (w[i + 3] & 1) ? GL_TRUE : GL_FALSE;
        glVertexArrayAttribFormat(vao, location, size, type, normalized, offset);
        glVertexArrayAttribBinding(vao, location, binding);
        glEnableVertexArrayAttrib(vao, location);
        i += 4;
        break;
      }
      case kBinding: {
        const auto binding = static_cast<GLuint>(w[i + 1] >> 32);
        const auto buffer = static_cast<GLuint>(w[i + 1] & 0xFFFFFFFFu);
        glVertexArrayVertexBuffer(vao, binding, buffer, static_cast<GLintptr>(w[i + 2]), static_cast<GLsizei>(w[i + 3]));
        buffers->push_back(buffer);
        i += 4;
        break;
      }
      case kIndexBuffer: {
        const auto buffer = static_cast<GLuint>(w[i + 1]);
        glVertexArrayElementBuffer(vao, buffer);
        // 0 means no index buffer and names nothing that ForgetBuffer could be asked about.
        if (buffer) buffers->push_back(buffer);
        i += 2;
        break;
      }
      default:
        return vao;  // a key is only ever built by VertexArrayKey
    }
  }
  return vao;
}

void VertexArrayCache::ForgetBuffer(GLuint buffer) {
  if (!buffer) return;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    const std::vector<GLuint>& b = it->second.buffers;
    if (std::find(b.begin(), b.end(), buffer) != b.end()) {
      glDeleteVertexArrays(1, &it->second.vao);
      // erase returns the following entry, which keeps the loop going without touching the removed
      // one.
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace gfx
