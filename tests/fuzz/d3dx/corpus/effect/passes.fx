tevora-effect 1
# Two techniques over shared libraries; every statement kind once.
param float4x4 mWVP
param float4 Colour = 1 0.5 0.25 1
param float Weights[4] = 0.1 0.2 0.3 0.4
param int Mode = 2
texture Diffuse linear wrap
technique t0
  pass p0 vs_main ps_main
  pass p1 - ps_main
technique t1
  pass p0 vs_main -
shader common
uniform mat4 mWVP;
end
shader library lighting
vec4 Lit(vec4 c) { return c; }
end
shader vertex vs_main
#include lighting
layout(location = 0) in vec4 position;
void main() { gl_Position = mWVP * position; }
end
shader pixel ps_main
#include lighting
uniform vec4 Colour;
uniform sampler2D Diffuse;
out vec4 colour;
void main() { colour = Lit(Colour) * texture(Diffuse, vec2(0.5)); }
end
