#include "korvel/tabs/event/event_image_preview.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/render_states.h"
#include "engine/graphics/texture_table.h"
#include "engine/graphics/view_slots.h"
#include "engine/view/mirror_flag.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/tabs/event/event_media_probe.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/resource.h"
#include "platform/os/cp932.h"
#include "platform/os/crit_sec.h"

namespace korvel::tabs {
namespace {

// Position (pre-transformed), diffuse colour, one texture coordinate pair.
constexpr uint32_t kPreviewFvf = 0x144;
struct PreviewVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(PreviewVertex) == 28);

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
  d->BeginScene();
  gfx::Surface* back = nullptr;
  gfx::VertexBuffer* buffer = nullptr;
  const auto finish = [&](int result) {
    if (buffer) buffer->Release();
    if (back) back->Release();
    d->EndScene();
    host.SetUpdateEnabled(update);
    return result;
  };
  gfx::SwapChain* chain = GetViewSwapChain(kEventPreviewViewSlot);
  if (!chain) return finish(-1);
  const gfx::Result got = chain->GetBackBuffer(0, &back);
  if (gfx::Failed(got) || !back) return finish(gfx::Failed(got) ? static_cast<int>(got) : -1);
  // The picture covers the slot's back buffer, whatever the engine's render size.
  const float w = static_cast<float>(back->Width()), h = static_cast<float>(back->Height());
  // A movie's frames are stored bottom row first.
  const float top = preview->EventPreviewMoviePlayer ? 1.0f : 0.0f, bottom = 1.0f - top;
  const PreviewVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, top},
                                 {w, 0, 0.5f, 1, 0xFFFFFFFFu, 1, top},
                                 {0, h, 0.5f, 1, 0xFFFFFFFFu, 0, bottom},
                                 {w, h, 0.5f, 1, 0xFFFFFFFFu, 1, bottom}};
  const gfx::Result made = d->CreateVertexBuffer(sizeof quad, 0, kPreviewFvf, gfx::pool::kDefault, &buffer);
  if (gfx::Failed(made) || !buffer) return finish(gfx::Failed(made) ? static_cast<int>(made) : -1);
  void* data = nullptr;
  if (!gfx::Failed(buffer->Lock(0, sizeof quad, &data, 0)) && data) {
    std::memcpy(data, quad, sizeof quad);
    buffer->Unlock();
  }
  ClearShaders();
  d->SetFVF(kPreviewFvf);
  DisableAlphaBlend();
  SetTextureOnly();
  DisableDepth();
  d->SetRenderTarget(0, back);
  d->SetTexture(0, GetTexture(preview->EventPreviewTextureSlot));
  d->SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kDisable);
  d->SetTextureStageState(1, gfx::tss::kAlphaOp, gfx::top::kDisable);
  // The engine's handedness byte turns the quad's winding over.
  d->SetRenderState(gfx::rs::kCullMode, GetMirrorFlag() ? gfx::cull::kCw : gfx::cull::kCcw);
  d->SetStreamSource(0, buffer, 0, sizeof(PreviewVertex));
  d->DrawPrimitive(gfx::prim::kTriangleStrip, 0, 2);
  d->SetTexture(0, nullptr);
  return finish(0);
}

}  // namespace korvel::tabs
