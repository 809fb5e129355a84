#pragma once
// The fields of an item's place and length (its start, adjustment, speed,
// trims, kind and content) count every change made to any of them anywhere,
// and every item made counts once: rows remember what they found out about
// their items' order and reuse it while the count stands still. Reading is
// the plain value; every way of writing (assignment and the compound
// operators) goes through here, so no path can change a place unseen.
#include <atomic>
#include <cstdint>

namespace korvel::timeline {

// The count of changes to the placement fields of every item, from every
// thread.
inline std::atomic<uint64_t> g_placementChanges{0};
inline uint64_t PlacementChanges() { return g_placementChanges.load(std::memory_order_acquire); }

inline void NotePlacementChange() { g_placementChanges.fetch_add(1, std::memory_order_acq_rel); }

template <class T>
class PlacementField {
 public:
  // Made with its item, which counts itself once (PlacementMark).
  PlacementField() = default;
  explicit PlacementField(T value) : m_value(value) {}
  PlacementField(const PlacementField& other) = default;
  PlacementField& operator=(const PlacementField& other) { return *this = other.m_value; }
  PlacementField& operator=(T value) {
    m_value = value;
    NotePlacementChange();
    return *this;
  }
  PlacementField& operator+=(T d) { return *this = m_value + d; }
  PlacementField& operator-=(T d) { return *this = m_value - d; }
  PlacementField& operator*=(T d) { return *this = m_value * d; }
  PlacementField& operator/=(T d) { return *this = m_value / d; }
  PlacementField& operator++() { return *this = m_value + 1; }
  PlacementField& operator--() { return *this = m_value - 1; }
  operator T() const { return m_value; }
  T Get() const { return m_value; }

 private:
  T m_value{};
};

// Counts the making of an item, however it is made, as a change: an item
// made where a removed one stood would otherwise look like it to a row.
struct PlacementMark {
  PlacementMark() { NotePlacementChange(); }
  PlacementMark(const PlacementMark&) { NotePlacementChange(); }
  PlacementMark& operator=(const PlacementMark&) { return *this; }
};

}  // namespace korvel::timeline
