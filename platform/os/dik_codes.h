// DirectInput key codes: the indexes of the 256-byte keyboard state the engine
// polls (scan-code order of a PC keyboard; 0x80 and up for the extended keys).
#pragma once

#include <cstdint>

namespace os::dik {

inline constexpr uint8_t kEscape = 0x01;
inline constexpr uint8_t k1 = 0x02;  // 1..9 are 0x02..0x0A, 0 is 0x0B
inline constexpr uint8_t k0 = 0x0B;
inline constexpr uint8_t kMinus = 0x0C;
inline constexpr uint8_t kEquals = 0x0D;
inline constexpr uint8_t kBack = 0x0E;
inline constexpr uint8_t kTab = 0x0F;
inline constexpr uint8_t kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13, kT = 0x14, kY = 0x15, kU = 0x16, kI = 0x17,
                         kO = 0x18, kP = 0x19;
inline constexpr uint8_t kReturn = 0x1C;
inline constexpr uint8_t kLControl = 0x1D;
inline constexpr uint8_t kA = 0x1E, kS = 0x1F, kD = 0x20, kF = 0x21, kG = 0x22, kH = 0x23, kJ = 0x24, kK = 0x25,
                         kL = 0x26;
inline constexpr uint8_t kLShift = 0x2A;
inline constexpr uint8_t kZ = 0x2C, kX = 0x2D, kC = 0x2E, kV = 0x2F, kB = 0x30, kN = 0x31, kM = 0x32;
inline constexpr uint8_t kComma = 0x33, kPeriod = 0x34, kSlash = 0x35;
inline constexpr uint8_t kRShift = 0x36;
inline constexpr uint8_t kLMenu = 0x38;  // left Alt
inline constexpr uint8_t kSpace = 0x39;
inline constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr uint8_t kF11 = 0x57, kF12 = 0x58;
inline constexpr uint8_t kRControl = 0x9D;
inline constexpr uint8_t kRMenu = 0xB8;  // right Alt
inline constexpr uint8_t kHome = 0xC7, kUp = 0xC8, kPrior = 0xC9, kLeft = 0xCB, kRight = 0xCD, kEnd = 0xCF,
                         kDown = 0xD0, kNext = 0xD1, kInsert = 0xD2, kDelete = 0xD3;

}  // namespace os::dik
