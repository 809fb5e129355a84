// The owner-drawn buttons, group box and preview static, checked on their
// painted pixels.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <QTest>

#include "korvel/controls/bitmap_button.h"
#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "korvel/controls/preview_static.h"
#include "platform/ui/bitmap_resource.h"

namespace {

constexpr QRgb kParentColor = 0xFFFF00FF;  // magenta, shows through transparent pixels

// A picture of one colour with the mask colour in its top-left 2 x 2 corner.
QImage SolidWithMaskCorner(QColor color) {
  QImage image(10, 8, QImage::Format_RGB32);
  image.fill(color);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) image.setPixelColor(x, y, QColor(244, 244, 244));
  }
  return image;
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

QImage Shot(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// True when some pixel in the area is close to the colour (text is drawn
// anti-aliased, so its strokes come near their colour, not always onto it).
bool AnyPixel(const QImage& image, const QRect& area, QRgb colour) {
  constexpr int kTolerance = 48;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) <= kTolerance && std::abs(qGreen(p) - qGreen(colour)) <= kTolerance &&
          std::abs(qBlue(p) - qBlue(colour)) <= kTolerance) {
        return true;
      }
    }
  }
  return false;
}

class ParentWindow : public QWidget {
 public:
  ParentWindow() {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(kParentColor));
    setPalette(p);
    resize(240, 160);
  }
};

TEST(BmpButton, shows_the_chosen_table_entry_with_its_mask_colour_transparent) {
  ui::RegisterBitmap(93001, [] { return SolidWithMaskCorner(Qt::red); });
  ui::RegisterBitmap(93002, [] { return SolidWithMaskCorner(Qt::blue); });
  ParentWindow parent;
  auto* button = new CCusCtrlBmpButton(&parent);
  const int ids[] = {93001, 93002};
  button->SetBitmapIds(ids, 2, 10, 8);
  button->setGeometry(30, 40, 10, 8);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

  QImage shot = Shot(parent);
  EXPECT_EQ(At(shot, 30 + 5, 40 + 4), 0xFFFF0000u);
  EXPECT_EQ(At(shot, 30, 40), kParentColor);

  // A new index and a repaint are enough; the picture is taken by id at each
  // paint, so a changed picture of the same id shows too.
  button->SetImageIndex(1);
  button->repaint();
  shot = Shot(parent);
  EXPECT_EQ(At(shot, 35, 44), 0xFF0000FFu);
  ui::RegisterBitmap(93002, [] { return SolidWithMaskCorner(Qt::green); });
  button->repaint();
  EXPECT_EQ(At(Shot(parent), 35, 44), 0xFF00FF00u);

  // An index outside the table draws nothing.
  button->SetImageIndex(5);
  button->repaint();
  EXPECT_EQ(At(Shot(parent), 35, 44), kParentColor);
}

TEST(BmpButton, draws_any_table_entry_onto_another_surface) {
  ui::RegisterBitmap(93011, [] { return SolidWithMaskCorner(Qt::red); });
  ui::RegisterBitmap(93012, [] { return SolidWithMaskCorner(Qt::blue); });
  CCusCtrlBmpButton button;
  const int ids[] = {93011, 93012};
  button.SetBitmapIds(ids, 2, 10, 8);
  QImage surface(40, 30, QImage::Format_RGB32);
  surface.fill(Qt::white);
  QPainter painter(&surface);
  button.DrawImageAt(painter, 12, 9, 1);
  painter.end();
  EXPECT_EQ(At(surface, 12 + 5, 9 + 4), 0xFF0000FFu);
  EXPECT_EQ(At(surface, 12, 9), 0xFFFFFFFFu);  // the mask corner
  EXPECT_EQ(At(surface, 11, 9), 0xFFFFFFFFu);  // nothing left of it
}

class ColorButtonTest : public ::testing::Test {
 protected:
  ColorButtonTest() {
    m_dialog.resize(200, 100);
    m_other = new QWidget(&m_dialog);
    m_other->setFocusPolicy(Qt::StrongFocus);
    m_other->setGeometry(150, 10, 20, 20);
    m_button = new CCusCtrlColorButton(&m_dialog);
    m_button->setText(QStringLiteral("再生"));
    m_button->setGeometry(10, 10, 80, 30);
    m_dialog.show();
    m_dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    m_other->setFocus();
  }

  QWidget m_dialog;
  QWidget* m_other = nullptr;
  CCusCtrlColorButton* m_button = nullptr;
};

