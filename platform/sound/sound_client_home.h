#pragma once
// Where the sound server's client library keeps what it writes.
//
// SDL's output reaches the desktop's sound server through PulseAudio's client
// library. Without XDG_RUNTIME_DIR, that library keeps the folder it looks for
// the server's socket in behind a link it makes in the home
// (~/.config/pulse/<machine id>-runtime, pointing into /tmp), so a program run
// with TEVORA_HOME would still write into the home.
#include <array>
#include <span>
#include <string>

namespace snd {

// The files the client reads the machine's id from, in its order.
inline constexpr std::array<const char*, 2> kMachineIdFiles = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

// The name of the client's runtime link in the home: the machine's id and
// "-runtime". The id is the first line of the first of idFiles that opens (an
// empty line counts as none), else the host name, as the client names it:
// a minimal root, a container or a chroot often has neither file.
std::string SoundClientRuntimeLinkName(std::span<const char* const> idFiles = kMachineIdFiles);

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
