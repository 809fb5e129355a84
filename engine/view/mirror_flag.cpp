/*
 * Keeps one process-wide byte; any nonzero input, such as 4, is stored as 1.
 */
#include "engine/view/mirror_flag.h"

namespace {
uint8_t g_mirror = 0;
}  // namespace

uint8_t GetMirrorFlag() { return g_mirror; }

void SetMirrorFlag(uint8_t on) { g_mirror = on ? 1 : 0; }
