#pragma once
// Lip-sync from the project's voice file: a singing-sequence file is read as
// notes; any other file is opened in the shared player, its waveform captured
// under the progress dialog, and waveform-driven segments built from it.

// Rebuilds the lip-sync from the project's voice file. ask is 0 after a
// project is opened (the segments only feed the runtime voice lists) and 1
// when the user picks a voice file (a sequence file's segments may become lip
// items). An audio file that cannot be captured clears the voice path and
// disables the discard button. The music, when open, is reopened afterwards.
void UpdateVoiceLipSync(int ask);
// Captures the open voice file's waveform into the voice waveform under the
// progress dialog; 0 on success, 1 on failure (with a message) or cancel.
int GenerateVoiceLipSync();
