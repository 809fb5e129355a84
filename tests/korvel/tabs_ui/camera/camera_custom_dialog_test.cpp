// The custom-camera editor on screen: a camera designed in its fields is saved
// under a name from the save-name dialog, its item on the camera row follows
// the camera's new number when another name sorts before it, loading a file
// puts it back into the fields, and deleting the file leaves the item without
// its camera. Enter does not close the editor; closing gives the scene back.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <array>
#include <optional>

#include "korvel/tabs/camera/custom_camera_files.h"
#include "korvel/tabs_ui/camera/camera_custom_dialog.h"
#include "korvel/tabs_ui/camera/camera_preview_picture.h"
#include "korvel/tabs_ui/shared/face_save_dialog.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "platform/ui/message_event.h"
#include "tests/korvel/tabs/camera/fake_camera_editor_scene.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

using timeline::item_flags::kContentMissing;

// The project as the rows see it: the catalogue the camera items take their
// file names from.
struct CatalogHost : timeline::RowHost {
  const ContentCatalog* Catalog() const override { return catalog; }
  const ContentCatalog* catalog = nullptr;
};

// Answers the save-name dialog that the editor opens with a name.
void AnswerSaveName(const QString& name) {
  QTimer::singleShot(0, [name] {
    auto* names = qobject_cast<CCusCtrlFaceSaveDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->windowTitle(), QString::fromUtf8("カメラカスタムセ－ブ"));
    names->NameField()->setText(name);
    QTest::mouseClick(names->findChild<QPushButton*>(QStringLiteral("SaveNameOk")), Qt::LeftButton);
  });
}

// Clicks into the field, types over its text and leaves it with Tab.
void Type(QLineEdit* field, const QString& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Tab);
}

// The editor's surroundings: a catalogue whose custom cameras the editor's
// files fill, a camera row, the preview scene and the message boxes.
struct CameraCustomDialogTest : ::testing::Test {
  CameraCustomDialogTest() {
    project.catalog = &catalog;
    files.catalog = &catalog;
    files.panels = &model;
  }
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  ContentCatalog catalog;
  CatalogHost project;
  timeline::TimeBase time;
  timeline::TimelineModel model{time, project, {}};
  tabs::FakeScene scene;
  tabs::CustomCameraFilePorts files;
};

TEST_F(CameraCustomDialogTest, SavesLoadsAndDeletesCamerasAndTheCameraRowFollows) {
  model.Camera().AddLines(1);
  {
    CCameraCustomDialog dialog(scene, files, 30);
    dialog.show();
    EXPECT_TRUE(scene.locked);
    EXPECT_FALSE(scene.mainActive);
    // Typed fields are checked: a start x of 15 tenths, a middle time of 30 frames.
    Type(dialog.Field(tabs::PointField(0, 0, 0)), QStringLiteral("15"));
    Type(dialog.Field(tabs::kMiddleTimeField), QStringLiteral("30x"));
    EXPECT_EQ(dialog.Field(tabs::kMiddleTimeField)->text(), QStringLiteral("30"));
    Type(dialog.Field(tabs::PointField(2, 1, 1)), QStringLiteral("99999"));
    EXPECT_EQ(dialog.Field(tabs::PointField(2, 1, 1))->text(), QStringLiteral("10000"));
    // The choices are lists only: nothing can be typed into them.
    EXPECT_FALSE(dialog.Choice(0)->isEditable());
    dialog.Choice(1)->setCurrentIndex(3);

    AnswerSaveName(QStringLiteral("pan"));
    dialog.OnNewSave();
    ASSERT_EQ(dialog.FileList()->count(), 1);
    EXPECT_EQ(dialog.FileList()->item(0)->text(), QStringLiteral("pan.ccf"));
    ASSERT_EQ(catalog.customCameras.cameras.size(), 1u);
    EXPECT_DOUBLE_EQ(catalog.customCameras.cameras[0].file.startEye[0], 1.5);
    EXPECT_EQ(catalog.customCameras.cameras[0].file.middleTime, 120);
    EXPECT_EQ(catalog.customCameras.cameras[0].file.ease1, 3);

    // The camera dropped on the camera row keeps its file name.
    timeline::DragItem* item = model.Camera().GetLine(0)->CreateItemForContent(timeline::kKindCamera, 10000, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Name, "pan.ccf");

    // A camera whose name sorts first takes 10000; the dropped item follows pan.
    AnswerSaveName(QStringLiteral("a"));
    dialog.OnNewSave();
    ASSERT_EQ(dialog.FileList()->count(), 2);
    EXPECT_EQ(item->m_ContentId, 10001);

    // Loading pan back into the fields after they changed.
    Type(dialog.Field(tabs::PointField(0, 0, 0)), QStringLiteral("-40"));
    dialog.FileList()->item(1)->setSelected(true);
    dialog.OnApplyToPreview();
    EXPECT_EQ(dialog.Field(tabs::PointField(0, 0, 0))->text(), QStringLiteral("15"));
    EXPECT_EQ(dialog.Choice(1)->currentIndex(), 3);

    // Enter in a field leaves the dialog open.
    QTest::keyClick(dialog.Field(tabs::kFovField), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());

    // Deleting pan: asked first, and its item loses its camera.
    boxes.Answer(os::IDYES);
    dialog.OnDelete();
    EXPECT_EQ(boxes.Last().TextUtf8(), "[ pan.ccf ] を削除しますか？");
    ASSERT_EQ(dialog.FileList()->count(), 1);
    EXPECT_EQ(dialog.FileList()->item(0)->text(), QStringLiteral("a.ccf"));
    EXPECT_TRUE(item->m_Flags & kContentMissing);
    dialog.reject();
  }
  EXPECT_FALSE(scene.locked);
  EXPECT_TRUE(scene.mainActive);
  EXPECT_EQ(scene.view[0], 0);
}

