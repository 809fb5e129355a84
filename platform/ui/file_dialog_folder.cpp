#include "platform/ui/file_dialog_folder.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <QVariant>

#include <climits>
#include <cerrno>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/os/file_io.h"
#include "platform/os/paths.h"
#include "platform/os/registry.h"

namespace ui {
namespace {

// The remembered folders, one value per kind, UTF-8.
constexpr const char* kFoldersKey = "Software\\Tevora\\FileDialogs";
constexpr std::array<const char*, 8> kKindNames = {"Other",  "Projects", "Music",      "Voices",
                                                   "Pictures", "Movies", "Characters", "Costumes"};
// The property a prepared dialog carries its kind in.
constexpr const char* kKindProperty = "tevoraFileKind";
// The property of a save dialog whose caller adds the default suffix to
// every name that does not end in it (AddSuffixToEveryName).
constexpr const char* kEveryNameProperty = "tevoraSuffixOnEveryName";
// The detail list's columns after the name and the size.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

const char* KindName(FileKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

QString RememberedFolder(FileKind kind) {
  const std::optional<os::RegValue> value = os::RegistryQueryValue(os::kHkeyCurrentUser, kFoldersKey, KindName(kind));
  if (!value || value->type != os::kRegSz || value->data.empty()) return {};
  const auto* text = reinterpret_cast<const char*>(value->data.data());
  return QString::fromUtf8(text, static_cast<qsizetype>(value->data.size() - 1));
}

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Type names as the desktop's own file lists give them ("CHF ファイル"), where
// Qt asks the MIME database, which knows none of the suite's formats and
// calls them all "unknown".
class FileTypeNames : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("ファイル フォルダー");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("ファイル") : suffix.toUpper() + QStringLiteral(" ファイル");
  }
};

FileTypeNames& TypeNames() {
  static FileTypeNames names;
  return names;
}

// The kind a filter's patterns name, kOther when none is known.
FileKind KindOfPatterns(const QStringList& patterns) {
  const auto has = [&](std::initializer_list<const char*> extensions) {
    for (const char* e : extensions)
      if (patterns.contains(QStringLiteral("*.") + QLatin1String(e), Qt::CaseInsensitive)) return true;
    return false;
  };
  if (has({"edf"})) return FileKind::kProject;
  if (has({"vsq"})) return FileKind::kVoice;
  if (has({"wav", "wma", "ogg", "mp3"})) return FileKind::kMusic;
  if (has({"jpg", "bmp", "png", "tga"})) return FileKind::kPicture;
  if (has({"avi"})) return FileKind::kMovie;
  if (has({"chf"})) return FileKind::kCharacter;
  if (has({"drf"})) return FileKind::kCostume;
  return FileKind::kOther;
}

// Whether folder is the programs' own folder or lies below it (the bundled
// sample content among them).
bool InsideProgramFolder(const QString& folder) {
  const QString program = QFileInfo(QString::fromStdString(os::AppFolder().string())).canonicalFilePath();
  const QString candidate = QFileInfo(folder).canonicalFilePath();
  if (program.isEmpty() || candidate.isEmpty()) return false;
  return candidate == program || candidate.startsWith(program + QLatin1Char('/'));
}

// Whether the save will add the dialog's default suffix to the name: the
// dialog adds it to a name that has none, and a caller that asked for it
// (AddSuffixToEveryName) to every name that does not end in it.
bool SuffixAdded(const QFileDialog& dialog, const QString& name) {
  const QString suffix = dialog.defaultSuffix();
  if (name.isEmpty() || suffix.isEmpty()) return false;
  if (!name.contains(QLatin1Char('.'))) return true;
  return dialog.property(kEveryNameProperty).toBool() && !name.endsWith(QLatin1Char('.') + suffix);
}

// Whether the name typed in a save dialog is too long for the file system:
// a part of it (the dialog takes a typed "folder/name") takes more than
// NAME_MAX bytes, the last one with the suffix the save adds to it. Qt's own
// check counts letters, so a name of fewer letters but more bytes (most
// Japanese names) would pass it and fail the save.
bool TypedNameTooLong(const QFileDialog& dialog, const QString& typed) {
  const QStringList parts = typed.split(QLatin1Char('/'));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    qsizetype bytes = parts[i].toUtf8().size();
    if (i + 1 == parts.size() && SuffixAdded(dialog, parts[i])) bytes += 1 + dialog.defaultSuffix().toUtf8().size();
    if (bytes > NAME_MAX) return true;
  }
  return false;
}

