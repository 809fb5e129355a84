// The device's vertex array objects: one per layout and set of buffers, and
// none left for a buffer that went, whose GL name may come back.
#include <gtest/gtest.h>

#include "platform/gfx/egl_context.h"
#include "platform/gfx/vertex_array_cache.h"

namespace {

class VertexArrayCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gfx::EnsureContext()) << gfx::LastContextError();
    glCreateBuffers(3, m_buffers);
  }
  void TearDown() override {
    if (m_buffers[0]) glDeleteBuffers(3, m_buffers);
  }
  GLuint m_buffers[3] = {};

  // A layout of two attributes on binding 0 reading `buffer`, indexed by `indices`.
  static gfx::VertexArrayKey Key(GLuint buffer, GLuint indices, uint32_t stride = 24) {
    gfx::VertexArrayKey key;
    key.AddAttribute(0, 3, GL_FLOAT, false, 0, 0);
    key.AddAttribute(4, GL_BGRA, GL_UNSIGNED_BYTE, true, 12, 0);
    key.AddBinding(0, buffer, 0, stride);
    key.SetIndexBuffer(indices);
    return key;
  }
};

TEST_F(VertexArrayCacheTest, the_same_state_gives_the_same_object_and_other_state_another) {
  const GLuint vertices = m_buffers[0], indices = m_buffers[1], other = m_buffers[2];
  gfx::VertexArrayCache cache;
  const GLuint a = cache.Get(Key(vertices, 0));
  ASSERT_NE(a, 0u);
  EXPECT_EQ(cache.Get(Key(vertices, 0)), a);
  EXPECT_NE(cache.Get(Key(vertices, indices)), a);
  EXPECT_NE(cache.Get(Key(vertices, 0, 28)), a);
  EXPECT_NE(cache.Get(Key(other, 0)), a);
  EXPECT_EQ(cache.Size(), 4u);
  // The object holds what the key says.
  GLint stride = 0, buffer = 0, elements = 0, colourSize = 0;
  glGetVertexArrayIndexediv(a, 0, GL_VERTEX_BINDING_STRIDE, &stride);
  glGetVertexArrayIndexediv(a, 0, GL_VERTEX_BINDING_BUFFER, &buffer);
  glGetVertexArrayIndexediv(a, 4, GL_VERTEX_ATTRIB_ARRAY_SIZE, &colourSize);
  glGetVertexArrayiv(cache.Get(Key(vertices, indices)), GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
  EXPECT_EQ(stride, 24);
  EXPECT_EQ(static_cast<GLuint>(buffer), vertices);
  EXPECT_EQ(colourSize, GL_BGRA);
  EXPECT_EQ(static_cast<GLuint>(elements), indices);
}

TEST_F(VertexArrayCacheTest, forgetting_a_buffer_drops_every_object_that_reads_it_as_vertices_or_indices) {
  const GLuint a = m_buffers[0], b = m_buffers[1], c = m_buffers[2];
  gfx::VertexArrayCache cache;
  cache.Get(Key(a, 0));
  cache.Get(Key(a, b));
  cache.Get(Key(b, a));
  cache.Get(Key(b, 0));
  cache.Get(Key(c, b));
  cache.ForgetBuffer(a);
  EXPECT_EQ(cache.Size(), 2u);
  // What it needs again is made afresh.
  cache.Get(Key(a, 0));
  EXPECT_EQ(cache.Size(), 3u);
  cache.ForgetBuffer(0);  // no buffer: nothing to forget
  EXPECT_EQ(cache.Size(), 3u);
}

}  // namespace
