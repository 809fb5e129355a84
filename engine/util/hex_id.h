#pragma once
// Sixteen-byte identifiers (user item names, part ids) as 32 hexadecimal digits.
#include <cstdint>

// Reads up to 32 hexadecimal digits, two per byte, into out. A character that is
// not a hexadecimal digit counts as '0'; the end of the text fills the remaining
// bytes with 0. Returns 0 when all 32 digits were present and valid, else 1.
int HexToBytes(uint8_t out[16], const char* text);

// Writes the 16 bytes as 32 lower-case hexadecimal digits and a terminating zero.
void BytesToHex(char out[33], const uint8_t bytes[16]);
