#include "korvel/timeline/project/image_event_pictures.h"

#include <cstdint>
#include <vector>

#include "engine/graphics/texture_table.h"
#include "korvel/preview/event_movies.h"
#include "korvel/preview/picture_overlay.h"
#include "platform/gfx/resource.h"

namespace korvel::timeline {
namespace {

// The start state of an image event: four colour values, then X, Y, width,
// height and depth.
enum { kStateX = 4, kStateY = 5, kStateWidth = 6, kStateHeight = 7 };

// The low 16 bits of the value's whole part; values no int32 holds give 0.
int16_t Low16(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<int16_t>(static_cast<int32_t>(v));
}

// A picture event whose file is a video rather than a picture: its player
// (event video `number`) hands its frames to a texture slot of its own, which
// the picture shows. The slot, or -1 when the file is no playable video.
int32_t OpenVideo(EventImageRecord& image, int number) {
  const int slot = FindFreeTextureSlot(kImageEventFirstTextureSlot);
  if (slot < 0) return -1;
  gfx::Texture* frames = nullptr;
  const int movie = AddEventMovie(image.path.c_str(), number, &frames, slot);
  if (movie < 0) return -1;
  if (!frames) {
    ClearEventMovie(movie);
    return -1;
  }
  // The player keeps the texture; the slot only borrows it.
  SetBorrowedTexture(frames, static_cast<short>(slot), static_cast<short>(frames->Width()),
                     static_cast<short>(frames->Height()));
  frames->Release();
  image.movieNumber = movie;
  return slot;
}

void AddPictures(EventImageRecord& image, int* videos) {
  int32_t slot = -1;
  image.movieNumber = -1;
  if (!image.path.empty()) {
    slot = LoadTextureFile(image.path.c_str(), kImageEventFirstTextureSlot, nullptr, gfx::fmt::kUnknown,
                           gfx::filter::kLinear);
    if (slot < 0) {
      slot = OpenVideo(image, *videos);
      if (slot >= 0) ++*videos;
    }
  }
  const auto& s = image.startState;
  std::vector<PictureSource>& sources = PictureSources();
  std::vector<Picture>& pictures = Pictures();
  // The source keeps the event's four start values as the event list stores them.
  sources.push_back({Low16(s[kStateX]), Low16(s[kStateY]), Low16(s[kStateWidth]), Low16(s[kStateHeight]),
                     static_cast<int16_t>(slot)});
  Picture picture;
  // A video's rows come bottom-up: it is shown mirrored top to bottom.
  picture.flags = kPictureBlend | (image.movieNumber >= 0 ? kPictureMirrorY : 0);
  picture.left = s[kStateX];
  picture.top = s[kStateY];
  picture.right = s[kStateX] + s[kStateWidth];
  picture.bottom = s[kStateY] + s[kStateHeight];
  picture.source = static_cast<int32_t>(sources.size()) - 1;
  picture.alpha = 255;
  picture.srcBlend = 5;   // source alpha
  picture.destBlend = 6;  // inverse source alpha
  image.pictureNumber = static_cast<int32_t>(pictures.size());
  pictures.push_back(picture);
}

}  // namespace

void LoadImageEventPictures(TimelineBlock& block) {
  // The previous project's videos release their own slots.
  for (int n = 0; n < EventMovieCount(); ++n) ClearEventMovie(n);
  for (const PictureSource& source : PictureSources()) {
    if (source.textureSlot >= 0) ReleaseTextureSlot(source.textureSlot);
  }
  PictureSources().clear();
  Pictures().clear();
  int videos = 0;
  for (BlockRow& row : block.events) {
    for (DragItem& item : row.items) {
      if (item.m_Event && item.m_Event->m_Type == 6 && item.m_Event->m_Image && !item.m_Event->m_Image->path.empty()) {
        AddPictures(*item.m_Event->m_Image, &videos);
      }
    }
  }
}

}  // namespace korvel::timeline
