/*
 * Plays a video onto a texture with one decoding thread for the open file. The caller's methods
 * change shared state under the graph's lock and wake the thread, which decodes a frame, waits
 * until it is due, has it rendered and queues a completion code for PollEvent. The lock is dropped
 * while a frame is decoded or rendered, so the thread looks for a new seek or quit request
 * whenever it takes the lock back.
 */
#include "korvel/media/movie_player.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/util/trace.h"
#include "korvel/media/media_limits.h"
#include "korvel/media/movie_texture.h"
#include "platform/media/video_file_decoder.h"
#include "platform/os/paths.h"

namespace korvel {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kUnitsPerSecond = 10'000'000.0;

// Truncates toward zero, so 1.5 s gives 15,000,000. The clamps come before the cast because
// converting a double outside the int64_t range is undefined.
int64_t ToUnits(double seconds) {
  if (!std::isfinite(seconds)) return 0;
  const double u = seconds * kUnitsPerSecond;
  if (u >= 9.2e18) return INT64_MAX;
  if (u <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(u);
}

}  // namespace

// The decoding thread and the playing state it shares with the player.
struct CMoviePlayer::Graph {
  std::unique_ptr<media::VideoFileDecoder> decoder;
  CMovieTexture* renderer = nullptr;
  // Set before the thread starts and not written again, which lets GetDuration read it without the
  // lock.
  int64_t duration = 0;

  std::mutex lock;
  std::condition_variable wake;
  std::condition_variable eventArrived;
  std::deque<HRESULT> events;
  bool quit = false;
  bool running = false;
  bool seekPending = false;
  // The frame after a seek shows at once, whatever the stop position.
  bool firstAfterSeek = true;
  bool complete = false;
  int64_t current = 0;
  int64_t stop = 0;
  // The playback clock: position clockPosition at the moment clockStart.
  Clock::time_point clockStart;
  int64_t clockPosition = 0;
  std::thread thread;

  // Needs the lock once the thread runs. Time spent stopped or finished would otherwise count as
  // playing time and make the following frames due at once.
  void Rebase() {
    clockStart = Clock::now();
    clockPosition = current;
  }

  void Post(HRESULT code) {
    events.push_back(code);
    eventArrived.notify_all();
  }

