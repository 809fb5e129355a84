/*
 * Turns an operation code into its history word, or an empty string when out of range.
 */
#include "korvel/timeline/history_recorder.h"

#include "korvel/timeline/edit_history.h"

namespace korvel::timeline {

const char* OperationCaption(int opCode) {
  return opCode >= 0 && opCode <= op_code::kWholeRowUpdate ? HistoryOperationWord(opCode) : "";
}

}  // namespace korvel::timeline
