#pragma once
// The byte scramble of package archives, selected per archive by the header's
// mode byte. A scrambler keeps its position (key index, running byte), so a
// run of bytes may be passed in pieces. The constants live in
// package_constants.h.
#include <cstddef>
#include <cstdint>
#include <string>

class PacScrambler {
 public:
  // mode 0..3 scramble, any other mode leaves bytes as they are; key is the
  // mode-1 key (its first byte is used for every byte when it is empty).
  PacScrambler(uint8_t mode, std::string key);

  // Undoes the scramble over n bytes in place, continuing the running state.
  void Descramble(uint8_t* bytes, size_t n);
  // Applies the scramble over n bytes in place (the packer's direction).
  void Scramble(uint8_t* bytes, size_t n);

 private:
  uint8_t NextKeyByte();
  void Apply(uint8_t* bytes, size_t n, bool scramble);

  uint8_t m_mode;
  std::string m_key;
  size_t m_keyPos = 0;
  uint8_t m_running = 0;
};