  void Loop();
};

void CMoviePlayer::Graph::Loop() {
  media::Rgb24Frame frame;
  bool haveFrame = false;
  std::unique_lock<std::mutex> held(lock);
  while (!quit) {
    // Handled ahead of the running test, so a stopped player also moves its decoder; the new frame
    // is decoded once it runs.
    if (seekPending) {
      seekPending = false;
      haveFrame = false;
      firstAfterSeek = true;
      complete = false;
      decoder->Seek(double(current) / kUnitsPerSecond);
      Rebase();
      continue;
    }
    if (!running || complete) {
      wake.wait(held);
      continue;
    }
    if (!haveFrame) {
      held.unlock();
      const bool got = decoder->NextFrame(&frame);
      held.lock();
      // The result belongs to the position before the seek: its frame must not be shown, nor its
      // end of file reported.
      if (seekPending || quit) continue;
      if (!got) {
        complete = true;
        Post(kMovieEventComplete);
        continue;
      }
      haveFrame = true;
    }
    const int64_t at = ToUnits(frame.time);
    // The frame stays held, so moving the stop position further on shows it instead of losing it.
    // A frame exactly at the stop position is not shown.
    if (!firstAfterSeek && at >= stop) {
      complete = true;
      Post(kMovieEventComplete);
      continue;
    }
    if (!firstAfterSeek) {
      // Dividing by 10 turns 100-ns units into microseconds: a frame at 15,000,000 with
      // clockPosition 10,000,000 is due 500,000 us after clockStart.
      const auto due = clockStart + std::chrono::microseconds((at - clockPosition) / 10);
      if (Clock::now() < due) {
        wake.wait_until(held, due);
        continue;  // woken early: the state may have changed
      }
    }
    MovieSample sample;
    sample.data = frame.pixels.data();
    sample.length = frame.pixels.size();
    sample.width = frame.width;
    sample.height = frame.height;
    sample.pitch = frame.pitch;
    sample.topDown = true;
    const bool wasFirst = firstAfterSeek;
    held.unlock();
    const HRESULT hr = renderer->DoRenderSample(&sample);
    held.lock();
    // Leaves before current is touched, since SeekTo has already stored the target there and the
    // old frame's time could overwrite it.
    if (seekPending || quit) continue;
    if (d3dx::Failed(hr)) EngineTrace("movie frame not shown (0x%08X)\n", static_cast<unsigned>(hr));
    haveFrame = false;
    // The first frame may begin before the target: one at 9,600,000 after a seek to 10,000,000
    // leaves current at 10,000,000.
    current = std::max(current, at);
    firstAfterSeek = false;
    // The clock starts once the first frame has been handed over, so the time taken to seek and
    // decode does not make later frames late.
    if (wasFirst) {
      Rebase();
      // A seek that made the stop position its own time ends with that frame.
      if (stop <= current) {
        complete = true;
        Post(kMovieEventComplete);
      }
    }
  }
}

CMoviePlayer::CMoviePlayer() = default;

CMoviePlayer::~CMoviePlayer() {
  // Joins the thread first, because it calls the renderer through a plain pointer.
  ReleaseGraph();
  m_texture.Reset();
  m_renderer.reset();
  m_device.Reset();
}

HRESULT CMoviePlayer::InitTextureRenderer(gfx::Device* device, const char* fileNameCp932, int sound) {
  (void)sound;
  // The old thread must end before m_renderer is replaced further down.
  ReleaseGraph();
  m_device = gfx::Ref<gfx::Device>(device);
  m_lastError.clear();
  if (!fileNameCp932) {
    m_lastError = "no file name";
    return E_FAIL;
  }
  auto renderer = std::make_unique<CMovieTexture>(device);
  std::string error;
  std::unique_ptr<media::VideoFileDecoder> decoder =
      media::VideoFileDecoder::Open(os::ToFileSystemPath(fileNameCp932), &error);
  if (!decoder) {
    m_lastError = error;
    EngineTrace("movie not opened: %s\n", error.c_str());
    return E_FAIL;
  }
  MovieMediaType type;
  type.width = decoder->Info().width;
  type.height = -decoder->Info().height;
  HRESULT hr = renderer->CheckMediaType(&type);
  if (d3dx::Succeeded(hr)) hr = renderer->SetMediaType(type);
  if (d3dx::Failed(hr)) {
    m_lastError = "the video's frames cannot be shown on a texture";
    return hr;
  }
  m_renderer = std::move(renderer);

  auto graph = std::make_unique<Graph>();
  graph->decoder = std::move(decoder);
  graph->renderer = m_renderer.get();
  graph->duration = ToUnits(graph->decoder->Info().durationSeconds);
  // Without a known length there is no stop position to reach, and playing ends when the decoder
  // has no more frames.
  graph->stop = graph->duration > 0 ? graph->duration : INT64_MAX;
  graph->running = true;
  graph->Rebase();
  m_graph = std::move(graph);
  // Starts last, when the graph is filled in and owned by m_graph; the raw pointer stays valid
  // until ReleaseGraph has joined the thread.
  m_graph->thread = std::thread([g = m_graph.get()] { g->Loop(); });
  m_playing = 1;
  m_texture = gfx::Ref<gfx::Texture>(m_renderer->Texture());
  return S_OK;
}

void CMoviePlayer::Run() {
  m_playing = 1;
  if (!m_graph) return;
  std::lock_guard<std::mutex> hold(m_graph->lock);
  // Rebases only when playing resumes, so a repeated Run does not shift the clock.
  if (!m_graph->running) {
    m_graph->running = true;
    m_graph->Rebase();
  }
  // Running again after the end reports the end again.
  m_graph->complete = false;
  m_graph->wake.notify_all();
}

void CMoviePlayer::Stop() {
  m_playing = 0;
  if (!m_graph) return;
  std::lock_guard<std::mutex> hold(m_graph->lock);
  m_graph->running = false;
  m_graph->wake.notify_all();
}

// Overwrites the stop position as well, so to play on from the new place call SetStopTime after
// this, not before.
HRESULT CMoviePlayer::SeekTo(double seconds) {
  if (!m_graph) return 1;
  std::lock_guard<std::mutex> hold(m_graph->lock);
  const int64_t at = ToUnits(seconds);
  m_graph->current = at;
  m_graph->stop = at;
  m_graph->seekPending = true;
  // Events of the time before the seek say nothing about the new position.
  m_graph->events.clear();
  m_graph->wake.notify_all();
  return S_OK;
}

HRESULT CMoviePlayer::SetStopTime(double seconds) {
  if (!m_graph) return 1;
  std::lock_guard<std::mutex> hold(m_graph->lock);
  m_graph->stop = ToUnits(seconds);
  m_graph->complete = false;
  // Playing goes on from current as of now: with current at 10,000,000, a frame at 10,400,000 is
  // due 40 ms after this call.
  m_graph->Rebase();
  m_graph->wake.notify_all();
  return S_OK;
}

double CMoviePlayer::GetDuration() const {
  return m_graph ? double(m_graph->duration) / kUnitsPerSecond : 0.0;
}

HRESULT CMoviePlayer::GetTexture(gfx::Texture** out) {
  if (!out) return d3dx::E_POINTER;
  *out = m_texture.Get();
  if (*out) (*out)->AddRef();
  return S_OK;
}

HRESULT CMoviePlayer::PollEvent() {
  if (!m_graph) return E_FAIL;
  std::unique_lock<std::mutex> held(m_graph->lock);
  // The wait gives up the lock, which lets the thread post. The predicate returns at once for an
  // event already queued and ignores spurious wakeups.
  if (!m_graph->eventArrived.wait_for(held, std::chrono::milliseconds(kMoviePollWaitMs),
                                      [&] { return !m_graph->events.empty(); }))
    return d3dx::E_ABORT;
  const HRESULT code = m_graph->events.front();
  m_graph->events.pop_front();
  return code;
}

int64_t CMoviePlayer::CurrentPosition() const {
  if (!m_graph) return 0;
  std::lock_guard<std::mutex> hold(m_graph->lock);
  return m_graph->current;
}

void CMoviePlayer::ReleaseGraph() {
  if (!m_graph) return;
  Stop();
  {
    // This scope must close before the join, since the loop needs the lock to see quit and return.
    std::lock_guard<std::mutex> hold(m_graph->lock);
    m_graph->quit = true;
    m_graph->wake.notify_all();
  }
  if (m_graph->thread.joinable()) m_graph->thread.join();
  m_graph.reset();
}

}  // namespace korvel
