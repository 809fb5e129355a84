#pragma once
// Which of the frame renderer's six character layer buffers the timeline
// needs: buffer c + 3 x k holds character c while it fades in (k = 0) or out
// (k = 1), and only a character event of c that shows it, or hides it, starts
// such a fade. A movie run makes only the buffers its timeline needs.
namespace korvel::timeline {

class TimelineModel;

// True when no character event on the event panel's rows fades character
// n % 3 in (n < 3) or out (n >= 3); true for n outside 0..5. The rows are
// read, not the runtime lists, so an event the lists have not taken in yet
// still finds its buffer; events on switched-off rows count too.
bool IsCharacterBufferUnused(TimelineModel& model, int n);

}  // namespace korvel::timeline