// 45 frames typed at 30 frames per second: 秒 shows 1, the saved camera lasts
// that second, and フレーム shows its 30 frames.
TEST_F(CameraCustomDialogTest, TheSavedTimeIsTheOneTheFieldShowsInItsUnit) {
  CCameraCustomDialog dialog(scene, files, 30);
  dialog.show();
  QRadioButton* frames = nullptr;
  QRadioButton* seconds = nullptr;
  for (QRadioButton* b : dialog.findChildren<QRadioButton*>()) {
    if (ui::ControlIdOf(b) == 1161) frames = b;
    if (ui::ControlIdOf(b) == 1165) seconds = b;
  }
  ASSERT_NE(frames, nullptr);
  ASSERT_NE(seconds, nullptr);
  Type(dialog.Field(tabs::kMiddleTimeField), QStringLiteral("45"));
  QTest::mouseClick(seconds, Qt::LeftButton);
  EXPECT_EQ(dialog.Field(tabs::kMiddleTimeField)->text(), QStringLiteral("1"));
  AnswerSaveName(QStringLiteral("short"));
  dialog.OnNewSave();
  ASSERT_EQ(catalog.customCameras.cameras.size(), 1u);
  EXPECT_EQ(catalog.customCameras.cameras[0].file.middleTime, 120) << "one second, as shown";
  QTest::mouseClick(frames, Qt::LeftButton);
  EXPECT_EQ(dialog.Field(tabs::kMiddleTimeField)->text(), QStringLiteral("30"));
  dialog.reject();
}

QPushButton* ButtonOf(CCameraCustomDialog& dialog, int id) {
  auto* b = dialog.findChild<QPushButton*>(QStringLiteral("CameraCustom%1").arg(id));
  EXPECT_NE(b, nullptr) << id;
  return b;
}

// A click on the file list's row, as a user picks the file.
void ClickRow(CCameraCustomDialog& dialog, int row) {
  QListWidget* list = dialog.FileList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The entry picked in the list's popup, as a user picks it.
void PickEntry(QComboBox* list, int entry) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(entry, 0)).center());
}

