tevora-effect 1
shader vertex v
#include nowhere
end
technique t
  pass p v v
