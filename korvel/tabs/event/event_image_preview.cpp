#include "korvel/tabs/event/event_image_preview.h"

#include <cstdio>

#include "engine/graphics/render_states.h"
#include "engine/graphics/target_quads.h"
#include "engine/graphics/texture_table.h"
#include "engine/graphics/view_slots.h"
#include "engine/view/mirror_flag.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/tabs/event/event_media_probe.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/resource.h"
#include "platform/os/cp932.h"
#include "platform/os/crit_sec.h"

namespace korvel::tabs {
namespace {

// The preview view slot 1 draws (null while it draws none of them).
const EventImagePreview* g_drawn = nullptr;

void RenderCallback() { RenderEventImagePreview(); }
void RestoreCallback() { RestoreThumbnailWindow(); }
void LostCallback() { LostThumbnailWindow(); }

// The movie's frames in a free slot from 64: the slot named by its number
// and the path, at the movie's frame size, the player's texture parked in it.
int OpenMovieSlot(const std::string& pathCp932, std::unique_ptr<CMoviePlayer>* player) {
  const int slot = FindFreeTextureSlot(kEventPreviewFirstTextureSlot);
  int width = 0, height = 0;
  if (slot < 0 || !GetAviFrameSize(os::Cp932ToUtf8(pathCp932), &width, &height)) return -1;
  auto movie = std::make_unique<CMoviePlayer>();
  gfx::Texture* frames = nullptr;
  if (d3dx::Failed(movie->InitTextureRenderer(GetD3DDevice(), pathCp932.c_str(), 0)) ||
      d3dx::Failed(movie->GetTexture(&frames)) || !frames)
    return -1;
  // The player keeps the texture; the slot only borrows it.
  SetBorrowedTexture(frames, static_cast<short>(slot), static_cast<short>(width), static_cast<short>(height));
  frames->Release();
  char name[16];
  std::snprintf(name, sizeof name, "%04d", slot);
  if (TextureSlot* record = GetTextureSlotRecord(slot)) record->path = name + pathCp932;
  movie->Run();
  *player = std::move(movie);
  return slot;
}

}  // namespace

EventImagePreview::~EventImagePreview() { Release(); }

void EventImagePreview::Release() {
  if (g_drawn == this) {
    // A window that took view slot 1 since keeps it.
    if (GetViewWindow(kEventPreviewViewSlot) == m_picture) SetViewRenderCallback(kEventPreviewViewSlot, nullptr, nullptr);
    g_drawn = nullptr;
  }
  if (EventPreviewTextureSlot != -1 && EventPreviewTextureLoaded) ReleaseTextureSlot(EventPreviewTextureSlot);
  EventPreviewTextureSlot = -1;
  EventPreviewTextureLoaded = 0;
  if (EventPreviewMoviePlayer) {
    EventPreviewMoviePlayer->Stop();
    EventPreviewMoviePlayer.reset();
  }
}

void EventImagePreview::Load(const std::string& pathCp932, bool movie) {
  Release();
  // Whatever view slot 1 drew before, it draws no preview until one is loaded.
  SetViewRenderCallback(kEventPreviewViewSlot, nullptr, nullptr);
  if (movie) {
    EventPreviewTextureSlot = OpenMovieSlot(pathCp932, &EventPreviewMoviePlayer);
  } else {
    EventPreviewTextureSlot = LoadTextureFile(pathCp932.c_str(), kEventPreviewFirstTextureSlot, nullptr,
                                              gfx::fmt::kUnknown, d3dx::FILTER_LINEAR);
  }
  // A shared picture holds a reference as a new one does: either is given back.
  EventPreviewTextureLoaded = EventPreviewTextureSlot != -1 ? 1 : 0;
  if (EventPreviewTextureSlot == -1) return;
  SetViewCallbacks(kEventPreviewViewSlot, m_picture, RenderCallback, RestoreCallback, LostCallback);
  g_drawn = this;
}

int RenderEventImagePreview() {
  const EventImagePreview* preview = g_drawn;
  gfx::Device* d = GetD3DDevice();
  if (!preview || !d) return 0;
  PreviewHost& host = GetPreviewHost();
  CCritSecLock frame(host.FrameLock());
  const int32_t update = host.IsUpdateEnabled();
  host.SetUpdateEnabled(0);
  gfx::SwapChain* chain = GetViewSwapChain(kEventPreviewViewSlot);
  gfx::Surface* back = nullptr;
  const gfx::Result got = chain ? chain->GetBackBuffer(0, &back) : gfx::Result::Fail;
  if (gfx::Failed(got) || !back) {
    host.SetUpdateEnabled(update);
    return gfx::Failed(got) ? static_cast<int>(got) : -1;
  }
  d->BeginScene();
  ClearShaders();
  DisableAlphaBlend();
  SetTextureOnly();
  // The picture covers the slot's back buffer, whatever the engine's render size.
  d->SetRenderTarget(0, back);
  d->SetTexture(0, GetTexture(preview->EventPreviewTextureSlot));
  // The engine's handedness byte turns the quad's winding over.
  d->SetRenderState(gfx::rs::kCullMode, GetMirrorFlag() ? gfx::cull::kCw : gfx::cull::kCcw);
  // A movie's frames are stored bottom row first.
  const float top = preview->EventPreviewMoviePlayer ? 1.0f : 0.0f;
  DrawFullScreenQuad(0.0f, top, 1.0f, 1.0f - top);
  d->SetTexture(0, nullptr);
  d->EndScene();
  back->Release();
  host.SetUpdateEnabled(update);
  return 0;
}

}  // namespace korvel::tabs
