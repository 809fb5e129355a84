/*
 * Builds the face editor's window and turns its clicks into calls on the editing session and the
 * face file actions. Strip clicks arrive as window messages and become picks in the session, while
 * an idle timer asks the owner for frames. The file commands take their names from the list's
 * selection, and both kinds of save set a target path and then share one writing step. Paths are
 * held in CP932 while the list and the questions use UTF-8, so names are converted whenever they
 * cross between the two.
 */
#include "korvel/tabs_ui/face/face_custom_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "engine/util/folders.h"
#include "korvel/controls/group_box.h"
#include "korvel/controls/painter_canvas.h"
#include "korvel/controls/thumbnail_strip.h"
#include "korvel/controls/thumbnail_strip_layout.h"
#include "korvel/image/dib.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/tabs/shared/save_name.h"
#include "korvel/tabs_ui/shared/face_save_dialog.h"
#include "platform/gfx/present_target.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "platform/ui/colorref.h"
#include "platform/ui/frame_view.h"
#include "platform/ui/message_event.h"

namespace korvel::tabs_ui {
namespace {

constexpr int kNewSaveId = 1066;
constexpr int kOverwriteId = 1067;
constexpr int kEyeGroupId = 1204;  // eyebrow 1205, mouth 1206
constexpr int kPreviewId = 1208;
constexpr int kDeleteId = 1209;
constexpr int kFileListId = 1211;
constexpr int kApplyId = 1259;
constexpr int kFolderId = 1270;
// The idle renders a frame every 10 ms at most.
constexpr int kIdleMs = 10;
// A part's picture in its strip.
constexpr int kPartPictureWidth = 143;
constexpr int kPartPictureHeight = 85;
// A face file is a record and a small picture; anything far larger is no face file.
constexpr std::size_t kMaxFaceFileBytes = std::size_t{1} << 20;
// All three bytes are equal, so the byte order of a COLORREF makes no difference here.
constexpr ui::COLORREF kDialogGrey = 0xC0C0C0;

// [SECTION] layout (pixels)
constexpr int kMargin = 10;
constexpr int kPreviewWidth = 360, kPreviewHeight = 203;
// Eight more than the strip's view, which leaves exactly kThumbViewWidth between the two insets of
// 4.
constexpr int kGroupWidth = kThumbViewWidth + 8;
constexpr int kGroupHeight = 146;
constexpr int kGroupGap = 6;
constexpr int kTop = 30;
constexpr int kRightColumn = kMargin + kPreviewWidth + 14;
constexpr int kDialogWidth = kRightColumn + kGroupWidth + kMargin;
// 30 + 3 * 146 + 2 * 6 + 44 = 524. The groups end at 480, and the button row takes 490 to 514 with
// 10 free above and below it.
constexpr int kDialogHeight = kTop + 3 * kGroupHeight + 2 * kGroupGap + 44;
constexpr int kButtonHeight = 24;
// The strip's place inside its group box: 4 in from the sides, 16 below the
// top, 122 high.
constexpr int kStripInset = 4, kStripTop = 16, kStripHeight = 122;
// The part groups, top to bottom: eye (目), eyebrow (眉), mouth (口).
const char* const kGroupCaptions[3] = {"目", "眉", "口"};

unsigned Ask(const std::string& textUtf8, const char* captionUtf8, unsigned flags) {
  return os::ShowMessageBoxUtf8(textUtf8, captionUtf8, flags);
}

// A part record's picture at its own size in a white cell (blank when it
// has none or it cannot be read).
QPixmap PartPicture(const FacePartRecord& record) {
  QImage image(kPartPictureWidth, kPartPictureHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The path field is a fixed array, and a path that fills it has no terminator, so the read is
  // bounded by the field's size.
  const std::string path(record.thumbnail, strnlen(record.thumbnail, sizeof record.thumbnail));
  if (!path.empty()) {
    // The inner scope ends the painter before the image is converted below. A picture smaller than
    // the cell leaves white around it, a larger one is cut off.
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    CDIB picture;
    if (picture.Load(path.c_str())) picture.Draw(&canvas, 0, 0, false);
  }
  return QPixmap::fromImage(image);
}

QPushButton* MakeButton(const char* textUtf8, int id, const char* objectName, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(textUtf8), parent);
  button->setObjectName(QString::fromLatin1(objectName));
  ui::SetControlId(button, id);
  // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus would
  // then take Enter away from the close button.
  button->setAutoDefault(false);
  return button;
}

// The folder is in CP932, so a UTF-8 name must be converted before it is appended, or the path
// would mix two encodings.
std::string FaceFolderCp932() { return GetUserDataFolder() + "/" + tabs::SaveNameFolder(tabs::SaveNameKind::kFace); }

}  // namespace

CFaceCustomDialog::CFaceCustomDialog(FaceEditorLinks links, QWidget* parent)
    : QDialog(parent), m_links(std::move(links)), m_session(std::make_unique<tabs::FaceEditorSession>()) {
  setObjectName(QStringLiteral("FaceCustomDialog"));
  setWindowTitle(QString::fromUtf8("表情カスタム"));
  setFixedSize(kDialogWidth, kDialogHeight);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(kDialogGrey));
  setPalette(p);
  // These are pointers to record vectors kept elsewhere, which must stay in place as long as the
  // dialog uses them. Without a catalogue they stay null and the strips come up empty.
  if (m_links.files.catalog) m_lists = tabs::CatalogFacePartLists(*m_links.files.catalog);

