#pragma once
// A present target that shows nothing: the frame benchmarks draw at a fixed
// client size and only time the drawing.
#include <cstdint>

#include "platform/gfx/present_target.h"

class NoWindow : public gfx::PresentTarget {
 public:
  NoWindow(uint32_t width, uint32_t height) : m_width(width), m_height(height) {}
  void ShowFrame(const gfx::Image&) override {}
  uint32_t ClientWidth() const override { return m_width; }
  uint32_t ClientHeight() const override { return m_height; }

 private:
  uint32_t m_width, m_height;
};
