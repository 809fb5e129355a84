#pragma once
// A window that shows one picture with per-pixel transparency over whatever
// lies below it (splash pictures, drag images): frameless, its background
// see-through, the picture blended by its own alpha and one constant alpha.
#include <QImage>
#include <QWidget>
#include <cstdint>

namespace ui {

class LayeredWindow : public QWidget {
 public:
  explicit LayeredWindow(QWidget* parent = nullptr);

  const QImage& Image() const { return m_image; }
  uint8_t ConstantAlpha() const { return m_alpha; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend void SetLayeredWindowImage(LayeredWindow* window, const QImage& bitmap, uint8_t constantAlpha);
  QImage m_image;
  uint8_t m_alpha = 255;
};

// Shows the bitmap in the window at the window's place and size, from its
// top-left pixel, weighed by its own alpha and by constantAlpha (0..255).
void SetLayeredWindowImage(LayeredWindow* window, const QImage& bitmap, uint8_t constantAlpha);

}  // namespace ui
