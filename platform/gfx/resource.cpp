/*
 * Counts references and numbers objects, and has the device track those made with one.
 */
#include "platform/gfx/resource.h"

#include <atomic>

#include "platform/gfx/device.h"

namespace gfx {
namespace {

std::atomic<uint64_t> g_lastSerial{0};

}  // namespace

// The increment comes first, so serials start at 1 and 0 stays free.
Resource::Resource(Device* device, uint32_t pool, uint64_t videoBytes)
    : m_device(device), m_pool(pool), m_videoBytes(videoBytes), m_serial(++g_lastSerial) {
  if (m_device) m_device->TrackResource(this);
}

Resource::~Resource() {
  if (m_device) m_device->UntrackResource(this);
}

uint32_t Resource::AddRef() {
  // A part's own m_refs stays unused.
  if (m_owner) return m_owner->AddRef();
  return ++m_refs;
}

uint32_t Resource::Release() {
  if (m_owner) return m_owner->Release();
  if (m_refs == 0) return 0;
  uint32_t left = --m_refs;
  if (left == 0) delete this;
  return left;
}

}  // namespace gfx