// Every point, time and field-of-view field typed and every choice picked in
// its list: 追加登録 writes a camera that has each of them. Then, on the file
// clicked in the list: 上書き保存 writes the changed field into it after its
// question, プレビューに反映 puts the file back into the fields, 削除 removes it
// after its question; 閉じる closes the editor and gives the scene back.
TEST_F(CameraCustomDialogTest, EachFieldAndChoiceIsTheSavedCamerasAndTheFileButtonsActOnTheClickedFile) {
  std::optional<CCameraCustomDialog> dialog;
  dialog.emplace(scene, files, 30);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&*dialog));
  CustomCameraFile expected{};
  for (int p = 0; p < 3; ++p)
    for (int q = 0; q < 2; ++q)
      for (int a = 0; a < 3; ++a) {
        const int field = tabs::PointField(p, q, a);
        const int tenths = (field + 1) * 10 + 5 * (q == 0 ? 1 : -1);
        Type(dialog->Field(field), QString::number(tenths));
        double* points[2][3] = {{expected.startEye, expected.middleEye, expected.endEye},
                                {expected.startTarget, expected.middleTarget, expected.endTarget}};
        points[q][p][a] = tenths / 10.0;
      }
  Type(dialog->Field(tabs::kMiddleTimeField), QStringLiteral("45"));
  expected.middleTime = 45 * 4;  // ticks at 30 fps
  Type(dialog->Field(tabs::kEndTimeField), QStringLiteral("20"));
  expected.endTime = 20 * 4;
  Type(dialog->Field(tabs::kFovField), QStringLiteral("40"));
  expected.fieldOfView = 40;
  PickEntry(dialog->Choice(0), 1);  // 曲線
  expected.pathKind = 1;
  PickEntry(dialog->Choice(1), 2);  // 初速遅い
  expected.ease1 = 2;
  PickEntry(dialog->Choice(2), 4);  // 中間遅い
  expected.ease2 = 4;

  AnswerSaveName(QStringLiteral("tour"));
  QTest::mouseClick(ButtonOf(*dialog, 1350), Qt::LeftButton);
  ASSERT_EQ(dialog->FileList()->count(), 1);
  CustomCameraFile saved{};
  ASSERT_TRUE(tabs::ReadCustomCameraFile(tabs::CustomCameraPath(dialog->FileNames()[0]), &saved));
  EXPECT_EQ(EncodeCustomCameraFile(saved), EncodeCustomCameraFile(expected));

  Type(dialog->Field(tabs::PointField(0, 0, 0)), QStringLiteral("400"));
  ClickRow(*dialog, 0);
  boxes.Answer(os::IDYES);
  QTest::mouseClick(ButtonOf(*dialog, 1059), Qt::LeftButton);
  EXPECT_EQ(boxes.Last().TextUtf8(), "[ tour.ccf ] へ上書きしますか？");
  ASSERT_TRUE(tabs::ReadCustomCameraFile(tabs::CustomCameraPath(dialog->FileNames()[0]), &saved));
  EXPECT_DOUBLE_EQ(saved.startEye[0], 40.0);

  Type(dialog->Field(tabs::PointField(0, 0, 0)), QStringLiteral("77"));
  PickEntry(dialog->Choice(0), 0);
  ClickRow(*dialog, 0);
  QTest::mouseClick(ButtonOf(*dialog, 1306), Qt::LeftButton);
  EXPECT_EQ(dialog->Field(tabs::PointField(0, 0, 0))->text(), QStringLiteral("400"));
  EXPECT_EQ(dialog->Choice(0)->currentIndex(), 1);

  ClickRow(*dialog, 0);
  boxes.Answer(os::IDYES);
  QTest::mouseClick(ButtonOf(*dialog, 1060), Qt::LeftButton);
  EXPECT_EQ(boxes.Last().TextUtf8(), "[ tour.ccf ] を削除しますか？");
  EXPECT_EQ(dialog->FileList()->count(), 0);
  EXPECT_TRUE(catalog.customCameras.cameras.empty());

  QTest::mouseClick(ButtonOf(*dialog, 2), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  dialog.reset();
  EXPECT_FALSE(scene.locked);
}

