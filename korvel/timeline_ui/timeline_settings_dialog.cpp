/*
 * Builds the settings dialog from the values read out of the edit data and writes them back only
 * when the user accepts. Four of the group boxes hold radio buttons and group 1 holds a tree of
 * check boxes; ReadControls turns both into a fresh set of values. Mouse moves over the dialog or
 * its group boxes pick the description to show from the vertical position alone.
 */
#include "korvel/timeline_ui/timeline_settings_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvel::timeline_ui {

namespace {

// Control ids of the radio buttons, in the order of m_radios.
constexpr std::array<int, 9> kRadioIds = {1161, 1397, 1162, 1163, 1164, 1165, 1166, 1167, 1360};
// These slots index m_radios, so their order must match kRadioIds and the text and group tables in
// the constructor. A new button needs an entry at the same place in each.
enum RadioSlot { kBeatsOnly, kBeatsAdded, kNoGuide, kPreviewOn, kPreviewOff, kBackupOn, kBackupOff, kAskOn, kAskOff };

constexpr Qt::ItemFlags kTreeItemFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;

// The item has no parent yet; the tree takes ownership when it is added as a child or top-level
// item.
QTreeWidgetItem* CheckItem(const char* textUtf8, bool checked) {
  auto* item = new QTreeWidgetItem(QStringList{QString::fromUtf8(textUtf8)});
  // Each box stands for itself: the root does not follow its children.
  item->setFlags(kTreeItemFlags);
  item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

}  // namespace

CTimelineSetingDialog::CTimelineSetingDialog(timeline::CEditData& edit, const char* keyPath,
                                             std::function<void()> rebuildTracks, QWidget* parent)
    : QDialog(parent), m_edit(edit), m_keyPath(keyPath), m_rebuildTracks(std::move(rebuildTracks)) {
  setWindowTitle(QString::fromUtf8("その他の設定"));
  // Without tracking, Qt reports moves only while a button is held, and the description would not
  // follow a plain hover. The group boxes need it for themselves too.
  setMouseTracking(true);
  const timeline::TimelineSettingsValues values = timeline::ReadTimelineSettings(edit);

  auto* layout = new QVBoxLayout(this);
  const char* const titles[timeline::kSettingsGroupCount] = {"拍表示", "拍吸い付き", "プレビュー反映",
                                                              "バックアップの作成", "作業データの保存確認"};
  for (int g = 0; g < timeline::kSettingsGroupCount; ++g) {
    auto* box = new QGroupBox(QString::fromUtf8(titles[g]), this);
    box->setMouseTracking(true);
    box->installEventFilter(this);
    m_groups[static_cast<std::size_t>(g)] = box;
    layout->addWidget(box);
  }
  const char* const radioTexts[9] = {"拍のみ表示", "追加表示", "表示しない", "有効", "無効",
                                     "有効",       "無効",     "有効",       "無効"};
  // Gives the group of each radio slot: slot 3 (kPreviewOn) goes into group 2. Group 1 must not
  // appear here, since its entry in rows stays null.
  const int radioGroup[9] = {0, 0, 0, 2, 2, 3, 3, 4, 4};
  std::array<QHBoxLayout*, timeline::kSettingsGroupCount> rows{};
  for (int g : {0, 2, 3, 4}) rows[static_cast<std::size_t>(g)] = new QHBoxLayout(m_groups[static_cast<std::size_t>(g)]);
  for (std::size_t r = 0; r < m_radios.size(); ++r) {
    QGroupBox* box = m_groups[static_cast<std::size_t>(radioGroup[r])];
    // The box is the parent because Qt makes radio buttons exclusive among siblings: one choice
    // per group, without a QButtonGroup.
    auto* radio = new QRadioButton(QString::fromUtf8(radioTexts[r]), box);
    radio->setObjectName(QString::number(kRadioIds[r]));
    m_radios[r] = radio;
    rows[static_cast<std::size_t>(radioGroup[r])]->addWidget(radio);
  }
  for (int g : {0, 2, 3, 4}) rows[static_cast<std::size_t>(g)]->addStretch();

  const int mode = values.beatGuideMode;
  // Modes other than 1 and 2 select kNoGuide, so a stored 7 would be read back as 0 on OK.
  m_radios[mode == 1 ? kBeatsOnly : mode == 2 ? kBeatsAdded : kNoGuide]->setChecked(true);
  m_radios[values.preview ? kPreviewOn : kPreviewOff]->setChecked(true);
  m_radios[values.backup ? kBackupOn : kBackupOff]->setChecked(true);
  m_radios[values.saveConfirm ? kAskOn : kAskOff]->setChecked(true);

  m_tree = new QTreeWidget(m_groups[1]);
  m_tree->setObjectName(QStringLiteral("1273"));
  m_tree->setHeaderHidden(true);
  m_tree->setColumnCount(1);
  QPalette face = m_tree->palette();
  face.setColor(QPalette::Base, palette().color(QPalette::Button));
  m_tree->setPalette(face);
  QTreeWidgetItem* root = CheckItem("拍吸い付きを有効にする", values.snap);
  const char* const kinds[3] = {"前方", "後方", "選択範囲"};
  for (int k = 0; k < 3; ++k) root->addChild(CheckItem(kinds[k], values.snapKinds[static_cast<std::size_t>(k)]));
  m_tree->addTopLevelItem(root);
  m_tree->expandAll();
  // Room for four rows, the root and its three children, plus the frame and 4 spare pixels: rows
  // of 17 and a frame of 1 give 68 + 2 + 4 = 74. The row height comes from the first item, so the
  // tree must be filled before this.
  m_tree->setFixedHeight(m_tree->sizeHintForRow(0) * 4 + 2 * m_tree->frameWidth() + 4);
  auto* treeLayout = new QVBoxLayout(m_groups[1]);
  treeLayout->addWidget(m_tree);

  auto* descriptionBox = new QGroupBox(QString::fromUtf8("説明"), this);
  m_description = new QLabel(descriptionBox);
  m_description->setObjectName(QStringLiteral("1358"));
  m_description->setWordWrap(true);
  m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_description->setMinimumSize(360, 6 * fontMetrics().height());
  auto* descriptionLayout = new QVBoxLayout(descriptionBox);
  descriptionLayout->addWidget(m_description);
  layout->addWidget(descriptionBox);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QString::fromUtf8("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
  // accept is virtual, so the override below runs although the connection names QDialog's.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Finds a button by its control id; an id not in the table gives null, which the caller has to
// expect.
QRadioButton* CTimelineSetingDialog::Radio(int id) const {
  for (std::size_t r = 0; r < kRadioIds.size(); ++r) {
    if (kRadioIds[r] == id) return m_radios[r];
  }
  return nullptr;
}

timeline::TimelineSettingsValues CTimelineSetingDialog::ReadControls() const {
  timeline::TimelineSettingsValues v;
  v.beatGuideMode = m_radios[kBeatsOnly]->isChecked() ? 1 : m_radios[kBeatsAdded]->isChecked() ? 2 : 0;
  const QTreeWidgetItem* root = m_tree->topLevelItem(0);
  v.snap = root->checkState(0) == Qt::Checked;
  // The child boxes are read even when the root is unchecked, so their ticks are kept while the
  // root is off.
  for (int k = 0; k < 3; ++k) v.snapKinds[static_cast<std::size_t>(k)] = root->child(k)->checkState(0) == Qt::Checked;
  v.preview = m_radios[kPreviewOn]->isChecked();
  v.backup = m_radios[kBackupOn]->isChecked();
  v.saveConfirm = m_radios[kAskOn]->isChecked();
  return v;
}

void CTimelineSetingDialog::accept() {
  // The tracks are rebuilt after the values are applied, and only if ApplyTimelineSettings returns
  // true and a callback was given. The dialog closes in either case.
  if (timeline::ApplyTimelineSettings(m_edit, ReadControls(), m_keyPath) && m_rebuildTracks) m_rebuildTracks();
  QDialog::accept();
}

void CTimelineSetingDialog::DescribeAt(int y) {
  std::vector<timeline::GroupSpan> spans;
  // QRect's bottom is the last row inside the box, so 1 is added to make the end exclusive: top 10
  // and height 50 give bottom 59 and the span 10 to 60. The order of m_groups makes a span's index
  // its group number.
  for (QGroupBox* box : m_groups) spans.push_back({box->geometry().top(), box->geometry().bottom() + 1});
  const int group = timeline::SettingsGroupAt(spans, y);
  if (group < 0) {
    m_description->clear();
    // Forgetting the group lets its text be set again when the mouse returns to it; while the
    // mouse stays in one group, the label is left alone.
    m_describedGroup = -1;
  } else if (group != m_describedGroup) {
    m_description->setText(QString::fromUtf8(timeline::SettingsGroupDescription(group)));
    m_describedGroup = group;
  }
}

void CTimelineSetingDialog::mouseMoveEvent(QMouseEvent* event) {
  DescribeAt(mapFromGlobal(event->globalPosition().toPoint()).y());
  QDialog::mouseMoveEvent(event);
}

bool CTimelineSetingDialog::eventFilter(QObject* watched, QEvent* event) {
  // The group boxes are see-through for the mouse: a move over their frame
  // or title describes the group as one over the dialog does.
  if (event->type() == QEvent::MouseMove) {
    // The event's own position is relative to the watched box, so it goes through global
    // coordinates to the dialog's, in which the spans are measured.
    DescribeAt(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()).y());
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace korvel::timeline_ui
