#pragma once
// The shared media player: one per process, it plays the project's music (or,
// while lip-sync is generated, the voice file) through FFmpeg's decoders and
// our mixer, with position, seeking, a playback rate (the mixer resamples, so
// the pitch follows the speed) and volume and balance in hundredths of a
// decibel. All entry points are free functions over process-wide state, meant
// for the user-interface thread; a feeder thread keeps the mixer's ring full.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/sound/sound_result.h"

namespace snd {
class Device;
}

// Closes what is open and opens the audio file at path (CP932). A file that
// cannot be decoded, that carries a picture stream (a video) or that the mixer
// cannot play shows "オーディオファイルの読み込みに失敗しました。" with why and
// the file, and leaves the player closed with a failure code; S_OK when it
// opened (stopped, at 0).
HRESULT LoadAudioFile(void* ownerWindow, const char* pathCp932);
// True while the player is open on the audio file at path (CP932).
bool IsMediaOpenOn(const char* pathCp932);
// True when the last open failed on the audio file at path (CP932), until a
// file opens.
bool DidMediaFailOn(const char* pathCp932);
// Why the last open failed (UTF-8, the reason its message gave), until a
// file opens.
std::string MediaFailureReason();
// Stops and releases the player and any waveform capture; E_FAIL when nothing was open.
HRESULT CloseMedia();
// Moves the position to seconds (truncated to 100 ns); a running player is
// paused around the move. E_FAIL when closed, E_INVALIDARG below 0.
HRESULT SeekMedia(double seconds);
// Playback speed factor (1 = as recorded); E_INVALIDARG for a rate that is
// not positive or that the mixer cannot play.
HRESULT SetMediaRate(double rate);
HRESULT RunMedia();
// Pauses with the volume muted around the pause (a muted player stays muted).
HRESULT PauseMedia();
// Length of the file in seconds; 0 when closed.
double GetMediaDuration();
// The open file plays no further than seconds into it (0: to its end), and
// stops there to the sample, across seeks; opening a file clears it. E_FAIL
// when closed.
HRESULT SetMediaEndTime(double seconds);
// True while the player runs with an end time set and has sound left before it.
bool IsMediaPlayingToEndTime();
// Volume 0..100 (0 = silence, else (v - 100) x 50 hundredths of a decibel) and
// balance 0..100 ((b - 50) x 200); -1 leaves a value as it is. E_FAIL when
// closed or when a value lies outside -1..100.
HRESULT SetMediaVolume(int32_t volume, int32_t balance);
// 0 stopped, 1 paused, 2 running; 0 when closed.
int GetMediaState();
// Seconds at the play cursor; 0 when closed.
double GetMediaPosition();

namespace korvel {

// The mixer the player plays through (not owned; the engine's, for one). Without
// one, each opened file gets a mixer of its own on the audio device. A file
// open on the mixer being replaced is closed first, so the caller may then
// destroy that mixer.
void SetMediaOutputDevice(snd::Device* device);
// That mixer (null when none was given).
snd::Device* MediaOutputDevice();

// Test hooks. In manual mode no feeder thread runs: a test pulls frames from
// its headless device and calls RunMediaStreamPass to refill the ring.
void SetMediaManualModeForTesting(bool on);
void RunMediaStreamPass();
// How many files the player has opened since the process started.
uint64_t GetMediaOpenCountForTesting();
// The mixer's current volume and pan of the player's buffer.
HRESULT GetMediaVolumeForTesting(int32_t* volume, int32_t* balance);
// Called with every state change (0 stopped, 1 paused, 2 running), with the
// player's lock held: the observer must not call the player.
void SetMediaStateObserverForTesting(std::function<void(int)> observer);

}  // namespace korvel
