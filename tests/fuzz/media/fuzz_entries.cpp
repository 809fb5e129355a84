/*
 * Sends one input through the whole sequence reader twice, then repeats the dump, tempo map, track
 * and note time steps separately, so they run whatever the reader made of the bytes.
 */
#include "tests/fuzz/media/fuzz_entries.h"

#include "korvel/media/smf_reader.h"
#include "korvel/media/vsq_file.h"
#include "korvel/media/vsq_sequence.h"
#include "platform/os/message_box.h"

void FuzzVsqBytes(const uint8_t* data, size_t size) {
  // The question box is answered Yes without a word.
  static const bool quiet = [] {
    os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned) { return os::IDYES; });
    return true;
  }();
  (void)quiet;
  korvel::ReadVsqBytes(data, size, 1);
  korvel::ReadVsqBytes(data, size, 0);

  korvel::SmfDump dump;
  // Nothing is tested here; the steps below take the dump as it stands.
  korvel::ReadSmf(data, size, &dump);
  const auto tempoMap = korvel::NormalizeTempoMap(dump.tempos);
  for (const auto& track : korvel::ParseVsqTracks(dump.text, dump.tracks))
    for (const korvel::VsqNote& note : track) korvel::NoteTimeMs(tempoMap, note.tick, note.lengthTicks);
}
