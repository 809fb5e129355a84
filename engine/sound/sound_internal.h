#pragma once
// Steps the slot operations share. They run with SoundLock held by the caller
// (or, for the 3D and export operations, under the caller's promise that
// nothing else touches the slot).
#include <cstdint>

#include "engine/sound/sound_result.h"
#include "engine/sound/sound_slot.h"
#include "platform/sound/buffer.h"

// Mixer status to the module's result codes.
HRESULT ToHr(snd::Status status);
// ms to a byte offset of the slot's format, rounded down to whole frames.
uint32_t SoundMsToBytes(const snd::WaveFormat& format, uint32_t ms);
// A byte count of the slot's format in ms.
uint32_t SoundBytesToMs(const snd::WaveFormat& format, uint64_t bytes);
// Bytes per half of a streamed ring (whole frames).
uint32_t SoundHalfBytes(const SoundSlot& slot);

// Streamed, playing flag set and buffer 0 playing.
bool IsActivelyStreaming(SoundSlot& slot);
// Byte position of the slot's sound under buffer 0's play cursor.
HRESULT SlotBytePosition(SoundSlot& slot, uint32_t* bytes);

// Reads count data bytes of the source into dst (fewer when the data end:
// a WAV source up to its data size, a decoded one what its chunk holds).
HRESULT ReadSourceData(SoundSlot& slot, uint8_t* dst, uint32_t count, uint32_t* got);
// Back to the first data byte (decoded sources: time 0, the chunk dropped).
HRESULT RewindSource(SoundSlot& slot);
// Fills ring bytes [offset, offset + size) of buffer 0 from the source: a
// looping sound continues from its start when the data end, a non-looping one
// gets silence and a stop mark where its data end.
HRESULT FillRegion(SoundSlot& slot, uint32_t offset, uint32_t size);
// Refills the half of a streamed slot's ring that the cursor has left.
HRESULT RefillSlot(SoundSlot& slot);
// SetSoundTime without taking the lock.
HRESULT SeekSlotLocked(SoundSlot& slot, uint32_t ms);
// StopSoundSlot without taking the lock.
HRESULT StopSlotLocked(SoundSlot& slot);
// FreeSoundSlot without taking the lock.
void FreeSlotLocked(SoundSlot& slot);
// Reads the slot's whole sound into out (for the exports); a streamed slot is
// put back at its play position afterwards.
HRESULT ReadWholeSound(SoundSlot& slot, std::vector<uint8_t>* out);
