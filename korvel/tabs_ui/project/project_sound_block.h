#pragma once
// The project page's music and voice block as widgets over
// tabs::SoundFileFields: the file labels, "BGM選択", "BGM破棄",
// "口パク用音声選択" and "口パク破棄". The media calls go to the shared
// player and the lip-sync; the file dialogs and questions are Qt's.
#include <QObject>
#include <functional>
#include <memory>

#include "korvel/tabs/project/sound_file_fields.h"

class CCusCtrlColorButton;
class QLabel;
class QWidget;

namespace korvel::tabs_ui {

// The program's media layer for the block.
class EngineSoundFilePort final : public tabs::SoundFilePort {
 public:
  explicit EngineSoundFilePort(QWidget* owner) : m_owner(owner) {}
  std::string ChooseFile(bool voice) override;
  bool OpenProjectBgm() override;
  double MusicDuration() override;
  void CloseProjectBgm() override;
  bool AskFitToMusic() override;
  bool ConfirmDiscard(const std::string& nameUtf8) override;
  void UpdateVoiceLipSync() override;
  void ReleaseVoiceData() override;
  bool IsVoiceLipSyncActive() override;
  tabs::TapTempoOutcome RunTapTempo(const std::string& bgmPathCp932, int volume) override;

 private:
  QWidget* m_owner;
};

class ProjectSoundBlock : public QObject {
  Q_OBJECT

 public:
  // Makes the labels and buttons on the page with the block's top-left
  // corner at (x, y); focusAfter takes the focus after each command.
  ProjectSoundBlock(QWidget* page, int x, int y, QWidget* focusAfter);
  ~ProjectSoundBlock() override;

  // The fields over the project; the media port is the program's unless one
  // is given (tests).
  void Connect(korvel::timeline::CEditData* project, tabs::ProjectTimeModel* time,
               korvel::shell::EditorWindowsAccess* windows, tabs::SoundFilePort* media = nullptr);
  tabs::SoundFileFields* Fields() const { return m_fields.get(); }
  // Runs after each command (the page shows the time fields a fit changed).
  void SetAfterCommand(std::function<void()> after) { m_after = std::move(after); }
  // The labels and buttons from the fields.
  void Show();

  QLabel* BgmLabel() const { return m_bgmLabel; }
  QLabel* VoiceLabel() const { return m_voiceLabel; }
  CCusCtrlColorButton* SelectBgmButton() const { return m_selectBgm; }
  CCusCtrlColorButton* DiscardBgmButton() const { return m_discardBgm; }
  CCusCtrlColorButton* SelectVoiceButton() const { return m_selectVoice; }
  CCusCtrlColorButton* DiscardVoiceButton() const { return m_discardVoice; }
  CCusCtrlColorButton* CreateBpmButton() const { return m_createBpm; }

 private:
  void Run(bool (tabs::SoundFileFields::*command)());

  EngineSoundFilePort m_engine;
  std::unique_ptr<tabs::SoundFileFields> m_fields;
  QWidget* m_focusAfter;
  std::function<void()> m_after;
  QLabel* m_bgmLabel = nullptr;
  QLabel* m_voiceLabel = nullptr;
  CCusCtrlColorButton* m_selectBgm = nullptr;
  CCusCtrlColorButton* m_discardBgm = nullptr;
  CCusCtrlColorButton* m_selectVoice = nullptr;
  CCusCtrlColorButton* m_discardVoice = nullptr;
  CCusCtrlColorButton* m_createBpm = nullptr;
};

}  // namespace korvel::tabs_ui