  m_folder = new QLabel(this);
  ui::SetControlId(m_folder, kFolderId);
  m_folder->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_folder->setGeometry(kMargin, 6, kDialogWidth - 2 * kMargin, 18);

  m_preview = new ui::FrameView(this);
  m_preview->setObjectName(QStringLiteral("FacePreview"));
  ui::SetControlId(m_preview, kPreviewId);
  m_preview->setGeometry(kMargin, kTop, kPreviewWidth, kPreviewHeight);

  const int listTop = kTop + kPreviewHeight + 8;
  auto* apply = MakeButton("プレビューに反映", kApplyId, "ApplyToPreviewButton", this);
  apply->setGeometry(kMargin, listTop, kPreviewWidth, kButtonHeight);
  m_files = new QListWidget(this);
  m_files->setObjectName(QStringLiteral("FaceFileList"));
  ui::SetControlId(m_files, kFileListId);
  m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
  const int buttonsTop = kDialogHeight - kMargin - kButtonHeight;
  // The list fills the space between the apply button and the bottom row: it starts at 241 + 24 +
  // 4 = 269 and stops 8 above the row at 490, so it is 213 high.
  m_files->setGeometry(kMargin, listTop + kButtonHeight + 4, kPreviewWidth, buttonsTop - 8 - (listTop + kButtonHeight + 4));

  // Four buttons and three gaps of 8 share the inner width. The integer division can leave up to 3
  // pixels free at the right.
  const int buttonWidth = (kDialogWidth - 2 * kMargin - 3 * 8) / 4;
  auto* newSave = MakeButton("追加登録", kNewSaveId, "NewSaveButton", this);
  auto* overwrite = MakeButton("上書き保存", kOverwriteId, "OverwriteButton", this);
  auto* remove = MakeButton("削除", kDeleteId, "DeleteButton", this);
  auto* close = MakeButton("閉じる", 2, "CloseButton", this);
  int x = kMargin;
  for (QPushButton* b : {newSave, overwrite, remove, close}) {
    b->setGeometry(x, buttonsTop, buttonWidth, kButtonHeight);
    x += buttonWidth + 8;
  }
  // Enter ends the dialog like the close button, as Escape does.
  close->setDefault(true);
  connect(newSave, &QPushButton::clicked, this, &CFaceCustomDialog::OnNewSave);
  connect(overwrite, &QPushButton::clicked, this, &CFaceCustomDialog::OnOverwriteSave);
  connect(remove, &QPushButton::clicked, this, &CFaceCustomDialog::OnDelete);
  connect(apply, &QPushButton::clicked, this, &CFaceCustomDialog::OnApplyToPreview);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  CreateStrips();
  // The destructor releases by this same pointer, so both calls must pass the preview's
  // PresentTarget base.
  RegisterThumbnailWindowCallbacks(static_cast<gfx::PresentTarget*>(m_preview));
  m_session->LoadPreviewModel();
  RefreshFileList();
  m_folder->setText(QString::fromStdString("保存先 [ " + os::Cp932ToUtf8(FaceFolderCp932()) + " ]"));

  m_idle = new QTimer(this);
  m_idle->setInterval(kIdleMs);
  connect(m_idle, &QTimer::timeout, this, &CFaceCustomDialog::OnKickIdle);
  // Started last, so that the first tick finds the preview registered and the session set up.
  m_idle->start();
}

// Undoes the set-up backwards: the ticks stop first so that no frame is requested during teardown,
// then the preview target is released, then the session ends. The pictures must be dropped here
// too, because members are destroyed before the base class deletes the child widgets, and the
// strips would outlive the pixmaps they point to.
CFaceCustomDialog::~CFaceCustomDialog() {
  m_idle->stop();
  ReleaseThumbnailWindow(static_cast<gfx::PresentTarget*>(m_preview));
  m_session.reset();
  FreePartBitmaps();
}

