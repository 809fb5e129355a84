// The binary model file on disk: the reader and writer work on whole images
// (mesh_bin_read.cpp, mesh_bin_write.cpp); these load and save them.
#include "engine/model/mesh/xb/mesh_bin_file.h"

int MeshBinRead(SkinFrame** root, d3dx::AnimationController** controller, const char* path) {
  ByteBuffer buffer;
  if (!buffer.LoadFromDataFile(path)) return 0;
  return MeshBinReadImage(root, controller, buffer.Data(), buffer.Size());
}

int MeshBinWrite(SkinFrame* root, d3dx::AnimationController* controller, const char* path) {
  ByteBuffer image;
  if (!MeshBinBuildImage(root, controller, &image)) return 0;
  return image.SaveToFile(path);
}
