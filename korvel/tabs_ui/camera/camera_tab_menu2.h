#pragma once
// CCameraTabMenu2: the bar below the camera page while its CUSTOM CAMERA
// category shows. Its button "カスタムカメラ" ends the page's live preview,
// runs the custom-camera editor, gives the main preview back and shows the
// custom cameras again, so that cameras saved or deleted in the editor appear
// at once.
#include <QWidget>
#include <functional>

#include "korvel/tabs/shared/page_services.h"

class QPushButton;

namespace korvel::tabs_ui {

class CCameraTab;

class CCameraTabMenu2 : public QWidget {
  Q_OBJECT

 public:
  CCameraTabMenu2(const tabs::PageServices& services, CCameraTab& page, QWidget* parent = nullptr);

  // The editor's modal run (none: the button ends the preview only).
  void SetEditor(std::function<void()> editor) { m_editor = std::move(editor); }
  void OnCustomCamera();
  QPushButton* Button() const { return m_button; }

 private:
  tabs::PageServices m_services;
  CCameraTab& m_page;
  std::function<void()> m_editor;
  QPushButton* m_button = nullptr;
};

}  // namespace korvel::tabs_ui
