#pragma once
// CCameraCustomDialog ("カスタムカメラ"): the modal dialog in which the user
// designs custom cameras. It edits one two-segment camera move in checked
// fields, lists the custom-camera files and registers, overwrites, loads and
// deletes them, shows the project's scene at the timeline's position through
// its own camera (flown with the mouse and keys once the picture is clicked),
// plays the designed move, and shifts and turns the characters in its preview
// only. The logic is korvel::tabs' editor model and session; this is its window.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "korvel/tabs/camera/camera_editor_session.h"
#include "korvel/tabs/camera/custom_camera_editor_model.h"
#include "korvel/tabs/camera/custom_camera_files.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace korvel::tabs_ui {

class CameraPreviewPicture;
class CUpDownControl;

class CCameraCustomDialog : public QDialog {
  Q_OBJECT

 public:
  // scene must outlive the dialog; fps is the project's frame rate.
  CCameraCustomDialog(tabs::CameraEditorScene& scene, const tabs::CustomCameraFilePorts& files, int fps,
                      QWidget* parent = nullptr);
  ~CCameraCustomDialog() override;

  int DoModal() { return exec(); }

  // [SECTION] commands (the buttons call them; tests may too)
  void OnApplyToPreview();
  void OnNewSave();
  void OnOverwriteSave();
  void OnDelete();
  void OnTakePosition(int point);
  void OnTimeUnit(int unit);
  void OnPlay();
  void OnStop();
  void OnUpdatePreview();
  void OnRestoreCamera();
  void OnResetCamera();
  // One idle step of the modal loop.
  void OnKickIdle();
  void RefreshFileList();

  // The pieces tests look at.
  tabs::CustomCameraEditorModel& Model() { return m_model; }
  tabs::CameraEditorSession& Session() { return m_session; }
  QLineEdit* Field(int field) const { return m_edits[static_cast<std::size_t>(field)]; }
  QListWidget* FileList() const { return m_list; }
  CameraPreviewPicture* Picture() const { return m_picture; }
  QPushButton* PlayButton() const { return m_play; }
  QComboBox* Choice(int which) const { return m_choices[static_cast<std::size_t>(which)]; }
  const std::vector<std::string>& FileNames() const { return m_names; }

 public slots:
  // Enter does not close the dialog.
  void accept() override {}
  void done(int result) override;

 private:
  void BuildControls();
  QLineEdit* AddField(int field, int x, int y, int spinMin, int spinMax);
  QPushButton* AddButton(int id, const char* caption, int x, int y, int w);
  void OnField(int field, bool leaving);
  void WriteFields();
  void UpdateSlider(int position);
  void ShowTime(int frame);
  void StopPreviewPlayback();
  // One frame of the move into the editor camera and the fields.
  bool StepPreviewPlayback();
  std::vector<std::string> SelectedNames() const;
  void SaveTo(const std::string& pathCp932);

  tabs::CustomCameraEditorModel m_model;
  tabs::CameraEditorSession m_session;
  tabs::CustomCameraFilePorts m_files;
  std::vector<std::string> m_names;  // the list's files (CP932), in table order
  std::array<QLineEdit*, tabs::kCameraEditorFieldCount> m_edits{};
  std::array<QComboBox*, 3> m_choices{};  // path shape, first and second easing
  CameraPreviewPicture* m_picture = nullptr;
  QListWidget* m_list = nullptr;
  QSlider* m_slider = nullptr;
  QLabel* m_unitLabel = nullptr;
  QRadioButton* m_frames = nullptr;
  QRadioButton* m_seconds = nullptr;
  QPushButton* m_play = nullptr;
  QPushButton* m_restore = nullptr;
  QCheckBox* m_repeat = nullptr;
  QTimer* m_idle = nullptr;
  bool m_ready = false;
  bool m_writing = false;
};

}  // namespace korvel::tabs_ui