// Keeps a save dialog's Save button greyed while the typed name is too long,
// whatever enables it again (Qt re-enables it by its own check at every
// change), and keeps Enter in the name field, which accepts the dialog past
// the button, from saving such a name.
class TooLongNameGuard : public QObject {
 public:
  TooLongNameGuard(QFileDialog& dialog, QLineEdit& edit, QAbstractButton& save)
      : QObject(&dialog), m_dialog(dialog), m_edit(edit), m_save(save) {
    edit.installEventFilter(this);
    save.installEventFilter(this);
  }
  bool TooLong() const { return TypedNameTooLong(m_dialog, m_edit.text()); }
  void Apply() {
    if (TooLong() && m_save.isEnabled()) m_save.setEnabled(false);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_save && event->type() == QEvent::EnabledChange) {
      Apply();
    } else if (watched == &m_edit && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && TooLong()) return true;
    }
    return false;
  }

 private:
  QFileDialog& m_dialog;
  QLineEdit& m_edit;
  QAbstractButton& m_save;
};

// A save dialog's Save button greys while the typed name is longer than a
// file name may be (TypedNameTooLong); a line below the fields says why, in
// the words a failed save uses. Qt's own dialog only: a desktop's says it itself.
void NoteNamesTooLong(QFileDialog& dialog) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
  if (!edit || !grid || !save || dialog.findChild<QLabel*>(QStringLiteral("nameTooLongNote"))) return;
  auto* note = new QLabel(QString::fromStdString(os::SaveErrorText(ENAMETOOLONG)), &dialog);
  note->setObjectName(QStringLiteral("nameTooLongNote"));
  note->setWordWrap(true);
  note->hide();
  int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
  grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
  grid->addWidget(note, grid->rowCount(), column, 1, columnSpan);
  auto* guard = new TooLongNameGuard(dialog, *edit, *save);
  // Connected after Qt's own handler, so the note and the button follow
  // the name once Qt has weighed it.
  const auto update = [note, guard] {
    note->setVisible(guard->TooLong());
    guard->Apply();
  };
  QObject::connect(edit, &QLineEdit::textChanged, note, update);
  update();
}

// The detail list's type and date columns as wide as their longest texts:
// Qt sizes them for "mp3Folder" and "10/29/81 02:02PM", which cut our type
// names and a date with its seconds in the middle. The user may still size
// them.
void WidenDetailColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) return;
  const QFontMetrics metrics(view->font());
  const QString widestType = QStringLiteral("DXANM ") + TypeNames().type(QFileInfo(QStringLiteral("a")));
  const QString folderType = TypeNames().type(QFileInfo(QDir::rootPath()));
  // The model shows a date in the locale's short form.
  const QString widestDate =
      QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 48, 48)), QLocale::ShortFormat);
  // The text's margins in a cell, and one letter's room to spare.
  const int margins =
      2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + metrics.horizontalAdvance('M');
  QHeaderView* header = view->header();
  const auto widen = [&](int column, int width) {
    if (column < header->count() && header->sectionSize(column) < width) header->resizeSection(column, width);
  };
  widen(kTypeColumn, std::max(metrics.horizontalAdvance(widestType), metrics.horizontalAdvance(folderType)) + margins);
  widen(kDateColumn, metrics.horizontalAdvance(widestDate) + margins);
  // The dialog as wide as the list's columns need, within its screen.
  int columns = 0;
  for (int c = 0; c < header->count(); ++c)
    if (!header->isSectionHidden(c)) columns += header->sectionSize(c);
  const QWidget* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
  const QSize hint = dialog.sizeHint();
  // Beside the list: the places list, the margins, the splitter and a scroll bar.
  const int around = (sidebar ? sidebar->sizeHint().width() : 0) + 4 * metrics.horizontalAdvance('M');
  const QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : dialog.screen();
  const int widest = screen ? screen->availableGeometry().width() : hint.width();
  const int width = std::min(std::max(hint.width(), columns + around), std::max(widest, hint.width()));
  if (width > hint.width()) dialog.resize(width, hint.height());
}

}  // namespace

void FileDialog::accept() {
  auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QString typed = edit ? edit->text() : QString();
  // A list of quoted names is Qt's to take apart.
  if (fileMode() != Directory && !typed.isEmpty() && !typed.contains(QLatin1Char('"'))) {
    const QFileInfo folder(directory().absoluteFilePath(typed));
    if (folder.isDir()) {
      setDirectory(folder.absoluteFilePath());
      edit->clear();
      return;
    }
  }
  QFileDialog::accept();
}

