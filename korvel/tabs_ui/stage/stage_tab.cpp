/*
 * Lets the user look through the catalogue's stages and change the project's stage, its background
 * colour and its weather preset. A press on the strip only moves the selection and shows that row;
 * the stage is applied when the apply button hands the selected cell to the StagePage. That page
 * works on a StageEnvironment and calls back through the ports made in the constructor for the
 * question, the repaints and the combo. BuildStageList fills the pictures that the strip borrows
 * from here.
 */
#include "korvel/tabs_ui/stage/stage_tab.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <cstring>

#include "korvel/controls/color_button.h"
#include "korvel/controls/group_box.h"
#include "korvel/controls/painter_canvas.h"
#include "korvel/image/dib.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/tabs_ui/shared/page_buttons.h"
#include "korvel/tabs_ui/stage/stage_select_strip.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/colorref.h"

namespace korvel::tabs_ui {

namespace {

constexpr int kApplyButtonId = 1078;
constexpr int kColorButtonId = 1116;
constexpr ui::COLORREF kPageGrey = 0xC0C0C0;

// An engine that takes nothing, for a page without one (tests of other pages).
class NoStageEngine final : public tabs::StageEnginePort {
 public:
  void SetDirectionalLight(int, const d3dx::Vector3&) override {}
  void SetShadowParams(const tabs::StageShadowParams&) override {}
  void StartWeather(int) override {}
  void BeginWeatherChange(int) override {}
  void SetParticleCount(int) override {}
  void SetBlendRatio(float) override {}
  void SetSpawnAllNext(int) override {}
  void FinishWeatherChange(int) override {}
  void MarkWeatherReady() override {}
  void SetWeatherEnabled(int) override {}
  void SetWeatherLighting(int) override {}
  void BlendWeatherLighting(int, int, float) override {}
};

// The text goes to the box as CP932 while this source holds UTF-8. An answer other than Yes
// refuses the change.
bool AskStageChange() {
  const std::string text = os::Utf8ToCp932("エフェクトとカメラの動作が変わる可能性がありますがよろしいですか？");
  return os::ShowMessageBox(text, os::Utf8ToCp932(shell::kAppTitleUtf8), os::MB_YESNO | os::MB_ICONQUESTION) ==
         os::IDYES;
}

// Cancelling gives an invalid QColor; *color is then left as it was. Red 255, green 128, blue 0
// pack to 0x0080FF.
bool ChooseColor(uint32_t* color) {
  const QColor chosen = QColorDialog::getColor(ui::ToQColor(*color));
  if (!chosen.isValid()) return false;
  // COLORREF keeps red in the low byte.
  *color = static_cast<uint32_t>(chosen.red()) | (static_cast<uint32_t>(chosen.green()) << 8) |
           (static_cast<uint32_t>(chosen.blue()) << 16);
  return true;
}

// A stage picture: the row's thumbnail drawn at its own size into 364 x 252.
QPixmap StagePictureOf(const StageRecord& row) {
  QImage image(tabs::kStagePictureWidth, tabs::kStagePictureHeight, QImage::Format_RGB32);
  // A new QImage has undefined pixels; the black also stands where no thumbnail is named or none
  // loads.
  image.fill(Qt::black);
  // The field has a fixed size and strnlen stops at its end, so a name that fills it without a
  // terminator is not read past it.
  const std::string file(row.thumbnail, strnlen(row.thumbnail, sizeof row.thumbnail));
  // The painter ends with this block, before the image is converted.
  if (!file.empty()) {
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    CDIB dib;
    if (dib.Load(file.c_str())) dib.Draw(&canvas, 0, 0, false);
  }
  return QPixmap::fromImage(image);
}

}  // namespace

CStageTab::CStageTab(const tabs::PageServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
  setObjectName(QStringLiteral("StageTab"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(kPageGrey));
  setPalette(p);

  tabs::StageEnginePort* engine = services.stageEngine;
  if (!engine) {
    // The environment takes the engine by reference, so the substitute is a member declared before
    // it and is destroyed after it.
    m_ownEngine = std::make_unique<NoStageEngine>();
    engine = m_ownEngine.get();
  }
  m_environment = std::make_unique<tabs::StageEnvironment>(*engine, services.catalog, services.editData);
  tabs::StagePagePorts ports;
  ports.confirmStageChange = AskStageChange;
  // The ports look up m_presets when they are called, so showPreset must not run before the combo
  // is made below. The blocker keeps the shown index from signalling a change.
  ports.showPreset = [this](int preset) {
    const QSignalBlocker quiet(m_presets);
    m_presets->setCurrentIndex(preset);
  };
  ports.repaintRows = [this] {
    if (m_services.windows) m_services.windows->UpdateTimelineGui();
  };
  ports.rebuildStageTracks = [this] {
    if (m_services.windows) m_services.windows->BuildPlayTracks();
  };
  ports.rebuildScene = [this] {
    if (m_services.windows) m_services.windows->RefreshCurrentPositionKeepFocus();
  };
  m_page = std::make_unique<tabs::StagePage>(*m_environment, std::move(ports));
  m_page->SetCatalog(services.catalog);
  m_page->SetProject(services.editData);

  m_caption = new QLabel(QString::fromUtf8("選択ステージ"), this);
  m_text = new QLabel(QString::fromUtf8("ステージ1"), this);
  m_text->setObjectName(QStringLiteral("StageText"));
  m_text->setAutoFillBackground(true);
  m_text->setFrameStyle(QFrame::Box | QFrame::Plain);
  m_text->setLineWidth(1);
  QPalette white = m_text->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  m_text->setPalette(white);
  m_text->setFocusPolicy(Qt::ClickFocus);
  m_picture = new QLabel(this);
  m_picture->setObjectName(QStringLiteral("StagePicture"));
  m_picture->setScaledContents(true);
  m_stripFrame = new CCusCtrlGroupBox(QString(), this);
  m_strip = new CStageSelectDialog(this);
  m_weatherFrame = new CCusCtrlGroupBox(QString::fromUtf8("天候"), this);
  m_presets = new QComboBox(this);
  m_presets->setObjectName(QStringLiteral("StagePresets"));
  for (const char* text : tabs::kStagePresetTexts) m_presets->addItem(QString::fromUtf8(text));
  m_presets->setCurrentIndex(0);
  m_color = MakePageButton("背景色変更", kColorButtonId, this);
  m_apply = MakePageButton("適用", kApplyButtonId, this);

  connect(m_strip, &CStageSelectDialog::Pressed, this, &CStageTab::OnStageCellClicked);
  connect(m_apply, &QAbstractButton::clicked, this, &CStageTab::OnApplyStage);
  connect(m_color, &QAbstractButton::clicked, this, &CStageTab::OnChangeBackColor);
  // activated comes from the user's choice only, so setCurrentIndex here and in showPreset does
  // not run OnPresetChanged.
  connect(m_presets, &QComboBox::activated, this, &CStageTab::OnPresetChanged);
  connect(m_presets, &QComboBox::highlighted, this, [this] { tabs::RefreshIfPlaying(m_services); });
  LayOut();
}

CStageTab::~CStageTab() = default;

void CStageTab::LayOut() {
  // The picture's right edge at 364 and its bottom at 252, as the page keeps them.
  m_caption->setGeometry(10, 6, 120, 18);
  m_text->setGeometry(10, 24, 354, 20);
  m_picture->setGeometry(10, 50, tabs::kStagePictureWidth - 10, tabs::kStagePictureHeight - 50);
  // The rows below hang on these sums: the strip's frame starts at 252 + 8 = 260, the weather
  // group at 260 + 140 + 8 = 408, and the apply button at 408 + 36 = 444.
  const int stripTop = tabs::kStagePictureHeight + 8;
  const int stripHeight = 140;
  m_stripFrame->setGeometry(6, stripTop, std::max(width() - 12, 100), stripHeight);
  const QRect frame = m_stripFrame->geometry();
  // The strip fills the frame inset by 4 px at the sides, 8 at the top, 4 at the bottom.
  m_strip->setGeometry(frame.adjusted(4, 8, -4, -4));
  const int weatherTop = stripTop + stripHeight + 8;
  m_weatherFrame->setGeometry(6, weatherTop, 220, 56);
  m_presets->setGeometry(16, weatherTop + 20, 200, 26);
  m_color->setGeometry(240, weatherTop + 8, 120, 24);
  m_apply->setGeometry(240, weatherTop + 36, 120, 24);
}

void CStageTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

// The button's state is fetched at each repaint, so a change that affects it shows after an
// update(), as OnApplyStage asks for.
void CStageTab::paintEvent(QPaintEvent* event) {
  // The colour button works on the custom stage only.
  m_color->setEnabled(m_page->IsBackColorEnabled());
  QWidget::paintEvent(event);
}

// The strip holds a pointer to m_pictures, so SetImages has to follow the refill to reset its
// range. A count above the catalogue's rows is cut to them: 40 with 25 rows builds 25. With a
// count of 0 or no catalogue the strip is empty, and the picture and text stay as they were. The
// result is 1 in each case.
int CStageTab::BuildStageList(int count) {
  m_pictures.clear();
  const ContentCatalog* catalog = m_services.catalog;
  if (count > 0 && catalog) {
    count = std::min(count, static_cast<int>(catalog->stages.size()));
    for (int i = 0; i < count; ++i) m_pictures.push_back(StagePictureOf(catalog->stages[static_cast<std::size_t>(i)]));
  }
  m_strip->SetImages(&m_pictures);
  m_selectedCell = 0;
  if (!m_pictures.empty()) ShowStagePicture(0);
  update();
  return 1;
}

void CStageTab::ShowStagePicture(int index) {
  const ContentCatalog* catalog = m_services.catalog;
  if (!catalog || index < 0 || index >= static_cast<int>(catalog->stages.size())) return;
  // Fewer pictures than rows may have been built: with 3 pictures and 5 rows, index 4 changes the
  // text and leaves the picture.
  if (index < static_cast<int>(m_pictures.size())) m_picture->setPixmap(m_pictures[static_cast<std::size_t>(index)]);
  const StageRecord& row = catalog->stages[static_cast<std::size_t>(index)];
  m_text->setText(QString::fromUtf8(os::Cp932ToUtf8(std::string(row.name, strnlen(row.name, sizeof row.name)))));
}

void CStageTab::OnStageCellClicked(QPoint point) {
  tabs::RefreshIfPlaying(m_services);
  const int cell = m_strip->CellAt(point);
  // A press in a gap gives -1 and keeps the last selection.
  if (cell >= 0) {
    m_selectedCell = cell;
    ShowStagePicture(cell);
  }
  m_strip->setFocus();
}

void CStageTab::OnApplyStage() {
  tabs::RefreshIfPlaying(m_services);
  // Without a press since the list was built this is row 0, the one BuildStageList shows.
  m_page->OnApplyStage(m_selectedCell);
  m_text->setFocus();
  update();
}

void CStageTab::OnChangeBackColor() {
  tabs::RefreshIfPlaying(m_services);
  uint32_t color = m_page->ChosenColor();
  // The dialog starts from the page's colour; a cancelled one changes nothing in the page.
  if (ChooseColor(&color)) m_page->OnChangeBackColor(color);
  setFocus();
}

void CStageTab::OnPresetChanged(int preset) {
  tabs::RefreshIfPlaying(m_services);
  m_page->OnPresetChanged(preset);
}

}  // namespace korvel::tabs_ui
