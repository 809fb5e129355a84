#pragma once
// CBpmCreateDialog ("BPM作成"): the user finds the music's tempo by tapping
// the big button in time with it. The dialog plays the project's music (or a
// file chosen in it) through a player of its own, beside the shared one that
// holds the project's music, counts the taps and shows the last and average
// intervals and their tempos. "反映" closes it with the average tempo as the
// result; "キャンセル" and Escape close it without one; both stop the music.
#include <QDialog>
#include <memory>
#include <string>

#include "korvel/tabs/project/tap_tempo.h"

class CButtonFast;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel {
class AudioFilePlayer;
}

namespace korvel::tabs_ui {

class CBpmCreateDialog : public QDialog {
  Q_OBJECT

 public:
  // The clock times the taps (milliseconds; the system's by default).
  explicit CBpmCreateDialog(QWidget* parent, tabs::TapTempo::Clock clock = {});
  ~CBpmCreateDialog() override;

  // Before DoModal: the music (CP932 path) and its volume (0..100).
  void SetBgmPath(const std::string& pathCp932);
  void SetVolume(int volume) { m_volume = volume; }
  // QDialog::Accepted for "反映", Rejected for "キャンセル".
  int DoModal();

  int GetRoundedAverageBpm() const { return m_tap.GetRoundedAverageBpm(); }
  // The music, possibly chosen in the dialog (CP932).
  const std::string& GetBgmPath() const { return m_bgmPath; }
  int GetVolume() const { return m_volume; }

  // The dialog's parts, for tests.
  CButtonFast* TapButton() const { return m_tapButton; }
  QLineEdit* Field(int controlId) const;
  QLabel* FileLabel() const { return m_fileLabel; }
  const AudioFilePlayer* Player() const { return m_player.get(); }

  void OnTap();
  void OnReset();
  void OnPlayBgm();
  void OnStopBgm();
  void OnLoadBgm();

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* MakeButton(const char* textUtf8, int controlId, const QRect& place);
  QLineEdit* MakeField(const char* labelUtf8, const char* unitUtf8, int controlId, int y);
  void ShowFileName();
  void ShowFields();

  tabs::TapTempo m_tap;
  std::string m_bgmPath;
  int m_volume = 0;
  std::unique_ptr<AudioFilePlayer> m_player;
  QLabel* m_fileLabel = nullptr;
  CButtonFast* m_tapButton = nullptr;
  QLineEdit* m_count = nullptr;
  QLineEdit* m_bpm = nullptr;
  QLineEdit* m_averageBpm = nullptr;
  QLineEdit* m_interval = nullptr;
  QLineEdit* m_averageInterval = nullptr;
};

}  // namespace korvel::tabs_ui
