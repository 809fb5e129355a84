#pragma once
// Where the sound server's client library keeps what it writes.
//
// SDL's output reaches the desktop's sound server through PulseAudio's client
// library. Without XDG_RUNTIME_DIR, that library keeps the folder it looks for
// the server's socket in behind a link it makes in the home
// (~/.config/pulse/<machine id>-runtime, pointing into /tmp), so a program run
// with TEVORA_HOME would still write into the home.
namespace snd {

// With TEVORA_HOME set and neither PULSE_RUNTIME_PATH nor XDG_RUNTIME_DIR,
// points the client's runtime folder at TEVORA_HOME's runtime folder
// (os::RuntimeFolder() / "pulse"), unless the home already holds a link that
// leads to a live runtime folder: a server started without XDG_RUNTIME_DIR
// listens there, and the client keeps finding it. Without such a link no
// server listens where the client would look, so it finds the same server
// either way (the system's, or one a client.conf or the X display names).
// Call first thing in main, before any other thread runs: it sets the
// process's environment, which the programs' children inherit.
void KeepSoundClientFilesInTevoraHome();

}  // namespace snd