FileKind FileKindOfFilters(const QStringList& nameFilters) {
  // A Qt filter lists its patterns in its last parentheses: "Name (*.a *.b)".
  static const QRegularExpression patternList(QStringLiteral("\\(([^()]*)\\)\\s*$"));
  static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
  std::vector<FileKind> kinds;
  for (const QString& filter : nameFilters) {
    const QRegularExpressionMatch m = patternList.match(filter);
    kinds.push_back(KindOfPatterns((m.hasMatch() ? m.captured(1) : filter).split(separators, Qt::SkipEmptyParts)));
  }
  // The voice dialog offers audio files beside its sequence files.
  if (std::find(kinds.begin(), kinds.end(), FileKind::kVoice) != kinds.end()) return FileKind::kVoice;
  for (FileKind kind : kinds)
    if (kind != FileKind::kOther) return kind;
  return FileKind::kOther;
}

QString FileTypeName(const QFileInfo& info) { return TypeNames().type(info); }

QString FileDialogStartFolder(FileKind kind) {
  const QString remembered = RememberedFolder(kind);
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  return DocumentsFolder();
}

void RememberFileDialogChoice(FileKind kind, const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  const std::string folder = QFileInfo(chosenFile).absolutePath().toStdString();
  // A store that cannot be written tells the user itself; the dialog goes on.
  os::RegistrySetValue(os::kHkeyCurrentUser, kFoldersKey, KindName(kind), os::kRegSz, folder.c_str(),
                       folder.size() + 1);
}

void RememberFileDialogChoice(const QFileDialog& dialog) {
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return;
  const QVariant kind = dialog.property(kKindProperty);
  RememberFileDialogChoice(kind.isValid() ? static_cast<FileKind>(kind.toInt()) : FileKindOfFilters(dialog.nameFilters()),
                           chosen.front());
}

void ForgetFileDialogChoices() {
  for (const char* name : kKindNames) {
    // An empty value reads as no folder.
    const char nothing = 0;
    os::RegistrySetValue(os::kHkeyCurrentUser, kFoldersKey, name, os::kRegSz, &nothing, 1);
  }
}

void AddSuffixToEveryName(QFileDialog& dialog, const QString& suffix) {
  dialog.setDefaultSuffix(suffix);
  dialog.setProperty(kEveryNameProperty, true);
}

void PrepareFileDialog(QFileDialog& dialog, const QString& initial) {
  // The programs' filters carry their patterns in their descriptions
  // ("Tevora Character Files (*.chf)"); Qt's own copy of the patterns after
  // them would show every pattern twice.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setIconProvider(&TypeNames());
  const FileKind kind = FileKindOfFilters(dialog.nameFilters());
  dialog.setProperty(kKindProperty, static_cast<int>(kind));
  QString folder = FileDialogStartFolder(kind);
  QString selected = initial;
  // A save never starts among the programs' own files (a project opened from
  // the bundled samples, say): the user's documents folder instead, with the
  // file's name alone.
  if (dialog.acceptMode() == QFileDialog::AcceptSave) {
    if (InsideProgramFolder(folder)) folder = DocumentsFolder();
    const QFileInfo initialFile(initial);
    if (!initial.isEmpty() && initialFile.isAbsolute() && InsideProgramFolder(initialFile.absolutePath()))
      selected = initialFile.fileName();
  }
  dialog.setDirectory(folder);
  if (!selected.isEmpty()) dialog.selectFile(selected);
  if (dialog.acceptMode() == QFileDialog::AcceptSave) NoteNamesTooLong(dialog);
  WidenDetailColumns(dialog);
}

int SelectedNameFilterIndex(const QFileDialog& dialog) {
  const QString chosen = dialog.selectedNameFilter().trimmed();
  const QStringList filters = dialog.nameFilters();
  for (int i = 0; i < filters.size(); ++i) {
    const QString filter = filters[i].trimmed();
    // The description is the filter without its trailing " (patterns)".
    const int patterns = filter.lastIndexOf(QStringLiteral(" ("));
    const QString description = patterns > 0 ? filter.left(patterns).trimmed() : filter;
    if (chosen == filter || chosen == description) return i;
  }
  return 0;
}

}  // namespace ui
