#pragma once
// The event page's picture preview: the picture or movie of the image event
// loaded for editing, held in a texture slot from 64 (a movie's frames in a
// slot of their own, named by its number and path, with the movie playing),
// drawn by view slot 1 into the page's picture frame through
// RenderEventImagePreview. It lives from one image event loaded for editing
// to the next load or to the page's end. No layout of the page shows the
// picture frame, so what view slot 1 draws there is seen by nobody; the state
// is the one the page's image fields would show.
//
// User-interface thread only; one preview is drawn at a time (the last one
// registered on view slot 1).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/graphics/device.h"
#include "korvel/media/movie_player.h"

namespace korvel::tabs {

// The first texture slot the preview's picture or movie takes.
inline constexpr int kEventPreviewFirstTextureSlot = 64;
// The view slot that draws the preview.
inline constexpr int kEventPreviewViewSlot = 1;

class EventImagePreview {
 public:
  // picture: the page's picture frame, which view slot 1 presents into (not
  // owned; it outlives the preview).
  explicit EventImagePreview(ViewWindow picture) : m_picture(picture) {}
  ~EventImagePreview();
  EventImagePreview(const EventImagePreview&) = delete;
  EventImagePreview& operator=(const EventImagePreview&) = delete;

  // The preview of an image event's file (CP932 path): the last one
  // released, then a still picture loaded from slot 64, or for a movie a free
  // slot from 64 named "%04d%s" (slot, path) at the movie's frame size
  // (GetAviFrameSize) with a player handing it its frames and playing. When
  // a slot was taken, view slot 1 draws it into the picture frame. A file
  // that cannot be loaded leaves no slot and view slot 1 unregistered.
  void Load(const std::string& pathCp932, bool movie);
  // View slot 1 no longer draws the preview, the slot's reference is given
  // back and the player stopped and deleted.
  void Release();

  // The state the page keeps: the slot (-1 none), whether the preview holds
  // a reference to it, and the movie's player (null for a still picture).
  int32_t EventPreviewTextureSlot = -1;
  int32_t EventPreviewTextureLoaded = 0;
  std::unique_ptr<CMoviePlayer> EventPreviewMoviePlayer;

 private:
  ViewWindow m_picture;
};

// The render callback of view slot 1 while the page shows a picture: the
// preview's texture stretched over the slot's back buffer (a movie's frames,
// stored bottom row first, turned upright), with the timeline window's update
// flag held off meanwhile. 0, or the failure code when the slot's back buffer
// cannot be had (nothing drawn, the flag restored); 0 without a preview.
int RenderEventImagePreview();

}  // namespace korvel::tabs
