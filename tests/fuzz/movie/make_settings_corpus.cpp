// Writes the movie settings fuzz seeds: the defaults, a full 16:9 block, a
// 4:3 block with every switch on, and blocks cut short or with a string that
// fills its field to the end.
//
//   movie_settings_fuzz_seeds <corpus folder>     (writes <folder>/settings)
#include <filesystem>
#include <fstream>
#include <string>

#include "korvel/movie/movie_render_settings.h"

namespace fs = std::filesystem;
using korvel::movie::EncodeMovieRenderSettings;
using korvel::movie::MovieRenderSettings;

namespace {

void Write(const fs::path& folder, const char* name, const MovieRenderSettings& s, size_t cut = 0) {
  const auto block = EncodeMovieRenderSettings(s);
  const size_t size = cut ? cut : block.size();
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(block.data()), std::streamsize(size));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path folder = fs::path(argv[1]) / "settings";
  fs::create_directories(folder);
  Write(folder, "defaults.dat", {});
  MovieRenderSettings wide;
  wide.OutputPath = "/home/user/ダンス/movie.avi";
  wide.Width = 1280;
  wide.Height = 720;
  wide.FrameRate = 30;
  wide.RangeStart = 1.5;
  wide.RangeEnd = 12.25;
  wide.VideoCompressor = "Motion JPEG";
  wide.AudioCompressor = "PCM";
  Write(folder, "wide.dat", wide);
  MovieRenderSettings narrow = wide;
  narrow.Aspect = 0;
  narrow.Width = 640;
  narrow.Height = 480;
  narrow.FrameRate = 24;
  narrow.Glow = narrow.SoftFilter = narrow.DepthOfField = narrow.SelfShadow = narrow.Physics = narrow.SoftShadow = 1;
  narrow.AntiAlias = 3;
  Write(folder, "narrow_all_on.dat", narrow);
  MovieRenderSettings full = wide;
  full.OutputPath = std::string(300, 'x');
  Write(folder, "full_path_field.dat", full);
  Write(folder, "cut_in_the_sizes.dat", wide, 310);
  return 0;
}
