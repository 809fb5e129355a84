#include "korvel/catalog/catalog_messages.h"

#include <algorithm>


#include "korvel/catalog/catalog_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

void ShowCatalogMessage(const std::string& textUtf8) {
  os::ShowMessageBox(os::Utf8ToCp932(textUtf8), os::Utf8ToCp932(kKorvelTitle), os::MB_OK | os::MB_ICONEXCLAMATION);
}

void DamagedFileList::ShowAndClear() {
  if (m_names.empty()) return;
  // The names are CP932 already; only the fixed text needs converting.
  std::string text = os::Utf8ToCp932("次のデータファイルは壊れているため読み込みませんでした");
  const size_t named = std::min(m_names.size(), size_t(kMaxNamedRejectedFiles));
  for (size_t i = 0; i < named; ++i) text += "\n" + m_names[i];
  if (m_names.size() > named) {
    text += "\n" + os::Utf8ToCp932("ほか" + std::to_string(m_names.size() - named) + "件");
  }
  os::ShowMessageBox(text, os::Utf8ToCp932(kKorvelTitle), os::MB_OK | os::MB_ICONEXCLAMATION);
  m_names.clear();
}
