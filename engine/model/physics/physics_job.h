// The bone-physics job of one model instance, run from the engine's job pile.
#pragma once

#include <cstdint>

#include "engine/util/job_pile.h"

// The bone-physics step of one model instance.
class CGameDataPysicalSymWorkPile : public CGameDataWorkPile {
 public:
  explicit CGameDataPysicalSymWorkPile(int instance) : m_instance(instance) {}
  ~CGameDataPysicalSymWorkPile() override { FinishBeforeDestruction(); }
  // Steps the instance's bone physics with the engine's physics time step and
  // its character's body-shape value as factor; nothing for an empty slot, a
  // paused instance or one without the body part (part type 0).
  void Run() override;
  int Instance() const { return m_instance; }

 private:
  int32_t m_instance;
};

// A new physics job for instance slot instance (null when memory runs out); the
// caller owns and deletes it.
CGameDataPysicalSymWorkPile* NewPhysicsJob(int instance);
