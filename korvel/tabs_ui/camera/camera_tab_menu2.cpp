/*
 * Puts up a bar with one button that runs the custom-camera editor and then lays out the custom
 * category again on the camera page, which the bar refers to but does not own.
 */
#include "korvel/tabs_ui/camera/camera_tab_menu2.h"

#include <QPushButton>

#include "korvel/tabs/shared/custom_camera_run.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/camera/camera_tab.h"
#include "platform/ui/colorref.h"

namespace korvel::tabs_ui {

CCameraTabMenu2::CCameraTabMenu2(const tabs::PageServices& services, CCameraTab& page, QWidget* parent)
    : QWidget(parent), m_services(services), m_page(page) {
  setObjectName(QStringLiteral("CameraTabMenu2"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(0xC0C0C0));
  setPalette(p);
  m_button = new QPushButton(QString::fromUtf8("カスタムカメラ"), this);
  m_button->setObjectName(QStringLiteral("CustomCameraButton"));
  m_button->setGeometry(8, 8, 120, 26);
  connect(m_button, &QPushButton::clicked, this, &CCameraTabMenu2::OnCustomCamera);
}

void CCameraTabMenu2::OnCustomCamera() {
  tabs::RefreshIfPlaying(m_services);
  m_page.ClearSelection();
  tabs::RunCustomCameraEditor(m_services.windows, m_editor);
  // This must come after the editor has returned: ShowCategory reads the number of loaded custom
  // cameras once, when it is called.
  m_page.ShowCategory(tabs::kCustomCameraCategory);
}

}  // namespace korvel::tabs_ui
