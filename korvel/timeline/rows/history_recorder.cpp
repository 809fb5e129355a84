/*
 * Turns an operation code into its Japanese history caption by using the code as an index into a
 * fixed table.
 */
#include "korvel/timeline/rows/history_recorder.h"

#include <iterator>

namespace korvel::timeline {

const char* HistoryOperationWord(int code) {
  // A word's position is its code, so the empty strings at 13 and 14 keep later captions at
  // theirs.
  static constexpr const char* kWords[] = {
      "アイテム削除",     "アイテム追加",     "アイテム挿入",     "アイテム移動",     "アイテム変更",
      "タイムライン削除", "タイムライン追加", "タイムライン有効", "タイムライン無効", "タイムライン全更新",
      "読み込み",         "破棄",             "変更",             "",                 "",
      "キャラクター1変更", "キャラクター2変更", "キャラクター3変更", "衣装1変更",       "衣装2変更",
      "衣装3変更",        "BGM変更",          "口パク用音声変更", "初期位置変更",     "初期座標変更",
      "ステージ変更",     "FPS変更",          "フレーム変更",     "BPM変更",          "BEAT変更"};
  // kNone (-1) ends here and yields an empty string, never null.
  if (code < 0 || code >= static_cast<int>(std::size(kWords))) return "";
  return kWords[code];
}

}  // namespace korvel::timeline
