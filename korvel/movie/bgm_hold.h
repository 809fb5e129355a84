#pragma once
// The hold a movie run keeps on the project's music file from its start
// checks until the dialog's controls come back: the file open for reading.
// Linux has no deny-write sharing mode; the open descriptor at least keeps
// the file's contents alive if it is replaced or deleted meanwhile.
#include <filesystem>

namespace korvel::movie {

class BgmHold {
 public:
  BgmHold() = default;
  BgmHold(const BgmHold&) = delete;
  BgmHold& operator=(const BgmHold&) = delete;
  ~BgmHold() { Close(); }

  // Opens path for reading (closing any earlier hold); false when it cannot,
  // with the errno in *error when given (EISDIR for anything but a file).
  bool Open(const std::filesystem::path& path, int* error = nullptr);
  bool IsOpen() const { return m_fd >= 0; }
  void Close();

 private:
  int m_fd = -1;
};

}  // namespace korvel::movie
