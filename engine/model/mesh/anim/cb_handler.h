// The skinned mesh's animation callback handler: calls one function without
// arguments for every callback key a track crosses (when a function is set).
#pragma once

#include <cstdint>

#include "platform/d3dx/anim_controller.h"

class CBHandler : public d3dx::AnimationCallbackHandler {
 public:
  using Function = void (*)();

  d3dx::HRESULT HandleCallback(std::uint32_t, void*) override {
    if (m_function) m_function();
    return d3dx::S_OK;
  }
  void SetFunction(Function f) { m_function = f; }
  std::uint32_t m_flags = 0;

 private:
  Function m_function = nullptr;
};
