/*
 * Holds one shared record; a reset assigns in place, so references stay valid.
 */
#include "engine/model/instance/shadow_view_settings.h"

namespace {
ShadowViewSettings g_settings;
}

ShadowViewSettings& GetShadowViewSettings() { return g_settings; }
void ResetShadowViewSettings() { g_settings = ShadowViewSettings{}; }
