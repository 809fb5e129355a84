/*
 * Applies or undoes the archive scramble byte by byte; both directions share Apply and advance the
 * same key index or running byte.
 */
#include "engine/package/pac_scramble.h"

#include <utility>

#include "engine/package/package_constants.h"

namespace {

uint8_t Ror1(uint8_t v) { return static_cast<uint8_t>((v >> 1) | (v << 7)); }
uint8_t Rol1(uint8_t v) { return static_cast<uint8_t>((v << 1) | (v >> 7)); }

}  // namespace

PacScrambler::PacScrambler(uint8_t mode, std::string key) : m_mode(mode), m_key(std::move(key)) {
  // NextKeyByte indexes the key unconditionally, so it must never be empty.
  if (m_key.empty()) m_key.assign(1, pkgconst::kPacPackageKey[0]);
  m_running = mode == 3 ? pkgconst::kPacMode3Start : pkgconst::kPacMode2Start;
}

uint8_t PacScrambler::NextKeyByte() {
  const auto b = static_cast<uint8_t>(m_key[m_keyPos]);
  if (++m_keyPos >= m_key.size()) m_keyPos = 0;
  return b;
}

void PacScrambler::Descramble(uint8_t* bytes, size_t n) { Apply(bytes, n, false); }

void PacScrambler::Scramble(uint8_t* bytes, size_t n) { Apply(bytes, n, true); }

void PacScrambler::Apply(uint8_t* bytes, size_t n, bool scramble) {
  if (m_mode > 3) return;  // modes 4..255 store bytes as they are
  for (size_t i = 0; i < n; ++i) {
    if (m_mode == 0) {
      bytes[i] ^= pkgconst::kPacMode0Xor;
    } else if (m_mode == 1) {
      bytes[i] ^= NextKeyByte();
    } else {
      // Modes 2 and 3: y = ROL1(x) ^ r when scrambling, x = ROR1(y ^ r) back.
      bytes[i] = scramble ? static_cast<uint8_t>(Rol1(bytes[i]) ^ m_running)
                          : Ror1(static_cast<uint8_t>(bytes[i] ^ m_running));
      // Steps by position and not by data, so both directions see the same sequence.
      m_running = pkgconst::PacRunningStep(m_running);
    }
  }
}
