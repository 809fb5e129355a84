/*
 * Shows the catalogue's warnings and turns a load's damaged names into one capped message.
 */
#include "korvel/catalog/catalog_messages.h"

#include <algorithm>

#include "korvel/catalog/catalog_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

void ShowCatalogMessage(const std::string& textUtf8) {
  os::ShowMessageBoxUtf8(textUtf8, kKorvelAppTitle, os::MB_OK | os::MB_ICONEXCLAMATION);
}

void DamagedFileList::ShowAndClear(std::set<std::string>& told) {
  std::vector<std::string> names;
  // The insertion succeeds just for names new to told, which drops repeats within this list as
  // well as files named earlier.
  for (const std::string& name : m_names)
    if (told.insert(name).second) names.push_back(name);
  m_names.clear();
  if (names.empty()) return;
  // The names are CP932 already; only the fixed text needs converting.
  std::string text = os::Utf8ToCp932("次のデータファイルは壊れているため読み込みませんでした");
  const size_t named = std::min(names.size(), size_t(kMaxNamedRejectedFiles));
  for (size_t i = 0; i < named; ++i) text += "\n" + names[i];
  // With 13 new names, 10 are listed and the last line counts the other 3.
  if (names.size() > named) {
    text += "\n" + os::Utf8ToCp932("ほか" + std::to_string(names.size() - named) + "件");
  }
  os::ShowMessageBox(text, os::Utf8ToCp932(kKorvelAppTitle), os::MB_OK | os::MB_ICONEXCLAMATION);
}
