#pragma once
// The timeline block of version-127 project files, whose times are kept in an
// older unit that depends on the project tempo T and on a beat length B
// stored with each item. Reading converts every time into ticks and whole
// multiples of four ticks, as the rows of the current block hold them:
//   k = T / 120, Scale(v) = v / B x 60,
// Down4 rounds a start down to four ticks, Fit makes an item's total length
// positive (and, for lengths already of four ticks, a multiple of four),
// RoundPad rounds an adjustment away from zero to four ticks.
// The block has no event rows, no custom-camera names and no numbering
// table; its layout is the current block's for rows and row order.
#include <cstddef>
#include <span>
#include <string>

#include "korvel/timeline/files/timeline_block.h"

namespace korvel::timeline {

// The time conversions, exposed for their tests.
namespace old_block {
double Down4(double x);
// pad after Fit for an item whose visible content is vis ticks.
double Fit(double pad, double vis);
double RoundPad(double pad, double half);
}  // namespace old_block

// Reads a version-127 block from the front of bytes for a project at tempo
// (beats per minute, at least 1), converting every item. The content lengths
// come from the engine's content tables (the saved numbers, none remapped);
// faces are found again by name. Dances that blend in from their
// predecessor get a one-beat lead-in and no trims. The event panel keeps
// one empty row. False, with the reason, for anything out of range: the
// checks of DecodeTimelineBlock, and a beat length, speed or time that is not
// a positive finite number or gives a time no tick count holds. Camera links
// are kept by saved row and position, as in the current block.
bool DecodeOldTimelineBlock(std::span<const uint8_t> bytes, const BlockFaceCatalog& faces, int tempo,
                            TimelineBlock& block, std::size_t& consumed, std::string& error);

}  // namespace korvel::timeline
