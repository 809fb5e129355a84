/*
 * Wraps one call of a drawing function in three pipeline-statistics queries and hands back their
 * results, or runs the drawing uncounted when the driver lacks the extension.
 */
#include "bench/frame/geometry_counts.h"

#include <epoxy/gl.h>

GeometryCounts CountGeometry(const std::function<void()>& draw) {
  GeometryCounts counts;
  if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
    draw();
    return counts;
  }
  constexpr int kKinds = 3;
  const GLenum kinds[kKinds] = {GL_CLIPPING_INPUT_PRIMITIVES_ARB, GL_VERTEX_SHADER_INVOCATIONS_ARB,
                                GL_FRAGMENT_SHADER_INVOCATIONS_ARB};
  GLuint queries[kKinds] = {};
  glGenQueries(kKinds, queries);
  for (int k = 0; k < kKinds; ++k) glBeginQuery(kinds[k], queries[k]);
  draw();
  for (int k = 0; k < kKinds; ++k) glEndQuery(kinds[k]);
  GLuint64 values[kKinds] = {};
  // GL_QUERY_RESULT blocks until the GL has finished the counted drawing, so the values are final
  // when read.
  for (int k = 0; k < kKinds; ++k) glGetQueryObjectui64v(queries[k], GL_QUERY_RESULT, &values[k]);
  glDeleteQueries(kKinds, queries);
  counts.available = true;
  counts.triangles = values[0];
  counts.vertexRuns = values[1];
  counts.fragments = values[2];
  return counts;
}