// Boxes and strips are all children of the dialog, so a strip is placed in dialog coordinates and,
// being made after its box, lies above it. With a pitch of 146 + 6 the boxes start at 30, 182 and
// 334.
void CFaceCustomDialog::CreateStrips() {
  for (int part = 0; part < 3; ++part) {
    const QRect box(kRightColumn, kTop + part * (kGroupHeight + kGroupGap), kGroupWidth, kGroupHeight);
    auto* group = new CCusCtrlGroupBox(QString(), this);
    group->Create(QString::fromUtf8(kGroupCaptions[part]), ui::ws::kChild | ui::ws::kVisible, box, this, kEyeGroupId + part);
    auto* strip = new CCusCtrlSideScrollThumbail(this);
    strip->setObjectName(QStringLiteral("FacePartStrip%1").arg(part));
    strip->setGeometry(box.left() + kStripInset, box.top() + kStripTop, box.width() - 2 * kStripInset, kStripHeight);
    strip->show();
    m_strips[static_cast<std::size_t>(part)] = strip;
  }
  for (int part = 0; part < 3; ++part) {
    const std::vector<FacePartRecord>* list = m_lists[static_cast<std::size_t>(part)];
    SetPartThumbnails(part, list ? static_cast<int>(list->size()) : 0);
  }
}

// The count only chooses between filling and clearing; the number of cells shown comes from the
// part's own list.
void CFaceCustomDialog::SetPartThumbnails(int strip, int n) {
  if (strip < 0 || strip > 2) return;
  if (n > 0) {
    BuildPartBitmaps(strip);
    std::vector<QPixmap>& pictures = m_partBitmaps[static_cast<std::size_t>(strip)];
    m_strips[static_cast<std::size_t>(strip)]->SetThumbnails(pictures.data(), static_cast<int>(pictures.size()));
  } else {
    FreePartBitmaps();
  }
  m_strips[static_cast<std::size_t>(strip)]->update();
  m_preview->update();
  update();
}

// The old pictures are destroyed here while the strip still points to them, so the caller must
// hand over the new ones before the strip paints again. A part without a list ends up with no
// pictures.
void CFaceCustomDialog::BuildPartBitmaps(int strip) {
  std::vector<QPixmap>& pictures = m_partBitmaps[static_cast<std::size_t>(strip)];
  pictures.clear();
  if (const std::vector<FacePartRecord>* list = m_lists[static_cast<std::size_t>(strip)])
    for (const FacePartRecord& record : *list) pictures.push_back(PartPicture(record));
}

void CFaceCustomDialog::FreePartBitmaps() {
  // The strips' cells point into the pictures: they go first.
  for (std::size_t part = 0; part < 3; ++part) {
    if (m_strips[part]) m_strips[part]->SetThumbnails(nullptr, 0);
    m_partBitmaps[part].clear();
  }
}

// The clicked strip is recognised by its handle, which the message carries in its LParam. The
// click message counts as handled even if no strip matches; everything else must go on to QDialog.
bool CFaceCustomDialog::event(QEvent* event) {
  if (event->type() == ui::WindowMessageEvent::Type()) {
    auto* message = static_cast<ui::WindowMessageEvent*>(event);
    if (message->Message() == kThumbClickMessage) {
      for (int part = 0; part < 3; ++part)
        if (ui::HandleParam(m_strips[static_cast<std::size_t>(part)]) == static_cast<uintptr_t>(message->LParam()))
          OnPartSelected(part);
      message->SetResult(0);
      return true;
    }
  }
  return QDialog::event(event);
}

// The message says only which strip was clicked, so the chosen cell is read back from the strip.
// Cells were made in list order, so its index is also the index in the part's list.
void CFaceCustomDialog::OnPartSelected(int strip) {
  if (strip < 0 || strip > 2) return;
  m_session->PickPart(strip, m_strips[static_cast<std::size_t>(strip)]->GetSelected(), m_lists);
}

// Runs on every timer tick, and once directly before a save.
void CFaceCustomDialog::OnKickIdle() {
  if (m_links.renderFrame) m_links.renderFrame();
}

// [SECTION] the file list

void CFaceCustomDialog::RefreshFileList() {
  // The names come in the catalogue's own name order (the order that numbers
  // the user faces), so the list is not sorted again by another rule.
  m_files->clear();
  // The clear also drops the selection, so row numbers taken before a refresh must not be used
  // after it.
  for (const std::string& name : tabs::ExistingSaveNames(tabs::SaveNameKind::kFace))
    m_files->addItem(QString::fromStdString(name));
}

