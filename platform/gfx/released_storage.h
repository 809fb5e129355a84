#pragma once
// The memory of the GL objects a device reset releases, handed back: Mesa's
// software rasteriser keeps every texture and renderbuffer one of its
// finished scenes drew to or read until that scene is used again, and it
// keeps up to 64 scenes. Without a hand-back, the storage of the targets a
// reset releases stays with the scenes that last used them, for as long as
// the process runs and up to the 64 scenes' worth: a movie export resets to
// the movie's size and back, and each of the first exports of a session kept
// some 15 MB more of the earlier ones' targets.
namespace gfx {

// Makes the driver let go of the storage of deleted objects it still holds
// (on the software rasteriser: one flushed clear of a one-pixel target for
// each of its scenes), then returns the heap's free pages to the system.
// Needs the process's context current.
void ReturnReleasedStorage();

}  // namespace gfx