// The preview's controls pressed on a designed move: プレビュー位置取得 takes
// the editor's camera into its point's fields, 原点に戻る moves the camera
// home, プレビュー再生 plays the move to its end (the preview's camera at the
// end point), 再生前の座標 puts the camera back where the play began, 停止
// shows the start, 更新 shows the move at the typed time, End on the slider
// shows the move's last frame, リピートする plays it round again; the
// character fields move the shown characters in the preview and the row of
// a character not shown is greyed.
TEST_F(CameraCustomDialogTest, ThePreviewButtonsMoveThePreviewsCameraAndTheCharacterFieldsTheCharacters) {
  CCameraCustomDialog dialog(scene, files, 30);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  const auto eyeX = [this] { return scene.eye[0]; };
  const auto shows = [&dialog](int field) { return dialog.Field(field)->text().toStdString(); };

  // The scene's camera (eye 1, 2, 3; look-at 4, 5, 6) taken into each point.
  const int takeButtons[3] = {1402, 1065, 1066};
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    QTest::mouseClick(ButtonOf(dialog, takeButtons[p]), Qt::LeftButton);
    for (int q = 0; q < 2; ++q)
      for (int a = 0; a < 3; ++a) EXPECT_EQ(shows(tabs::PointField(p, q, a)), std::to_string((q * 3 + a + 1) * 10));
  }
  QTest::mouseClick(ButtonOf(dialog, 1067), Qt::LeftButton);  // 原点に戻る
  const double home[3] = {scene.eye[0], scene.eye[1], scene.eye[2]};
  EXPECT_FALSE(home[0] == 1 && home[1] == 2 && home[2] == 3) << "the camera went home";

  // A move along x: 0 to 10 to 20 units in 3 + 3 frames.
  Type(dialog.Field(tabs::PointField(0, 0, 0)), QStringLiteral("0"));
  Type(dialog.Field(tabs::PointField(1, 0, 0)), QStringLiteral("100"));
  Type(dialog.Field(tabs::PointField(2, 0, 0)), QStringLiteral("200"));
  Type(dialog.Field(tabs::kMiddleTimeField), QStringLiteral("3"));
  Type(dialog.Field(tabs::kEndTimeField), QStringLiteral("3"));
  QPushButton* play = dialog.PlayButton();
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_EQ(play->text(), QString::fromUtf8("一時停止"));
  EXPECT_TRUE(QTest::qWaitFor([play] { return play->text() == QString::fromUtf8("プレビュー再生"); }, 5000));
  EXPECT_DOUBLE_EQ(eyeX(), 20.0) << "the move ended at its end point";
  EXPECT_EQ(shows(tabs::kTimePositionField), "6");
  QPushButton* restore = ButtonOf(dialog, 1453);
  ASSERT_TRUE(restore->isEnabled());
  QTest::mouseClick(restore, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(eyeX(), home[0]) << "back where the play began";
  QTest::mouseClick(ButtonOf(dialog, 1452), Qt::LeftButton);  // 停止
  EXPECT_EQ(shows(tabs::kTimePositionField), "0");
  EXPECT_DOUBLE_EQ(eyeX(), 0.0);
  Type(dialog.Field(tabs::kTimePositionField), QStringLiteral("3"));
  QTest::mouseClick(ButtonOf(dialog, 1406), Qt::LeftButton);  // 更新
  EXPECT_DOUBLE_EQ(eyeX(), 10.0) << "the middle point at frame 3";
  auto* slider = dialog.findChild<QSlider*>(QStringLiteral("CameraCustom1156"));
  ASSERT_NE(slider, nullptr);
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_End);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows(tabs::kTimePositionField) == "6"; }, 2000))
      << shows(tabs::kTimePositionField) << " slider " << slider->value() << " of " << slider->maximum();

  // Round again with リピートする: the time comes back below the end.
  QTest::mouseClick(dialog.findChild<QCheckBox*>(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(ButtonOf(dialog, 1452), Qt::LeftButton);
  QTest::mouseClick(play, Qt::LeftButton);
  int highest = 0;
  const bool wrapped = QTest::qWaitFor(
      [&] {
        const int t = std::stoi(shows(tabs::kTimePositionField));
        if (t < highest && highest >= 5) return true;
        highest = std::max(highest, t);
        return false;
      },
      5000);
  EXPECT_TRUE(wrapped) << "highest " << highest;
  EXPECT_EQ(play->text(), QString::fromUtf8("一時停止"));
  QTest::mouseClick(play, Qt::LeftButton);  // a pause
  EXPECT_EQ(play->text(), QString::fromUtf8("プレビュー再生"));

  // Characters 1 and 3 are shown, character 2 is not. A typed place is the
  // character's new place in the preview (its base 1.25, 0, 2 with the offset
  // 0.5, 0, 0 it had), a typed direction its turn.
  Type(dialog.Field(tabs::CharacterField(0, 0)), QStringLiteral("20"));
  EXPECT_FLOAT_EQ(scene.place[0][0], 1.25f);
  Type(dialog.Field(tabs::CharacterField(0, tabs::kDirectionColumn)), QStringLiteral("30"));
  EXPECT_FLOAT_EQ(scene.turn[0][1], 30.0f);
  Type(dialog.Field(tabs::CharacterField(2, 2)), QStringLiteral("5"));
  EXPECT_FLOAT_EQ(scene.place[2][2], -0.5f) << "base 0 with the offset -1 it had";
  for (int column = 0; column < 4; ++column) EXPECT_FALSE(dialog.Field(tabs::CharacterField(1, column))->isEnabled());
  dialog.reject();
}

// A click gives the picture the focus; a drag across it then turns the
// preview's camera, a notch of the wheel moves it one unit in depth, and the
// space bar takes it home as 原点に戻る does.
TEST_F(CameraCustomDialogTest, ADragOnThePictureMovesThePreviewsCamera) {
  CCameraCustomDialog dialog(scene, files, 30);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QWidget* picture = dialog.Picture();
  const QPoint middle = picture->rect().center();
  QTest::mouseClick(picture, Qt::LeftButton, {}, middle);
  ASSERT_TRUE(QTest::qWaitFor([picture] { return picture->hasFocus(); }));
  const std::array<double, 6> before = {scene.eye[0], scene.eye[1], scene.eye[2],
                                        scene.target[0], scene.target[1], scene.target[2]};
  const auto camera = [this] {
    return std::array<double, 6>{scene.eye[0], scene.eye[1], scene.eye[2], scene.target[0], scene.target[1], scene.target[2]};
  };
  // Each move after the editor's next idle step, as a hand's drag spreads
  // over many of them.
  const auto nextIdleStep = [this] {
    const int rendered = scene.rendered;
    return QTest::qWaitFor([&] { return scene.rendered > rendered; });
  };
  QTest::mousePress(picture, Qt::LeftButton, {}, middle);
  ASSERT_TRUE(nextIdleStep());
  for (int step = 1; step <= 8 && camera() == before; ++step) {
    QTest::mouseMove(picture, middle + QPoint(10 * step, 0));
    ASSERT_TRUE(nextIdleStep());
  }
  EXPECT_NE(camera(), before) << "the camera moved";
  QTest::mouseRelease(picture, Qt::LeftButton, {}, middle + QPoint(80, 0));
  ASSERT_TRUE(nextIdleStep());

  // A notch of the wheel: the camera one unit along its depth.
  const double eyeZ = scene.eye[2];
  QWheelEvent notch(QPointF(middle), QPointF(picture->mapToGlobal(middle)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(picture, &notch);
  ASSERT_TRUE(nextIdleStep());
  EXPECT_DOUBLE_EQ(scene.eye[2], eyeZ + 1.0);
  // The space bar held: the camera goes home.
  QTest::keyPress(picture, Qt::Key_Space);
  ASSERT_TRUE(nextIdleStep());
  QTest::keyRelease(picture, Qt::Key_Space);
  QTest::mouseClick(ButtonOf(dialog, 1402), Qt::LeftButton);  // the camera taken into the start point
  const std::string homeX = dialog.Field(tabs::PointField(0, 0, 0))->text().toStdString();
  QTest::mouseClick(ButtonOf(dialog, 1067), Qt::LeftButton);  // 原点に戻る, for comparison
  QTest::mouseClick(ButtonOf(dialog, 1402), Qt::LeftButton);
  EXPECT_EQ(dialog.Field(tabs::PointField(0, 0, 0))->text().toStdString(), homeX) << "space took it home";
  dialog.reject();
}

}  // namespace
}  // namespace korvel::tabs_ui
