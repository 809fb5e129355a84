// Message boxes of the catalogue (texts written here in UTF-8, shown as the
// CP932 the message-box layer expects), and the one summary message for
// damaged catalogue files.
#pragma once

#include <set>
#include <string>
#include <vector>

// The dance editor's application title: the caption of its message boxes
// (those that name no other) and the name its settings profile is kept under.
inline constexpr char kKorvelAppTitle[] = "Tevora －コルヴェル－";
// The dance editor's window title, which its main window shows and the few
// boxes that carry it by name (the insert questions, the parts a loaded
// character lacked) take as their caption.
inline constexpr char kKorvelTitle[] = "Tevora -コルヴェル-";

// Shows a UTF-8 text in an OK box with the editor's application title.
void ShowCatalogMessage(const std::string& textUtf8);

// Collects the names of files that were skipped because they are damaged
// (too short for their record or payload, unusable fields), so that one load
// ends in one message rather than one box per file. A file is told once a
// run: the faces are read again at every face saved or deleted, and a file
// already named is left out of the message.
class DamagedFileList {
 public:
  void Add(const std::string& nameCp932) { m_names.push_back(nameCp932); }
  bool Empty() const { return m_names.empty(); }
  const std::vector<std::string>& Names() const { return m_names; }
  // Shows the summary of the files not yet in told, when there are any, adds
  // them to it, then forgets the list.
  void ShowAndClear(std::set<std::string>& told);

 private:
  std::vector<std::string> m_names;
};
