#pragma once
// A small catalogue with one named content of each kind that item labels come
// from: dance 5 "data\mot\Jump.x", face 3 "Smile", effect 2 "Sparkle",
// camera 7 "Crane", and the lips 1 and 4 (indexes 0 and 1).
#include <cstring>

#include "korvel/catalog/content_catalog.h"

namespace korvel::timeline::fixtures {

inline ContentCatalog LabelledCatalog() {
  ContentCatalog catalog;
  DanceItemRecord dance{};
  dance.head.number = 5;
  std::strcpy(dance.name, "data\\mot\\Jump.x");
  catalog.danceItems.push_back(dance);
  FaceRecord face{};
  face.number = 3;
  std::strcpy(face.name, "Smile");
  catalog.faces.push_back(face);
  EffectRecord effect{};
  effect.number = 2;
  std::strcpy(effect.name, "Sparkle");
  catalog.effects.push_back(effect);
  struct CameraRecord camera {};
  camera.block.number = 7;
  std::strcpy(camera.name, "Crane");
  catalog.cameras.push_back(camera);
  LipItemRecord lip{};
  lip.number = 1;
  catalog.lipItems.push_back(lip);
  lip.number = 4;
  catalog.lipItems.push_back(lip);
  return catalog;
}

}  // namespace korvel::timeline::fixtures
