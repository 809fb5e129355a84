// Throughput of the movie's final assembly for 720 x 406 uncompressed
// segments (three of them, 10 s at 30 fps in all, with 48 kHz sound) into
// Motion JPEG and into the uncompressed choice, and of the recompression of one
// segment into Motion JPEG, beside the ffmpeg program's figure for that same
// encode (same quality, as many threads as it likes), measured in this run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "platform/media/encoder_catalogue.h"
#include "platform/media/encoder_options.h"
#include "platform/media/media_job.h"
#include "platform/media/movie_assembly.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 406;
constexpr int kFps = 30;
constexpr int kRuns = 3;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Frames per second of one assembly; 0 when it failed.
double Assemble(const media::MovieAssemblyPlan& plan, int frames) {
  // The clock starts before Prepare, so the figure covers setting up the assembly and starting its
  // job as well as the encoding.
  const auto start = std::chrono::steady_clock::now();
  media::MovieAssemblyStart result;
  std::shared_ptr<media::MovieAssembly> a = media::MovieAssembly::Prepare(plan, &result);
  if (!a) return 0;
  // The lambda holds its own shared pointer, which keeps the assembly alive for as long as the job
  // keeps the callable.
  auto job = media::MediaJob::Start([a](media::MediaJob& j) { return a->Run(j); });
  // Any end state other than complete yields 0, and that 0 enters the spread like any other run.
  if (job->Wait() != media::JobState::kComplete) return 0;
  return frames / Seconds(start);
}

// Prints the median, with the lowest and highest run in brackets.
void Report(const char* what, std::vector<double> runs) {
  const bench::Spread s = bench::SpreadOf(std::move(runs));
  std::printf("%-44s %7.1f frames/s (%.1f .. %.1f)\n", what, s.median, s.low, s.high);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  testsupport::TempDir dir;
  const std::vector<int> counts{100, 100, 100};
  std::vector<std::filesystem::path> segments;
  int first = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    segments.push_back(dir.Path() / ("seg" + std::to_string(i) + ".avi"));
    // The running sum in first gives the segments the starts 0, 100 and 200, so their frame
    // numbers continue from one file to the next.
    if (!movietest::WriteSegment(segments.back(), first, counts[i], kFps, kWidth, kHeight, true)) {
      std::printf("cannot write the segments\n");
      return 1;
    }
    first += counts[i];
  }
  // After the loop the running sum is the length of the whole movie, 300 frames.
  const int frames = first;
  const auto wav = dir.Path() / "sound.wav";
  // 300 frames at 30 fps last 10 s, which makes 480000 samples at 48 kHz.
  movietest::WriteWav(wav, movietest::ClickTrack(int64_t(frames) * 48000 / kFps, 1000), 48000);
  // The encoder is looked up once, before any timing, and its absence ends the bench.
  const media::EncoderEntry* mjpeg = media::FindEncoder(media::EncoderKind::kVideo, "Motion JPEG");
  if (!mjpeg) {
    std::printf("no Motion JPEG encoder\n");
    return 1;
  }

  media::MovieAssemblyPlan plan;
  plan.segments = segments;
  plan.fpsNum = kFps;
  // The length is in units of 100 ns: 300 * 10000000 / 30 = 100000000, or 10 s. The product before
  // the division is 3000000000, too large for a 32-bit int, hence the widening first.
  plan.audio = {{wav, 0, int64_t(frames) * 10000000 / kFps, 0}};
  plan.output = dir.Path() / "movie.avi";
  std::vector<double> intoMjpeg, intoRaw, recompress, ffmpeg;
  for (int run = 0; run < kRuns; ++run) {
    // One plan serves both assemblies. Only the encoder is switched between them, and it must be
    // set again on each pass because the raw run clears it.
    plan.videoEncoder = {mjpeg, {}};
    intoMjpeg.push_back(Assemble(plan, frames));
    plan.videoEncoder = {};
    intoRaw.push_back(Assemble(plan, frames));

    // A separate plan with a single segment and no sound, so this figure can stand beside the
    // ffmpeg one, which encodes the same file.
    media::MovieAssemblyPlan one;
    one.segments = {segments[0]};
    one.fpsNum = kFps;
    one.videoEncoder = {mjpeg, {}};
    one.uncompressedWhenRefused = false;
    one.output = dir.Path() / "seg0.avicomp.avi";
    recompress.push_back(Assemble(one, counts[0]));

    // The quotes keep a path with spaces in one piece for the shell, and -y lets later passes
    // overwrite the file of the first.
    const std::string command = "ffmpeg -v error -y -i '" + segments[0].string() +
                                "' -c:v mjpeg -pix_fmt yuvj420p -q:v 3 -threads 0 -f avi '" +
                                (dir.Path() / "ffmpeg.avi").string() + "'";
    const auto start = std::chrono::steady_clock::now();
    // The time includes starting the shell and the program. A run of 0.5 s gives 100 / 0.5 = 200
    // frames/s; a non-zero status, as when ffmpeg is not installed, is recorded as 0.
    ffmpeg.push_back(std::system(command.c_str()) == 0 ? counts[0] / Seconds(start) : 0);
  }
  // The load is read after all runs have ended, so it includes the load the bench itself caused.
  std::printf("movie assembly, %d x %d, %d frames at %d fps (load %s)\n", kWidth, kHeight, frames, kFps,
              bench::LoadAverage().c_str());
  Report("assembly into Motion JPEG with PCM sound", intoMjpeg);
  Report("assembly into uncompressed with PCM sound", intoRaw);
  Report("recompression of one segment (Motion JPEG)", recompress);
  Report("ffmpeg program, same segment and encode", ffmpeg);
  return 0;
}
