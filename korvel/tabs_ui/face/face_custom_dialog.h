#pragma once
// CFaceCustomDialog: the face editor ("表情カスタム"). The user picks an eye, an
// eyebrow and a mouth expression in three side-scrolling strips and watches
// them on a small live face (window slot 1, drawn from the dialog's idle
// timer), then saves the face as a new face file or over a listed one,
// deletes listed files, or loads a listed file into the preview. Every save
// and delete reads the faces again and re-links the face rows (the file
// actions). While the dialog lives the engine is the editor's
// (FaceEditorSession); its destruction gives it back as it was.
#include <QDialog>
#include <QPixmap>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvel/tabs/face/face_editor_session.h"
#include "korvel/tabs/face/face_file_actions.h"

class CCusCtrlSideScrollThumbail;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace ui {
class FrameView;
}

namespace korvel::tabs_ui {

struct FaceEditorLinks {
  // The catalogue, the rows and the face page the saves and deletes update.
  tabs::FaceFilePorts files;
  // Renders one frame of every active window slot (the timeline view's
  // frame step); unset: the preview stands still.
  std::function<void()> renderFrame;
};

class CFaceCustomDialog : public QDialog {
  Q_OBJECT

 public:
  CFaceCustomDialog(FaceEditorLinks links, QWidget* parent = nullptr);
  ~CFaceCustomDialog() override;

  int DoModal() { return exec(); }

  // [SECTION] the commands
  void OnNewSave();        // "追加登録"
  void OnOverwriteSave();  // "上書き保存": the selected file with the lowest index
  void OnDelete();         // "削除": every selected file
  void OnApplyToPreview(); // "プレビューに反映": the selected file with the lowest index
  // A click in strip 0 (eye), 1 (eyebrow) or 2 (mouth).
  void OnPartSelected(int strip);
  // One preview frame.
  void OnKickIdle();
  // The face files of the face folder, in name order.
  void RefreshFileList();
  // Strip 0..2 shows the pictures of its part list's n records; n = 0 takes
  // the pictures of all three strips away.
  void SetPartThumbnails(int strip, int n);

  // [SECTION] what tests read
  CCusCtrlSideScrollThumbail* Strip(int part) const { return m_strips[static_cast<std::size_t>(part)]; }
  QListWidget* FileList() const { return m_files; }
  ui::FrameView* PreviewView() const { return m_preview; }
  QLabel* FolderLabel() const { return m_folder; }
  const tabs::FaceEditorSession& Session() const { return *m_session; }
  const std::string& CurrentPathCp932() const { return m_pathCp932; }

 protected:
  bool event(QEvent* event) override;

 private:
  // The three strips in their group boxes, with their pictures.
  void CreateStrips();
  // A picture per record of the strip's part list, in list order.
  void BuildPartBitmaps(int strip);
  void FreePartBitmaps();
  // Writes the current face to m_pathCp932 and follows up (file actions).
  void SaveFaceFile();
  // The selected rows, lowest first.
  std::vector<int> SelectedRows() const;
  std::string FileNameAt(int row) const;  // UTF-8

  FaceEditorLinks m_links;
  std::unique_ptr<tabs::FaceEditorSession> m_session;
  tabs::FacePartLists m_lists{};
  std::array<CCusCtrlSideScrollThumbail*, 3> m_strips{};
  std::array<std::vector<QPixmap>, 3> m_partBitmaps;
  ui::FrameView* m_preview = nullptr;
  QListWidget* m_files = nullptr;
  QLabel* m_folder = nullptr;
  QTimer* m_idle = nullptr;
  std::string m_pathCp932;
  std::string m_nameUtf8;
};

}  // namespace korvel::tabs_ui
