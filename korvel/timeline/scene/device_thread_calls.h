#pragma once
// DeviceThreadCalls: the work of a playback step that must run on the thread
// that owns the preview device (GL objects, caption glyphs, effect meshes,
// the video players). On that thread the work runs at once; on any other
// (the playback thread) it is handed to the poster, which queues it for the
// owner without waiting, so the step never waits for the windows while it
// holds the frame lock. Queued work runs in the order it was posted.
//
// A pause or stop drops what is still queued (Invalidate): a run's late
// effect start or caption must not reappear after the scene was reset.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class CCritSec;

namespace korvel::timeline {

class DeviceThreadCalls {
 public:
  using Work = std::function<void()>;
  using Poster = std::function<void(Work)>;

  // The owner is the thread that makes the object.
  DeviceThreadCalls() : m_owner(std::this_thread::get_id()) {}
  // Work still queued when the object goes does nothing when it arrives.
  ~DeviceThreadCalls() { Invalidate(); }
  DeviceThreadCalls(const DeviceThreadCalls&) = delete;
  DeviceThreadCalls& operator=(const DeviceThreadCalls&) = delete;

  // Without a poster every call runs at once, on whatever thread asks.
  // frameLock (may be null) is held while queued work runs, as a step holds it.
  void SetPoster(Poster poster, CCritSec* frameLock) {
    m_poster = std::move(poster);
    m_frameLock = frameLock;
  }
  bool IsOwnerThread() const { return std::this_thread::get_id() == m_owner; }

  void Run(Work work);
  // Queued work posted before this call does nothing when it arrives.
  void Invalidate() { ++*m_generation; }

 private:
  std::thread::id m_owner;
  Poster m_poster;
  CCritSec* m_frameLock = nullptr;
  // Shared with the queued work, which may outlive the object.
  std::shared_ptr<std::atomic<uint64_t>> m_generation = std::make_shared<std::atomic<uint64_t>>(0);
};

}  // namespace korvel::timeline
