#pragma once
// Writes an AVI file with FFmpeg's AVI muxer (OpenDML past 1 GB) from the
// packets of opened encoders. Only a local file is created: the name is never
// taken as a URL or a protocol. Uncompressed pictures are stored bottom-up
// with a positive height, as DIBs are, for the widest player support; the
// caller hands them over bottom row first.
#include <filesystem>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVPacket;

namespace media {

enum class AviOutputError { kNone, kOutOfMemory, kCannotCreate };

class AviOutput {
 public:
  // Creates (or truncates) the file; null with the reason when it cannot be
  // (and the system's, an errno, in *osError when given).
  static std::unique_ptr<AviOutput> Create(const std::filesystem::path& path, AviOutputError* error,
                                           int* osError = nullptr);
  // Closes the file; an output not finished is left as far as it was written.
  ~AviOutput();
  AviOutput(const AviOutput&) = delete;
  AviOutput& operator=(const AviOutput&) = delete;

  // Adds a stream for the packets of an opened encoder; its index, or -1.
  int AddStream(const AVCodecContext* encoder);
  // Adds a stream for packets as another file's stream holds them, timed in
  // timeBase, pictures at frameRate; its index, or -1.
  int AddStream(const AVCodecParameters* parameters, AVRational timeBase, AVRational frameRate);
  // Writes the header once every stream is added.
  bool Begin();
  // Writes a packet of the encoder of stream (its times in the encoder's time
  // base), interleaved with the other streams. Takes the packet's data.
  bool Write(AVPacket* packet, const AVCodecContext* encoder, int stream);
  // The same for a packet timed in timeBase.
  bool Write(AVPacket* packet, AVRational timeBase, int stream);
  // Writes the index and closes the file.
  bool Finish();
  // The errno of the file's failed write or close (a full disk, ...); 0 when
  // none failed or the failure was not the system's.
  int OsError() const { return m_osError; }

 private:
  AviOutput() = default;
  AVFormatContext* m_format = nullptr;
  // Keeps the system's error of a failed step (an FFmpeg result).
  bool Note(int result);

  bool m_begun = false;
  int m_osError = 0;
};

}  // namespace media
