#pragma once
// The order in which a warm-up's workers (draw_warm_up.h) take the entries of
// a start-draws list. The workers take the next entry as each becomes free, so
// what is taken last bounds when the warm-up ends. The longest work is the
// driver's vertex code for the character's skinning (a few hundred
// milliseconds each, more the more bones a vertex takes, which its text does
// not tell), met last at a start: in the recorded order it began after all
// the links and still ran when the character was first drawn, which then
// compiled it again itself. The order here:
//   1. the clears, which the driver may draw with programs of its own: the
//      device makes them as it is made, before anything else;
//   2. one draw of each vertex shader and layout (the longest vertex shader
//      first), each followed by one of the links (in the recorded order),
//      until either runs out: the vertex code starts at once on about half
//      of the workers while the others make the links, which the program
//      makes while its engine starts and waits for when they are not done;
//   3. the other draws, the longest pixel shader first: a draw sharing its
//      vertex code with one taken before it then mostly finds that code
//      compiled rather than compiling it a second time beside it.
#include <cstdint>
#include <vector>

#include "platform/gfx/start_draws.h"

namespace gfx {

// The indices of draws.entries, each once, in the order to replay them.
std::vector<uint32_t> WarmUpOrder(const StartDraws& draws);

}  // namespace gfx
