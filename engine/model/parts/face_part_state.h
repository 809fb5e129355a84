// The face-part state of a character as its record keeps it (the first face
// slot): for each morphing face category the worn part, the previous and the
// current expression (morph target numbers) and the transition weight, and
// the gaze's yaw, pitch and speed. The frame renderer writes the weights, the
// previous expressions and the gaze values back every frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/character/character_record.h"

class FacePartState {
 public:
  explicit FacePartState(CharacterRecord* record) : m_record(record) {}
  bool Valid() const { return m_record != nullptr; }

  // Categories 3, 4, 5, 6, 29 and 30 have a state; others read 999 / 0 and
  // ignore writes.
  int32_t Worn(int category) const { return Int(category, &Fields::worn, 999); }
  int32_t Previous(int category) const { return Int(category, &Fields::previous, 0); }
  int32_t Current(int category) const { return Int(category, &Fields::current, 0); }
  float Weight(int category) const {
    const Fields* f = FieldsOf(category);
    return f && m_record ? m_record->FloatAt(Base() + f->weight) : 0.0f;
  }
  void SetPrevious(int category, int32_t morph) {
    if (const Fields* f = FieldsOf(category); f && m_record) m_record->SetInt32At(Base() + f->previous, morph);
  }
  void SetCurrent(int category, int32_t morph) {
    if (const Fields* f = FieldsOf(category); f && m_record) m_record->SetInt32At(Base() + f->current, morph);
  }
  void SetWeight(int category, float weight) {
    if (const Fields* f = FieldsOf(category); f && m_record) m_record->SetFloatAt(Base() + f->weight, weight);
  }

  float Yaw() const { return GazeAt(kYaw); }
  float Pitch() const { return GazeAt(kPitch); }
  float Speed() const { return GazeAt(kSpeed); }
  void SetYaw(float v) { SetGazeAt(kYaw, v); }
  void SetPitch(float v) { SetGazeAt(kPitch, v); }
  void SetSpeed(float v) { SetGazeAt(kSpeed, v); }

 private:
  // Offsets inside the face slot.
  struct Fields {
    int category;
    std::size_t worn, previous, current, weight;
  };
  static constexpr Fields kFields[] = {
      {3, 4, 20, 24, 52},  {5, 8, 28, 32, 56},     {4, 12, 44, 48, 60},
      {6, 16, 36, 40, 64}, {29, 80, 84, 88, 92}, {30, 140, 144, 148, 152},
  };
  static constexpr std::size_t kYaw = 68, kPitch = 72, kSpeed = 76;

  static const Fields* FieldsOf(int category) {
    for (const Fields& f : kFields)
      if (f.category == category) return &f;
    return nullptr;
  }
  static std::size_t Base() { return chr::FaceSlot(0); }
  int32_t Int(int category, std::size_t Fields::*field, int32_t absent) const {
    const Fields* f = FieldsOf(category);
    return f && m_record ? m_record->Int32At(Base() + f->*field) : absent;
  }
  float GazeAt(std::size_t off) const { return m_record ? m_record->FloatAt(Base() + off) : 0.0f; }
  void SetGazeAt(std::size_t off, float v) {
    if (m_record) m_record->SetFloatAt(Base() + off, v);
  }

  CharacterRecord* m_record;
};