// The selection model does not promise row order: picking row 5 and then row 2 may give 5, 2.
// Sorting makes front() the topmost file, which apply and overwrite rely on.
std::vector<int> CFaceCustomDialog::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : m_files->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The row must exist, because item() gives null for one out of range. Callers pass rows fresh from
// SelectedRows.
std::string CFaceCustomDialog::FileNameAt(int row) const { return m_files->item(row)->text().toStdString(); }

// [SECTION] the commands

void CFaceCustomDialog::OnApplyToPreview() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const std::string path = FaceFolderCp932() + "/" + os::Utf8ToCp932Path(FileNameAt(rows.front()));
  std::vector<uint8_t> image;
  if (!os::ReadWholeFile(os::ToFileSystemPath(path), image, kMaxFaceFileBytes)) return;
  // The path changes only once the file has been read and the session has accepted it; until then
  // it still names the earlier file.
  if (m_session->ApplyFaceFile(image.data(), image.size(), m_lists)) m_pathCp932 = path;
}

void CFaceCustomDialog::OnNewSave() {
  CCusCtrlFaceSaveDialog names(tabs::SaveNameKind::kFace, QString::fromUtf8("表情カスタムセーブ"), this);
  if (names.DoModal() != QDialog::Accepted) return;
  const std::string path = names.GetFullPath();
  // Cancelling or an empty path returns before the current path and name are touched.
  if (path.empty()) return;
  m_pathCp932 = path;
  m_nameUtf8 = names.GetName();
  SaveFaceFile();
}

void CFaceCustomDialog::OnOverwriteSave() {
  // Cleared before the selection is checked, so with nothing selected no current path remains.
  m_pathCp932.clear();
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  m_nameUtf8 = FileNameAt(rows.front());
  m_pathCp932 = FaceFolderCp932() + "/" + os::Utf8ToCp932Path(m_nameUtf8);
  if (Ask(tabs::FaceOverwriteQuestion(m_nameUtf8), tabs::kFaceOverwriteCaption, os::MB_YESNO | os::MB_ICONQUESTION) !=
      os::IDYES)
    return;
  SaveFaceFile();
}

void CFaceCustomDialog::OnDelete() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  std::vector<std::string> namesUtf8;
  // Names are collected up front because the question, the deletion and the messages work on
  // names, and row numbers lose their meaning once the list is refilled.
  for (int row : rows) namesUtf8.push_back(FileNameAt(row));
  if (Ask(tabs::FaceDeleteQuestion(namesUtf8), tabs::kFaceDeleteCaption, os::MB_YESNO | os::MB_ICONQUESTION) !=
      os::IDYES)
    return;
  // From the highest index down, as the list shows them.
  std::vector<std::string> namesCp932;
  // With rows 1, 3 and 4 selected, the question gets the names in that order and the deletion gets
  // them as 4, 3, 1.
  for (auto it = namesUtf8.rbegin(); it != namesUtf8.rend(); ++it) namesCp932.push_back(os::Utf8ToCp932Path(*it));
  const tabs::FaceDeleteResult result = tabs::DeleteFaceFilesAndRelink(m_links.files, namesCp932);
  // Refilled before any failure message, so the list behind it already shows what is left.
  RefreshFileList();
  if (result.failed.empty()) return;
  std::vector<std::string> failedUtf8;
  for (const std::string& name : result.failed) failedUtf8.push_back(os::Cp932ToUtf8(name));
  Ask(tabs::FaceDeleteFailedMessage(failedUtf8), tabs::kFaceDeleteCaption, os::MB_OK | os::MB_ICONERROR);
}

void CFaceCustomDialog::SaveFaceFile() {
  // The picture is the preview as it stands: one frame rendered first.
  OnKickIdle();
  std::vector<uint8_t> thumbnail = m_session->PreviewThumbnailBmp();
  if (thumbnail.empty()) {
    // Without a preview (no device) the face keeps a plain grey picture.
    const gfx::Image grey(tabs::kFaceThumbnailWidth, tabs::kFaceThumbnailHeight, 0xFFC0C0C0u);
    // The grey image already has the thumbnail's size, so this call serves only to turn it into
    // BMP bytes.
    thumbnail = tabs::ScaledBmpOf(grey, tabs::kFaceThumbnailWidth, tabs::kFaceThumbnailHeight);
  }
  FaceRecord written{};
  const UserFaceSaveResult result = tabs::SaveFaceFileAndRelink(m_links.files, m_pathCp932,
                                                                m_session->CurrentFace(m_lists), thumbnail, &written);
  // On any other result the session's record and the list stay as they were. After a save the
  // session takes over the record handed back through the last argument.
  if (result != UserFaceSaveResult::kSaved) return;
  m_session->SetCurrentRecord(written);
  RefreshFileList();
}

}  // namespace korvel::tabs_ui
