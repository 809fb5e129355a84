// The fast tap button: one tap per press, double-click press and key press,
// told to the parent at once; pictures alternate with the taps; the hover
// flash plays only before the first tap.
#include "korvel/controls/fast_tap_button.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include "platform/ui/bitmap_resource.h"
#include "korvel/resources/bitmap_ids.h"
#include "tests/korvel/controls/message_recorder.h"

using testsupport::MessageRecorder;

namespace {

class FastTapButtonTest : public ::testing::Test {
 protected:
  FastTapButtonTest() {
    m_dialog.resize(300, 200);
    m_button = new CButtonFast(&m_dialog);
    m_button->setGeometry(20, 20, korvel::res::kTapButtonWidth, korvel::res::kTapButtonHeight);
    m_button->SetImages(korvel::res::kTapButtonImages, 4, korvel::res::kTapButtonWidth,
                        korvel::res::kTapButtonHeight);
    m_button->ResetTaps(3);
    m_dialog.show();
    m_dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
  }

  size_t Taps() const { return m_dialog.Of(korvel::kTapMessage).size(); }

  // The middle of the button shows the middle of resource picture `id`.
  ::testing::AssertionResult Shows(int id) {
    const QImage shot = m_button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = ui::LoadBitmapResource(id);
    const QPoint at(68, 20);
    if ((shot.pixel(at) & 0xFFFFFF) == (picture.pixel(at) & 0xFFFFFF)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows " << std::hex << shot.pixel(at) << ", picture " << id
                                         << " has " << picture.pixel(at);
  }

  void Key(bool autoRepeat) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
    QCoreApplication::sendEvent(m_button, &press);
  }
  void KeyUp() {
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), false);
    QCoreApplication::sendEvent(m_button, &release);
  }

  MessageRecorder m_dialog;
  CButtonFast* m_button = nullptr;
};

TEST_F(FastTapButtonTest, a_click_taps_once_at_the_press_and_tells_the_parent_which_button) {
  QTest::mousePress(m_button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
  ASSERT_EQ(Taps(), 1u);  // sent, not posted: there before the release
  EXPECT_EQ(m_dialog.Of(korvel::kTapMessage)[0].wParam, ui::HandleParam(m_button));
  EXPECT_EQ(m_dialog.Of(korvel::kTapMessage)[0].lParam, 0);
  QTest::qWait(30);  // keeping the button down sends nothing more
  QTest::mouseRelease(m_button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
  EXPECT_EQ(Taps(), 1u);
  EXPECT_TRUE(m_button->hasFocus());
}

TEST_F(FastTapButtonTest, pictures_alternate_between_images_0_and_1_starting_with_0) {
  EXPECT_TRUE(Shows(korvel::res::kBmpTapGlow));  // image 3 after ResetTaps(3)
  const int expected[] = {korvel::res::kBmpTapA, korvel::res::kBmpTapB, korvel::res::kBmpTapA,
                          korvel::res::kBmpTapB};
  for (int id : expected) {
    QTest::mouseClick(m_button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
    EXPECT_TRUE(Shows(id));
  }
  EXPECT_EQ(Taps(), 4u);
  EXPECT_EQ(m_button->TapCount(), 4);

  // After a reset the next tap shows image 0 again.
  m_button->ResetTaps(2);
  QTest::mouseClick(m_button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
  EXPECT_EQ(m_button->CurrentImage(), 0);
}

TEST_F(FastTapButtonTest, a_held_key_taps_once_per_key_down_including_repeats) {
  m_button->setFocus();
  Key(false);
  Key(true);
  Key(true);
  Key(true);
  KeyUp();
  EXPECT_EQ(Taps(), 4u);
  EXPECT_EQ(m_button->CurrentImage(), 1);
}

TEST_F(FastTapButtonTest, a_double_click_is_two_taps_and_a_programmatic_click_is_one) {
  // Through the window, as the platform delivers it: press, release, the
  // second press as a double click, release.
  QTest::mouseDClick(m_dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 50));
  EXPECT_EQ(Taps(), 2u);
  m_button->click();
  EXPECT_EQ(Taps(), 3u);
}

TEST_F(FastTapButtonTest, entering_an_untapped_button_flashes_image_3_then_2_and_stops) {
  m_button->ResetTaps(2);
  QTest::mouseMove(m_button, QPoint(50, 30));
  ASSERT_TRUE(m_button->IsFlashing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_button->CurrentImage() == 3; }, 1000));
  EXPECT_TRUE(Shows(korvel::res::kBmpTapGlow));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_button->IsFlashing(); }, 1000));
  EXPECT_EQ(m_button->CurrentImage(), 2);
  EXPECT_TRUE(Shows(korvel::res::kBmpTapIdle));
  EXPECT_EQ(Taps(), 0u);
}

TEST_F(FastTapButtonTest, once_tapped_entering_the_button_no_longer_flashes) {
  QTest::mouseClick(m_button, Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
  QTest::mouseMove(&m_dialog, QPoint(250, 150));  // leave
  QTest::mouseMove(m_button, QPoint(50, 30));     // and enter again
  EXPECT_FALSE(m_button->IsFlashing());
  EXPECT_EQ(m_button->CurrentImage(), 0);
}

}  // namespace