TEST_F(ColorButtonTest, keeps_its_background_while_face_and_text_swap_with_the_focus) {
  // Blue background as a COLORREF (0x00BBGGRR); a face colour that does not last.
  EXPECT_EQ(m_button->SetButtonColors(0x0000FF, 0x00FF00, 0xFF0000), 1);
  QImage shot = Shot(*m_button);
  EXPECT_EQ(At(shot, 0, 0), 0xFF0000FFu);       // outside the rounded corner
  EXPECT_EQ(At(shot, 40, 0), 0xFF000000u);      // the black rim
  EXPECT_EQ(At(shot, 3, 15), 0xFFFFFFFFu);      // white face without the focus
  EXPECT_TRUE(AnyPixel(shot, QRect(20, 5, 40, 20), 0x000000));  // black text
  EXPECT_EQ(m_button->FaceColor(), 0xFFFFFFu);

  m_button->setFocus();
  shot = Shot(*m_button);
  EXPECT_EQ(At(shot, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(At(shot, 3, 15), 0xFF000000u);      // black face with the focus
  EXPECT_TRUE(AnyPixel(shot, QRect(20, 5, 40, 20), 0xFFFFFF));  // white text
  EXPECT_EQ(m_button->BackColor(), 0xFF0000u);
}

TEST_F(ColorButtonTest, a_pressed_button_moves_by_one_pixel_and_a_disabled_one_embosses_its_text) {
  m_button->SetButtonColors(0, 0, 0x00FFFF);  // yellow
  QImage shot = Shot(*m_button);
  EXPECT_EQ(At(shot, 40, 0), 0xFF000000u);
  m_button->setDown(true);
  shot = Shot(*m_button);
  EXPECT_EQ(At(shot, 40, 0), 0xFFFFFF00u);
  EXPECT_EQ(At(shot, 40, 1), 0xFF000000u);
  m_button->setDown(false);

  m_button->setEnabled(false);
  shot = Shot(*m_button);
  EXPECT_TRUE(AnyPixel(shot, QRect(20, 5, 40, 20), 0x808080));
}

class GroupBoxTest : public ::testing::Test {
 protected:
  GroupBoxTest() {
    m_dialog.resize(220, 120);
    m_box = new CCusCtrlGroupBox(QString(), &m_dialog);
    m_box->setGeometry(0, 0, 200, 100);
    // Fill green, background blue, frame red (as COLORREFs).
    m_box->SetColors(0x00FF00, 0xFF0000, 0x0000FF);
    m_dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
  }

  QWidget m_dialog;
  CCusCtrlGroupBox* m_box = nullptr;
};

TEST_F(GroupBoxTest, with_an_empty_caption_draws_only_the_frame) {
  const QImage shot = Shot(*m_box);
  EXPECT_EQ(At(shot, 100, 3), 0xFF0000FFu);   // background above the frame
  EXPECT_EQ(At(shot, 100, 6), 0xFFFF0000u);   // the 2-pixel frame line
  EXPECT_EQ(At(shot, 100, 7), 0xFFFF0000u);
  EXPECT_EQ(At(shot, 100, 8), 0xFF00FF00u);   // the fill inside
  EXPECT_EQ(At(shot, 0, 50), 0xFFFF0000u);
  EXPECT_EQ(At(shot, 199, 50), 0xFFFF0000u);
  EXPECT_EQ(At(shot, 100, 99), 0xFFFF0000u);
  EXPECT_EQ(At(shot, 0, 6), 0xFF0000FFu);     // the rounded corner
  for (int x = 0; x < 200; ++x) ASSERT_EQ(At(shot, x, 0), 0xFF0000FFu) << x;
  EXPECT_TRUE(m_box->CaptionRect().isNull());
}

TEST_F(GroupBoxTest, a_caption_on_the_frame_line_breaks_the_line) {
  m_box->SetCaption(QStringLiteral("カメラ"));
  const QRect caption = m_box->CaptionRect();
  ASSERT_FALSE(caption.isNull());
  EXPECT_EQ(caption.left(), 6);
  EXPECT_EQ(caption.top(), 0);
  const QImage shot = Shot(*m_box);
  const int half = (caption.bottom() + 1) / 2;
  // Where the frame line ran inside the caption box: background above the
  // middle, fill below it; the line goes on right of the box.
  EXPECT_EQ(At(shot, caption.left(), 6), half + 1 > 6 ? 0xFF0000FFu : 0xFF00FF00u);
  EXPECT_EQ(At(shot, caption.left(), caption.bottom()), 0xFF00FF00u);
  EXPECT_EQ(At(shot, caption.right() + 3, 6), 0xFFFF0000u);
  EXPECT_TRUE(AnyPixel(shot, caption, 0x000000));  // the text
}

TEST_F(GroupBoxTest, a_caption_in_a_label_box_is_framed_in_the_border_colour) {
  m_box->SetCaptionStyle(1);
  m_box->SetCaption(QStringLiteral("Text"));
  const QRect caption = m_box->CaptionRect();
  const QImage shot = Shot(*m_box);
  EXPECT_EQ(At(shot, caption.left() + 4, 0), 0xFFFF0000u);  // top of the label frame
  EXPECT_EQ(At(shot, caption.left() + 1, caption.bottom()), 0xFF00FF00u);
  EXPECT_TRUE(AnyPixel(shot, caption, 0x000000));
}

TEST_F(GroupBoxTest, lets_clicks_through_and_takes_no_focus) {
  EXPECT_TRUE(m_box->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(m_box->focusPolicy(), Qt::NoFocus);
}

TEST(PreviewStatic, paints_its_text_in_its_own_font_and_colours) {
  QWidget dialog;
  auto* label = new CCusCtrlPreviewStatic(&dialog);
  label->setText(QStringLiteral("00:12"));
  label->setGeometry(0, 0, 80, 20);
  dialog.resize(100, 40);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  EXPECT_EQ(label->BackColor(), 0xF0F0F0u);
  EXPECT_EQ(label->FontHeight(), -15);
  QImage shot = Shot(*label);
  EXPECT_EQ(At(shot, 79, 19), 0xFFF0F0F0u);

  label->SetBackColor(0x0000FF);  // red as a COLORREF
  label->SetTextColor(0x00FF00);
  label->repaint();
  shot = Shot(*label);
  EXPECT_EQ(At(shot, 79, 19), 0xFFFF0000u);
  EXPECT_TRUE(AnyPixel(shot, QRect(0, 0, 60, 20), 0x00FF00));

  QImage surface(10, 10, QImage::Format_RGB32);
  QPainter painter(&surface);
  const QBrush brush = label->GetCtlColorBrush(painter);
  EXPECT_EQ(brush.color(), QColor(255, 0, 0));
  EXPECT_EQ(painter.pen().color(), QColor(0, 255, 0));
  EXPECT_EQ(painter.font().pixelSize(), 15);
  EXPECT_EQ(painter.backgroundMode(), Qt::TransparentMode);
}

}  // namespace
