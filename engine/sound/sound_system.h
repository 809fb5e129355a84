#pragma once
// The sound module: 256 sound slots, each holding one sound (WAV, Ogg Vorbis or
// MP3) in a one-second buffer of the software mixer. A sound shorter than the
// buffer plays from it as it stands (static); a longer one is streamed: a
// background thread refills the half of the buffer that has just been played
// every 250 ms. All slot operations take SoundLock unless stated.
#include <cstdint>

#include "engine/sound/sound_result.h"
#include "platform/math/math.h"

class CCritSec;
namespace snd {
class Device;
}

// Play flag: the sound loops.
inline constexpr uint32_t DSBPLAY_LOOPING = 0x1;
// Status bits of GetSoundStatus.
inline constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
inline constexpr uint32_t DSBSTATUS_LOOPING = 0x4;

// Guards the slot table and every mixer call made on a slot's behalf.
extern CCritSec SoundLock;

// Opens the mixer on the audio device (SDL's dummy driver when there is none),
// places the listener and starts the streaming thread; S_OK or E_FAIL.
HRESULT InitSoundSystem(void* mainWindow);
// Stops the streaming thread, frees all slots and closes the mixer.
void ShutdownSoundSystem();
// The mixer the slots play through: null before InitSoundSystem and after
// ShutdownSoundSystem. Another player of the program may create buffers on it
// (one mixer, one clock); it must let them go before the sound system shuts down.
snd::Device* GetSoundDevice();

// Loads a sound into the slot, replacing what it held. A path ending in ".ogg"
// or ".mp3" (any case) opens that decoder; otherwise a memory block, when given,
// is read as a WAV image in place (the caller keeps it alive while the slot is
// loaded), else the path as a WAV file. A 3D slot needs a mono PCM sound and
// gets `bufferCount` buffers (0 means 1). S_OK or E_FAIL (the slot stays empty).
HRESULT LoadSoundSlot(const char* path, short slot, int is3D, uint32_t bufferCount, const void* memory,
                      uint32_t memorySize);
// Stops and releases everything the slot holds.
HRESULT FreeSoundSlot(short slot);
// Starts buffer 0; flags DSBPLAY_LOOPING or 0. A paused slot resumes where it paused.
HRESULT PlaySoundSlot(short slot, uint32_t priority, uint32_t flags);
// Stops every buffer; the position is kept.
HRESULT StopSoundSlot(short slot);
// Stops every buffer and remembers the position for the next PlaySoundSlot.
HRESULT PauseSoundSlot(short slot);
// Volume 0..1 (clamped) as 600 x log2(v) hundredths of a decibel; -10000 at or below 0.004.
HRESULT SetSoundVolume(short slot, float volume);
// Plays every buffer at its original frequency times ratio (>= 0), held to 100..200,000 Hz.
HRESULT SetSoundSpeed(short slot, double ratio);
// Sets every buffer to hz (100..200,000, else E_FAIL).
HRESULT SetSoundFrequency(short slot, uint32_t hz);
// Moves the slot to ms (rounded down to 10 ms); E_INVALIDARG beyond the end of a streamed sound.
HRESULT SetSoundTime(short slot, uint32_t ms);
// Play position in milliseconds.
HRESULT GetSoundPosition(short slot, uint32_t* ms);
// Length of the sound in milliseconds; 0 for an empty or invalid slot.
uint32_t GetSoundLength(short slot);
// DSBSTATUS_PLAYING / DSBSTATUS_LOOPING when any buffer plays / loops.
HRESULT GetSoundStatus(short slot, uint32_t* status);
// True when GetSoundStatus succeeds and reports playing.
bool IsSoundPlaying(short slot);
// The slot's own playing flag (set by play, cleared by stop); false for an invalid slot.
bool GetSoundPlayingFlag(int slot);
// The play flags given to the last PlaySoundSlot; 0 for an invalid slot.
uint32_t GetSoundLoopFlag(short slot);

// 3D: these take no lock; callers keep them apart from other calls on the slot.
// Plays one idle buffer of a 3D slot at a position (with steal, a busy one when all play).
HRESULT PlaySoundSlot3D(short slot, const d3dx::Vector3* position, const d3dx::Vector3* velocity, uint32_t priority,
                        int loop, int steal);
// Moves every buffer of a 3D slot.
HRESULT SetSound3DPosition(short slot, const d3dx::Vector3* position, const d3dx::Vector3* velocity);
// Places the listener at the look-at point, facing the eye (the camera's eye
// and look-at point are what SetSoundListener, engine/view/sound_listener.h, passes).
void SetSoundListenerFromView(const d3dx::Vector3& eye, const d3dx::Vector3& target, float distanceFactor,
                              float dopplerFactor, float rolloffFactor);

// Sample value at the play cursor, -1..1; 0 when not playing or for an invalid slot.
float GetSoundLevel(short slot);

// One position record of a panned export: listener L and the points A and B
// (only x and z are used).
struct SoundPanPosition {
  d3dx::Vector3 listener;
  d3dx::Vector3 a;
  d3dx::Vector3 b;
};
// Writes the slot's whole sound as a WAV file (no lock).
HRESULT SaveSoundAsWave(const char* path, short slot);
// Writes a mono 16-bit 3D slot as a stereo WAV panned by the records (no lock).
HRESULT SaveSoundAsPannedWave(const char* path, short slot, const SoundPanPosition* records, int count);

// One pass of the streaming thread: refills every actively streaming slot.
void RunSoundStreamPass();

// Test hooks. With manual mode on, InitSoundSystem mixes headless (frames move
// only when a test pulls them from GetSoundDeviceForTesting()) and starts no
// streaming thread (tests call RunSoundStreamPass).
void SetSoundManualModeForTesting(bool on);
snd::Device* GetSoundDeviceForTesting();
