/*
 * Puts the music and lip-sync voice controls on a page and carries their clicks to a
 * tabs::SoundFileFields object. A click goes through Run, which calls the matching command,
 * redraws the labels and buttons, calls the page's hook and moves the focus. The commands reach
 * dialogs, player and lip-sync through a SoundFilePort; EngineSoundFilePort is the one that
 * forwards to the program's own functions. Until Connect makes the fields, the block stands on the
 * page with nothing loaded and its discard buttons disabled.
 */
#include "korvel/tabs_ui/project/project_sound_block.h"

#include <QLabel>

#include "korvel/controls/color_button.h"
#include "korvel/media/media_player.h"
#include "korvel/media/voice_lip_sync.h"
#include "korvel/media/voice_segments.h"
#include "korvel/scene/bgm_control.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/tabs/project/character_slots.h"
#include "korvel/tabs/project/project_page_keys.h"
#include "korvel/tabs_ui/project/bpm_create_dialog.h"
#include "korvel/tabs_ui/shared/page_buttons.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/ui/message_event.h"
#include "platform/ui/open_file_dialog.h"

namespace korvel::tabs_ui {
namespace {

namespace page = tabs::project_page;

// The open dialogs' filters; FFmpeg reads Ogg and MP3 as well.
constexpr const char* kMusicFilterUtf8 = "\tオーディオ ファイル(*.wav;*.wma;*.ogg;*.mp3)|*.wav;*.wma;*.ogg;*.mp3|";
// Description and pattern alternate, separated by bars; the voice list has a second pair, for vsq
// files.
constexpr const char* kVoiceFilterUtf8 =
    "\tオーディオ ファイル(*.wav;*.wma;*.ogg;*.mp3)|*.wav;*.wma;*.ogg;*.mp3|\tvsq ファイル(*.vsq)|*.vsq|";

QString FromCp932(const std::string& text) { return QString::fromStdString(os::Cp932ToUtf8(text)); }

}  // namespace

// [SECTION] the program's media layer

std::string EngineSoundFilePort::ChooseFile(bool voice) {
  // Any dialog result but 1 gives an empty string, so callers must read an empty path as "nothing
  // chosen".
  std::string path;
  const std::string filter = os::Utf8ToCp932(voice ? kVoiceFilterUtf8 : kMusicFilterUtf8);
  if (ui::ShowOpenFileDialog("", filter, &path, m_owner) != 1) return {};
  return path;
}

bool EngineSoundFilePort::OpenProjectBgm() { return korvel::OpenProjectBgm(0) == 1; }

double EngineSoundFilePort::MusicDuration() { return GetMediaDuration(); }

// The namespace prefix is required: a plain CloseProjectBgm() here would find this method first
// and call itself without end. The other forwarders with a same-named target qualify it for the
// same reason.
void EngineSoundFilePort::CloseProjectBgm() { korvel::CloseProjectBgm(); }

bool EngineSoundFilePort::AskFitToMusic() {
  return os::ShowMessageBoxUtf8("BGMの長さにタイムラインの長さを合わせますか？", korvel::shell::kAppTitleUtf8,
                                os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES;
}

bool EngineSoundFilePort::ConfirmDiscard(const std::string& nameUtf8) { return tabs_ui::ConfirmDiscard(nameUtf8); }

void EngineSoundFilePort::UpdateVoiceLipSync() { ::UpdateVoiceLipSync(1); }

void EngineSoundFilePort::ReleaseVoiceData() { ::ReleaseVoiceData(); }

bool EngineSoundFilePort::IsVoiceLipSyncActive() { return IsVoiceDataAbsent() == 0; }

// The path and volume go in before DoModal, which blocks until the dialog closes. Tempo and path
// are copied out after a cancel too, so the caller must look at applied before it uses them.
tabs::TapTempoOutcome EngineSoundFilePort::RunTapTempo(const std::string& bgmPathCp932, int volume) {
  CBpmCreateDialog dialog(m_owner);
  dialog.SetBgmPath(bgmPathCp932);
  dialog.SetVolume(volume);
  tabs::TapTempoOutcome outcome;
  outcome.applied = dialog.DoModal() == QDialog::Accepted;
  outcome.bpm = dialog.GetRoundedAverageBpm();
  outcome.bgmPath = dialog.GetBgmPath();
  return outcome;
}

// [SECTION] the block

ProjectSoundBlock::ProjectSoundBlock(QWidget* page, int x, int y, QWidget* focusAfter)
    : QObject(page), m_engine(page), m_focusAfter(focusAfter) {
  // Captions sit at y and y + 48, with their buttons 22 below. With y = 202 the music row is at
  // 202, its buttons at 224, the voice row at 250 and its buttons at 272, so the rows end at 294.
  constexpr int kRowHeight = 20;
  auto* bgmCaption = new QLabel(QStringLiteral("BGM"), page);
  bgmCaption->setGeometry(x, y, 44, kRowHeight);
  m_bgmLabel = new QLabel(page);
  m_bgmLabel->setObjectName(QStringLiteral("BgmFileLabel"));
  m_bgmLabel->setGeometry(x + 46, y, 170, kRowHeight);
  ui::SetControlId(m_bgmLabel, page::kBgmLabel);
  m_selectBgm = MakePageButton("BGM選択", page::kSelectBgm, page);
  m_selectBgm->setGeometry(x, y + 22, 104, 22);
  m_discardBgm = MakePageButton("BGM破棄", page::kDiscardBgm, page);
  m_discardBgm->setGeometry(x + 110, y + 22, 104, 22);
  auto* voiceCaption = new QLabel(QString::fromUtf8("口パク"), page);
  voiceCaption->setGeometry(x, y + 48, 44, kRowHeight);
  m_voiceLabel = new QLabel(page);
  m_voiceLabel->setObjectName(QStringLiteral("VoiceFileLabel"));
  m_voiceLabel->setGeometry(x + 46, y + 48, 170, kRowHeight);
  ui::SetControlId(m_voiceLabel, page::kVoiceLabel);
  m_selectVoice = MakePageButton("口パク用音声選択", page::kSelectVoice, page);
  m_selectVoice->setGeometry(x, y + 70, 104, 22);
  m_discardVoice = MakePageButton("口パク破棄", page::kDiscardVoice, page);
  m_discardVoice->setGeometry(x + 110, y + 70, 104, 22);
  // The page places it beside the tempo field.
  m_createBpm = MakePageButton("BPM 作成", page::kCreateBpm, page);
  // A default place below the voice buttons; a page that puts other fields there has to move the
  // button.
  m_createBpm->setGeometry(x + 110, y + 96, 104, 22);

  // Each button names its command as a member pointer, so the refresh and focus steps in Run are
  // the same for the five of them.
  connect(m_selectBgm, &QAbstractButton::clicked, this, [this] { Run(&tabs::SoundFileFields::OnSelectBgm); });
  connect(m_discardBgm, &QAbstractButton::clicked, this, [this] { Run(&tabs::SoundFileFields::OnDiscardBgm); });
  connect(m_selectVoice, &QAbstractButton::clicked, this, [this] { Run(&tabs::SoundFileFields::OnSelectVoice); });
  connect(m_discardVoice, &QAbstractButton::clicked, this, [this] { Run(&tabs::SoundFileFields::OnDiscardVoice); });
  connect(m_createBpm, &QAbstractButton::clicked, this, [this] { Run(&tabs::SoundFileFields::OnCreateBpm); });
  Show();
}

ProjectSoundBlock::~ProjectSoundBlock() = default;

// A null media selects m_engine. The fields keep the port by address, and m_engine is declared
// before m_fields, so it is destroyed after them. The time model is handed over as a bare pointer
// as well: connect again when that model is replaced.
void ProjectSoundBlock::Connect(korvel::timeline::CEditData* project, tabs::ProjectTimeModel* time,
                                korvel::shell::EditorWindowsAccess* windows, tabs::SoundFilePort* media) {
  m_fields = std::make_unique<tabs::SoundFileFields>(
      tabs::SoundFilePorts{project, media ? media : &m_engine, time, windows});
  m_fields->UpdateSoundFileLabels();
  Show();
}

// The command's bool result is dropped, so the refresh and focus change also follow a cancelled
// dialog. The hook runs after the command, when the values it shows may have changed, and the
// focus moves last so that neither step can take it back.
void ProjectSoundBlock::Run(bool (tabs::SoundFileFields::*command)()) {
  if (m_fields) ((*m_fields).*command)();
  Show();
  if (m_after) m_after();
  if (m_focusAfter) m_focusAfter->setFocus();
}

// Works without fields: the labels then fall back to NotLoadedLabel and both discard buttons go
// grey.
void ProjectSoundBlock::Show() {
  m_bgmLabel->setText(FromCp932(m_fields ? m_fields->BgmLabel() : tabs::NotLoadedLabel()));
  m_voiceLabel->setText(FromCp932(m_fields ? m_fields->VoiceLabel() : tabs::NotLoadedLabel()));
  m_discardBgm->setEnabled(m_fields && m_fields->BgmDiscardEnabled());
  m_discardVoice->setEnabled(m_fields && m_fields->VoiceDiscardEnabled());
}

}  // namespace korvel::tabs_ui
