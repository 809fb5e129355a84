#pragma once
// CCusCtrlBmpButton: a button that shows one picture out of a table of bitmap
// resources, one per visual state; the caller picks the entry. The picture is
// taken from its resource at every paint (0xF4F4F4 transparent), so changing
// the index and repainting is enough to change the look.
#include <QAbstractButton>
#include <vector>

class QPainter;

class CCusCtrlBmpButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CCusCtrlBmpButton(QWidget* parent = nullptr);

  // Replaces the table with a copy of ids[0..count) and stores the picture size.
  void SetBitmapIds(const int* ids, int count, int width, int height);
  // Chooses the shown entry; takes effect at the next paint.
  void SetImageIndex(int index) { m_imageIndex = index; }
  int ImageIndex() const { return m_imageIndex; }
  // Draws the picture of table entry `index` with its top-left corner at (x, y)
  // (the preview window draws button faces on its own surface this way).
  // Nothing for an index outside the table or an unknown bitmap.
  void DrawImageAt(QPainter& painter, int x, int y, int index) const;

  QSize sizeHint() const override { return QSize(m_imageWidth, m_imageHeight); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<int> m_ids;
  int m_imageWidth = 0;
  int m_imageHeight = 0;
  int m_imageIndex = 0;
};
