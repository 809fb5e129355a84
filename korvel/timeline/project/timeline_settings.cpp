/*
 * Copies the editing options between the project state and a plain value struct, and finds the
 * description for the option group under the mouse. SettingsGroupAt yields an index that
 * SettingsGroupDescription accepts as it is, including the -1 for no group, which is kept away
 * from the table.
 */
#include "korvel/timeline/project/timeline_settings.h"

namespace korvel::timeline {

namespace {

constexpr const char* kDescriptions[kSettingsGroupCount] = {
    "タイムラインに拍と小節数の目安を表示します。\n（表示位置はBPMの設定によっては若干ずれる可能性があります）",
    "各操作単位を拍にします。",
    "タイムラインの現在位置の状態を常にプレビュー画面に反映します。\n無効にした場合はタイムライン上の操作が軽くなりますが"
    "、プレビューを再生する際、再生開始までに時間がかかる場合があります。",
    "変更があった時に自動的にバックアップを取ります。\n無効にした場合はタイムライン上の操作が軽くなりますが、強制終了した"
    "際などに状態を復元できなくなってしまいます。",
    "終了時等に常に作業データを保存するかどうか確認します。\n無効にした場合でも、変更があったときには確認されます。",
};

}  // namespace

TimelineSettingsValues ReadTimelineSettings(const CEditData& edit) {
  TimelineSettingsValues v;
  v.beatGuideMode = edit.GetBeatGuideMode();
  v.snap = edit.GetStickTempo() != 0;
  for (int k = 0; k < 3; ++k) v.snapKinds[static_cast<std::size_t>(k)] = edit.GetBeatSnapKind(k) != 0;
  v.preview = edit.IsPreviewEnabled() != 0;
  v.backup = edit.IsBackupOn() != 0;
  v.saveConfirm = edit.IsSaveConfirmOn() != 0;
  return v;
}

bool ApplyTimelineSettings(CEditData& edit, const TimelineSettingsValues& values, const char* keyPath) {
  // A mode other than 1 or 2, such as 3 or -1, is stored as 0.
  const int mode = values.beatGuideMode == 1 || values.beatGuideMode == 2 ? values.beatGuideMode : 0;
  edit.SetBeatGuideMode(mode);
  edit.SetStickTempo(values.snap ? 1 : 0);
  for (int k = 0; k < 3; ++k) edit.SetBeatSnapKind(k, values.snapKinds[static_cast<std::size_t>(k)] ? 1 : 0);
  // Read before SetPreviewOption overwrites it, as the result depends on the change from off to
  // on.
  const bool previewWas = edit.IsPreviewEnabled() != 0;
  edit.SetPreviewOption(values.preview ? 1 : 0);
  edit.SetBackupOption(values.backup ? 1 : 0);
  edit.SetSaveConfirmOption(values.saveConfirm ? 1 : 0);
  edit.SaveEditSettings(keyPath);
  return !previewWas && values.preview;
}

const char* SettingsGroupDescription(int group) {
  return group >= 0 && group < kSettingsGroupCount ? kDescriptions[group] : "";
}

int SettingsGroupAt(const std::vector<GroupSpan>& groups, int y) {
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Both edges are outside: a box from 10 to 30 takes 11 to 29. The first match wins.
    if (groups[g].top < y && y < groups[g].bottom) return static_cast<int>(g);
  }
  return -1;
}

}  // namespace korvel::timeline
