/*
 * Stores the input as a file, reads it as a start picture and, if that succeeds, checks the
 * picture and a rewritten copy of it. Rejected input simply returns; a failed check aborts, which
 * the fuzzer records as a crash.
 */
#include "tests/fuzz/pindle/start_picture_fuzz_entry.h"

#include <cstdlib>

#include "editors/startup/start_picture.h"
#include "tests/fuzz/scratch_app_folder.h"

namespace {

const fuzzsupport::ScratchAppFolder& Scratch() {
  static const fuzzsupport::ScratchAppFolder folder("start-picture");
  return folder;
}

}  // namespace

void FuzzStartPictureFile(const uint8_t* data, size_t size) {
  if (!Scratch().Put("cache/Pindle-start-screen.bin", data, size)) return;
  const auto path = Scratch().Path() / "cache" / "Pindle-start-screen.bin";
  const auto stored = pindle::ReadStartPictureFile(path);
  if (!stored) return;
  const pindle::StartPicture& picture = stored->picture;
  // The cast makes the product size_t, so large sizes do not wrap in a narrower type.
  if (picture.width == 0 || picture.height == 0 || picture.pixels.size() != size_t(picture.width) * picture.height)
    std::abort();
  // Written again, the same file.
  const auto again = Scratch().Path() / "cache" / "again.bin";
  if (!pindle::WriteStartPicture(again, stored->key, picture)) std::abort();
  const auto back = pindle::ReadStartPictureFile(again);
  if (!back || back->key != stored->key || back->picture.pixels != picture.pixels) std::abort();
}
