#include "korvel/timeline/history_recorder.h"

#include <iterator>

namespace korvel::timeline {

const char* OperationCaption(int opCode) {
  static constexpr const char* kCaptions[] = {
      "アイテム削除",     "アイテム追加",     "アイテム挿入",     "アイテム移動",     "アイテム変更",
      "タイムライン削除", "タイムライン追加", "タイムライン有効", "タイムライン無効", "タイムライン全更新"};
  if (opCode < 0 || opCode >= static_cast<int>(std::size(kCaptions))) return "";
  return kCaptions[opCode];
}

}  // namespace korvel::timeline
