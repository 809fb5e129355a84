#include "korvel/timeline/rows/timeline_row.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/scene/content_tables.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/timeline/items/checked_ticks.h"

namespace korvel::timeline {

namespace {

// The catalogue kind whose array a tab page lists, for an item kind 0..4.
int CatalogKindOf(int kind) {
  switch (kind) {
    case kKindDance: return kKindDanceItem;
    case kKindFace: return ::kKindFace;
    case kKindLip: return kKindLipItem;
    case kKindEffect: return ::kKindEffect;
    case kKindCamera: return ::kKindCamera;
    default: return -1;
  }
}

bool BlendsIn(const DragItem& item) { return (item.m_Flags & item_flags::kBlendIn) != 0; }
bool BlendsOut(const DragItem& item) { return (item.m_Flags & item_flags::kBlendOut) != 0; }

// The file name with extension of a path that may use either separator.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A CP932 name cut to the item's limit without splitting a two-byte character.
std::string LimitedName(std::string_view name) {
  if (name.size() <= kMaxItemNameBytes) return std::string(name);
  std::size_t fit = 0;
  while (fit < kMaxItemNameBytes) {
    const auto c = static_cast<unsigned char>(name[fit]);
    const std::size_t step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    if (fit + step > kMaxItemNameBytes) break;
    fit += step;
  }
  return std::string(name.substr(0, fit));
}

// The speed that plays the content at the project tempo; a tempo that is not
// positive gives no stretch rather than a division by zero.
float TempoSpeed(int tempo) { return tempo > 0 ? 120.0f / static_cast<float>(tempo) : 1.0f; }

// The index of the item whose plain start the test prefers (test(start, best
// so far, whether one was found)); the first in list order wins ties.
template <typename Prefer>
int FindByPlainStart(const std::vector<std::unique_ptr<DragItem>>& items, bool includeSelected, Prefer prefer) {
  int found = -1;
  int best = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DragItem& item = *items[i];
    if (item.m_Selected && !includeSelected) continue;
    const int start = PlainStart(item);
    if (prefer(start, best, found != -1)) {
      found = static_cast<int>(i);
      best = start;
    }
  }
  return found;
}

}  // namespace

CCusCtrlTimeline::CCusCtrlTimeline(const TimeBase& time, RowHost& host) : m_time(time), m_host(host) {}

CCusCtrlTimeline::~CCusCtrlTimeline() = default;

// [SECTION] identity and flags

void CCusCtrlTimeline::SetIdentity(int kind, int panelIndex, int rowIndex) {
  m_kind = kind;
  m_panelIndex = panelIndex;
  m_rowIndex = rowIndex;
}

void CCusCtrlTimeline::SetScrollPos(int position) {
  m_scroll = position;
  Redraw();
}

void CCusCtrlTimeline::SetScale(double scale) {
  m_drawScale = scale;
  // A zoom that is not positive keeps the end mark rather than dividing by it.
  if (scale > 0) m_endMark = static_cast<int>(m_endMark / scale);
  Redraw();
}

void CCusCtrlTimeline::SetRange(int start, int end, bool active) {
  m_rangeStart = start;
  m_rangeEnd = end;
  m_rangeActive = active ? 1 : 0;
}

int CCusCtrlTimeline::ClampPositionLine(int position) {
  if (position < m_endMark) {
    m_clampedFrame = position;
    return 0;
  }
  m_clampedFrame = m_endMark;
  return 1;
}

void CCusCtrlTimeline::SetLinkPoints(const std::vector<LinkPoint>& points) { m_linkPoints = points; }

void CCusCtrlTimeline::SetBlendPair(DragItem* first, DragItem* second) {
  m_blendFirst = first;
  m_blendSecond = second;
}

void CCusCtrlTimeline::Redraw() {
  if (m_redraw) m_redraw();
}

// [SECTION] item list

DragItem* CCusCtrlTimeline::TimelineItemAt(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_items[static_cast<std::size_t>(index)].get();
}

int CCusCtrlTimeline::TimelineItemIndex(const DragItem* item) const {
  if (item == nullptr) return -1;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

DragItem* CCusCtrlTimeline::FindItemInRow(const DragItem* item) const {
  const int index = TimelineItemIndex(item);
  return index < 0 ? nullptr : m_items[static_cast<std::size_t>(index)].get();
}

void CCusCtrlTimeline::RoundToWholeFrames(DragItem& item, int r) const {
  // Raises the adjustment so that the visible length r + adjustment is a
  // positive whole number of frames. The sums are taken in 64 bits, where no
  // 32-bit length and adjustment can overflow (a file may hold any of them),
  // and the result is held to the 32-bit field.
  const int64_t f = m_time.TicksPerFrame();
  const int64_t a = item.m_LengthAdjust;
  const int64_t rest = r % f;
  int64_t adjust = a;
  if (r == 0) {
    if (a == 0) {
      adjust = f;
    } else if (a % f != 0) {
      adjust = (a / f + 1) * f;
    }
  } else if (rest != 0) {
    if (a == 0) {
      adjust = f - rest;
    } else if ((r + a) % f != 0) {
      adjust = ((a + rest) / f + 1) * f - rest;
    }
  } else if (a % f != 0) {
    adjust = (a / f + 1) * f;
  }
  item.m_LengthAdjust = static_cast<int32_t>(
      std::clamp<int64_t>(adjust, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

DragItem* CCusCtrlTimeline::AddItem(int contentId, double start, double length, uint32_t flags, float speed,
                                    const DragItemTextData* text, const FadeLink* fadePair,
                                    uint8_t blendStyle, std::string_view name, int sourceLength,
                                    bool keepLinks, double targetLength, double trimIn, double trimOut) {
  auto owned = std::make_unique<DragItem>();
  DragItem& item = *owned;
  item.m_Kind = m_kind;
  item.m_ContentId = contentId;
  item.m_RowIndex = m_rowIndex;
  item.m_Start = static_cast<int32_t>(start);  // whole ticks, not snapped to a frame
  item.m_Speed = speed;
  item.m_Flags = flags;
  item.m_BlendStyle = blendStyle;
  item.m_SourceLength = sourceLength;
  if (text) item.m_Text = std::make_unique<DragItemTextData>(*text);

  if (targetLength == -1) {
    item.m_LengthAdjust = static_cast<int32_t>(length);
    if (m_panelIndex != panel::kText) {
      int r = m_panelIndex == panel::kEvent ? sourceLength : SaturatedTicks(ContentSpan(item));
      if (m_panelIndex != panel::kEvent && item.m_LengthAdjust == 0 && r == 0) {
        // Without a content length the item shows its source length: that
        // length becomes the adjustment, so the rounded item keeps it and a
        // second rounding (the next load of a saved project) changes nothing.
        item.m_LengthAdjust = item.m_SourceLength;
      }
      RoundToWholeFrames(item, r);
    }
  } else if (m_kind == kKindDance || m_kind == kKindEffect || m_kind == kKindCamera) {
    item.m_TrimIn = trimIn;
    item.m_TrimOut = trimOut;
    // The speed that stretches the trimmed content to the target length; a
    // content with nothing left after its trims keeps the given speed.
    const double trimmed = sourceLength - (trimIn + trimOut);
    if (trimmed > 0) item.m_Speed = static_cast<float>(targetLength / trimmed);
    item.m_Start = static_cast<int32_t>(start + static_cast<double>(speed) * trimIn -
                                        static_cast<double>(item.m_Speed) * trimIn);
    if (m_host.IsStartSnapOn() && m_host.ProjectTempo() > 0) {
      const int f = m_time.TicksPerFrame();
      const int beatTicks = static_cast<int>(60.0 / m_host.ProjectTempo() * 120.0);
      const int beat = std::max(f, beatTicks / f * f);  // at least one frame
      const int v = PlainStart(item);
      if (v % beat != 0) item.m_Start -= v % beat;
    }
  } else {
    const double scaled = text ? static_cast<double>(text->m_DisplayLength) * speed
                               : static_cast<double>(sourceLength) * speed;
    item.m_LengthAdjust = static_cast<int32_t>(targetLength - scaled);
  }

  item.m_Selected = 0;
  item.m_FadeLinks[0].pTarget = nullptr;
  item.m_FadeLinks[1].pTarget = nullptr;
  if (!keepLinks && fadePair != nullptr) {
    for (int i = 0; i < 2; ++i) {
      item.m_FadeLinks[i] = fadePair[i];
      // The bases keep the offsets at speed 1.0; a zero speed keeps them as given.
      const double divisor = speed != 0 ? speed : 1.0;
      item.m_FadeLinkBases[i].fadeStart = fadePair[i].fadeStart / divisor;
      item.m_FadeLinkBases[i].fadeEnd = fadePair[i].fadeEnd / divisor;
    }
  }
  item.m_Flags |= PanelFlagOf(m_panelIndex);
  if (m_kind == kKindFace && !name.empty()) item.m_Name = LimitedName(name);
  if (m_kind == kKindCamera && contentId >= kCustomCameraBase) item.m_Name = CustomCameraFileName(contentId);
  item.m_TrackIndex = GetInsertIndex(&item);
  m_items.push_back(std::move(owned));
  return &item;
}

DragItem* CCusCtrlTimeline::CreateItemForContent(int kind, int contentId, int start, int length) {
  auto owned = std::make_unique<DragItem>();
  DragItem& item = *owned;
  item.m_Kind = kind;
  item.m_ContentId = contentId;
  item.m_Start = start;
  item.m_RowIndex = m_rowIndex;
  item.m_Tempo = m_host.ProjectTempo();
  item.m_Speed = TempoSpeed(item.m_Tempo);
  item.m_SourceLength = ContentLength(contentId, m_rowIndex);

  const bool stretchable = m_kind == kKindDance || m_kind == kKindEffect || m_kind == kKindCamera;
  const bool round = length == -1 ? m_panelIndex != panel::kText : stretchable;
  if (length != -1) {
    if (stretchable) {
      // A content without a length of its own keeps the tempo's speed.
      if (item.m_SourceLength > 0) {
        item.m_Speed = static_cast<float>(static_cast<double>(length) / item.m_SourceLength);
      }
    } else {
      item.m_LengthAdjust =
          static_cast<int32_t>(length - static_cast<double>(item.m_SourceLength) * item.m_Speed);
    }
  }
  if (round) {
    const int f = m_time.TicksPerFrame();
    const int d = static_cast<int>(static_cast<double>(item.m_SourceLength) * item.m_Speed);
    if (d == 0) {
      item.m_LengthAdjust = f;
    } else if (d % f != 0) {
      item.m_LengthAdjust = f - d % f;
    }
  }

  item.m_Selected = 0;
  item.m_Flags |= PanelFlagOf(m_panelIndex);
  if (m_panelIndex == panel::kCamera) {
    const CameraBlock* camera = GetCameraTableEntry(contentId);
    const int slot = m_host.FirstCharacterSlotInUse();
    if (camera && camera->targetMode == kCameraCharacterFrame && slot >= 0 && slot <= 2) {
      item.m_Flags |= item_flags::kLookAtCharacter1 << slot;
    }
    if (contentId >= kCustomCameraBase) item.m_Name = CustomCameraFileName(contentId);
  }
  if (m_kind == kKindDance) item.m_BlendStyle = m_host.DefaultDanceBlendStyle();
  if (m_kind == kKindFace) {
    const ContentCatalog* catalog = m_host.Catalog();
    const int index = catalog ? FindFaceIndexById(catalog->faces, contentId) : -1;
    if (index >= 0) {
      const CatalogText& faceName = catalog->faces[static_cast<std::size_t>(index)].name;
      item.m_Name = LimitedName(std::string_view(faceName, strnlen(faceName, sizeof faceName)));
    }
  }
  if (m_kind == kKindLip) {
    item.m_Flags |= item_flags::kFixedMouth;
    item.m_MouthSize = 1.0f;
  }
  item.m_TrackIndex = GetInsertIndex(&item);
  m_items.push_back(std::move(owned));
  return &item;
}

DragItem* CCusCtrlTimeline::InsertNewItemAt(int n) {
  auto owned = std::make_unique<DragItem>();
  DragItem* item = owned.get();
  if (n < 0 || n >= GetItemCount()) {
    m_items.push_back(std::move(owned));
  } else {
    m_items.insert(m_items.begin() + n, std::move(owned));
  }
  return item;
}

void CCusCtrlTimeline::RecordChanged(DragItem* item) {
  if (m_changeList.ContainsLive(item)) return;
  item->m_ListIndex = TimelineItemIndex(item);
  m_changeList.PushLive(item);
}

void CCusCtrlTimeline::LoseBlendIn(DragItem& item, bool record) {
  item.m_Flags &= ~item_flags::kBlendIn;
  item.m_BlendIn = 0;
  item.m_BlendInSource = 0;
  if (record) RecordChanged(&item);
}

void CCusCtrlTimeline::LoseBlendOut(DragItem& item, bool record) {
  // The blend-out variant means nothing without the blend-out; it goes with it.
  item.m_Flags &= ~(item_flags::kBlendOut | item_flags::kDirectTransition);
  item.m_BlendOut = 0;
  item.m_BlendOutSource = 0;
  if (record) RecordChanged(&item);
}

void CCusCtrlTimeline::RepairBlendsAfterRemoval(DragItem* previous, DragItem* next, bool record) {
  if (previous && next) {
    if (BlendsOut(*previous) && !BlendsIn(*next)) {
      LoseBlendOut(*previous, record);
    } else if (BlendsIn(*next) && !BlendsOut(*previous)) {
      LoseBlendIn(*next, record);
    }
    return;
  }
  // The first or the last item went: the one left at that end keeps a blend
  // only while an item stands on that side of it.
  DragItem* edge = next ? next : previous;
  if (edge == nullptr) return;
  const int start = PlainStart(*edge);
  if (BlendsIn(*edge) && FindLastItemAtOrBefore(start - 1, true) == -1) LoseBlendIn(*edge, record);
  if (BlendsOut(*edge) && FindFirstItemFrom(start + 1, true) == -1) LoseBlendOut(*edge, record);
}

bool CCusCtrlTimeline::RemoveItemNode(int index, bool record) {
  DragItem* item = TimelineItemAt(index);
  if (item == nullptr) return false;
  if (m_kind == kKindCamera) UnlinkFadesTo(item);
  // Nothing may keep pointing at the item once it is gone.
  m_changeList.DropLive(item);
  if (m_blendFirst == item || m_blendSecond == item) SetBlendPair(nullptr, nullptr);
  if (m_edgeItem == item) m_edgeItem = nullptr;
  // The drag entries are list positions, which the removal shifts.
  m_dragItems.clear();
  m_items.erase(m_items.begin() + index);
  DragItem* previous = TimelineItemAt(index - 1);
  DragItem* next = TimelineItemAt(index);
  RepairBlendsAfterRemoval(previous, next, record);
  return true;
}

void CCusCtrlTimeline::ClearItems() {
  m_edgeItem = nullptr;
  m_dragItems.clear();
  for (const auto& item : m_items) m_changeList.DropLive(item.get());
  SetBlendPair(nullptr, nullptr);
  m_items.clear();
}

std::vector<std::unique_ptr<DragItem>> CCusCtrlTimeline::TakeItems() {
  m_edgeItem = nullptr;
  m_dragItems.clear();
  for (const auto& item : m_items) m_changeList.DropLive(item.get());
  SetBlendPair(nullptr, nullptr);
  std::vector<std::unique_ptr<DragItem>> items = std::exchange(m_items, {});
  Redraw();
  return items;
}

void CCusCtrlTimeline::AdoptItems(std::vector<std::unique_ptr<DragItem>> items) {
  // Rows trade items only within one panel, so the panel bit stays right.
  for (auto& item : items) {
    item->m_RowIndex = m_rowIndex;
    m_items.push_back(std::move(item));
  }
  Redraw();
}

void CCusCtrlTimeline::SnapItemsToFrames() {
  const int tpf = m_time.TicksPerFrame();
  if (tpf <= 0) return;
  for (const std::unique_ptr<DragItem>& item : m_items) {
    item->m_Start -= PlainStart(*item) % tpf;
    double measure = 0;
    if (item->m_Kind == kKindText) {
      measure = ScaledDisplayLength(*item);
    } else if (item->m_Kind == kKindEvent) {
      measure = static_cast<double>(item->m_SourceLength) * item->m_Speed;
    } else {
      measure = (item->m_SourceLength - item->m_TrimIn - item->m_TrimOut) * item->m_Speed;
    }
    const int rest = (static_cast<int>(measure) + item->m_LengthAdjust) % tpf;
    if (rest != 0) item->m_LengthAdjust += tpf - rest;
  }
}

bool CCusCtrlTimeline::NormalizeLine() {
  // An exchange sort, kept as it is because its order for equal keys is part
  // of the row's behaviour (it is not stable).
  auto key = [](const DragItem& item) { return item.m_Start + static_cast<double>(item.m_Speed) * item.m_TrimIn; };
  const std::size_t n = m_items.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (key(*m_items[j]) < key(*m_items[i])) std::swap(m_items[i], m_items[j]);
    }
  }
  bool moved = false;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const DragItem& a = *m_items[i];
    DragItem& b = *m_items[i + 1];
    const int overlap = PlainStart(a) + ItemLength(&a) - PlainStart(b);
    if (overlap > 0) {
      b.m_Start += overlap;
      moved = true;
    }
  }
  Redraw();
  return moved;
}

void CCusCtrlTimeline::UnlinkFadesTo(const DragItem* item) {
  if (item == nullptr) return;
  for (const auto& other : m_items) {
    for (FadeLink& link : other->m_FadeLinks) {
      if (link.pTarget != item) continue;
      link.fadeType = 0;
      link.pTarget = nullptr;
      link.targetRow = -1;
      link.targetIndex = -1;
    }
  }
  m_host.UnlinkFadesToInOtherRows(item);
}

std::string CCusCtrlTimeline::CustomCameraFileName(int contentId) const {
  const ContentCatalog* catalog = m_host.Catalog();
  const long index = static_cast<long>(contentId) - kCustomCameraBase;
  if (catalog == nullptr || index < 0 || index >= static_cast<long>(catalog->customCameras.cameras.size())) {
    return {};
  }
  return LimitedName(FileNameOf(catalog->customCameras.cameras[static_cast<std::size_t>(index)].path));
}

// [SECTION] queries

int CCusCtrlTimeline::FindFirstItemFrom(int t, bool includeSelected) const {
  return FindByPlainStart(m_items, includeSelected, [t](int start, int best, bool any) {
    return start >= t && (!any || start < best);
  });
}

int CCusCtrlTimeline::FindLastItemAtOrBefore(int t, bool includeSelected) const {
  return FindByPlainStart(m_items, includeSelected, [t](int start, int best, bool any) {
    return start <= t && (!any || start > best);
  });
}

int CCusCtrlTimeline::EndOfItemBefore(int t, bool includeSelected) const {
  const DragItem* item = TimelineItemAt(FindLastItemAtOrBefore(t, includeSelected));
  if (item == nullptr) return 0;
  const double end = item->m_Start + static_cast<double>(item->m_Speed) * item->m_TrimIn + ItemLength(item);
  return std::max(0, static_cast<int>(end));
}

int CCusCtrlTimeline::StartOfItemFrom(int t, bool includeSelected, int* none) const {
  const DragItem* item = TimelineItemAt(FindFirstItemFrom(t, includeSelected));
  if (none) *none = item ? 0 : 1;
  return item ? PlainStart(*item) : m_host.ProjectLength();
}

int CCusCtrlTimeline::ItemStartAt(int index) const {
  const DragItem* item = TimelineItemAt(index);
  return item ? PlainStart(*item) : -1;
}

int CCusCtrlTimeline::ItemStartFrame(const DragItem* item) const {
  return item ? PlainStart(*item) / m_time.TicksPerFrame() : -1;
}

double CCusCtrlTimeline::ContentSpan(const DragItem& item) const {
  int base = item.m_SourceLength;
  const bool ownLength = item.m_ContentId < 0 || item.m_Kind == kKindEvent ||
                         (item.m_Kind == kKindCamera && item.m_ContentId >= kCustomCameraBase);
  // Item-box rows hold items of every kind: their content is looked up by the
  // item's own kind.
  if (!ownLength) {
    base = ContentLength(item.m_ContentId, item.m_RowIndex, m_kind == kKindItemBox ? item.m_Kind : -1, &item);
  }
  return std::trunc((base - (item.m_TrimIn + item.m_TrimOut)) * item.m_Speed);
}

bool CCusCtrlTimeline::LengthIsItsAdjustment(const DragItem& item) const {
  const int kind = m_kind == kKindItemBox ? item.m_Kind : m_kind;
  if (kind != kKindDance && kind != kKindEffect && kind != kKindCamera) return false;
  if (item.m_ContentId < 0 || (kind == kKindCamera && item.m_ContentId >= kCustomCameraBase)) return false;
  return ContentLength(item.m_ContentId, item.m_RowIndex, kind, &item) == 0;
}

int CCusCtrlTimeline::ItemLength(const DragItem* item) const {
  if (item == nullptr) return -1;
  // In double, where a huge speed or adjustment from a file cannot overflow.
  const int length = SaturatedTicks(ContentSpan(*item) + item->m_LengthAdjust);
  return (item->m_LengthAdjust == 0 && length == 0) ? item->m_SourceLength : length;
}

bool CCusCtrlTimeline::ItemsInOrderAndApart() const {
  // Text and event lengths come from the host and item-box rows read their
  // texts' lengths: nothing counts those changes, so those rows are walked.
  const bool keepable = m_kind != kKindText && m_kind != kKindEvent && m_kind != kKindItemBox &&
                        m_panelIndex != panel::kItemBox;
  if (!keepable) return WalkItemsInOrderAndApart();
  // The counts are read before the walk: a change made meanwhile is seen at
  // the next call.
  const uint64_t placements = PlacementChanges();
  const uint64_t content = ContentTablesChanges();
  OrderCheck& kept = m_orderCheck;
  const bool sameItems =
      kept.items.size() == m_items.size() &&
      std::equal(m_items.begin(), m_items.end(), kept.items.begin(),
                 [](const std::unique_ptr<DragItem>& item, const DragItem* k) { return item.get() == k; });
  if (sameItems && kept.placementChanges == placements && kept.contentChanges == content &&
      kept.kind == m_kind && kept.panelIndex == m_panelIndex)
    return kept.inOrderAndApart;
  kept.items.resize(m_items.size());
  for (std::size_t i = 0; i < m_items.size(); ++i) kept.items[i] = m_items[i].get();
  kept.placementChanges = placements;
  kept.contentChanges = content;
  kept.kind = m_kind;
  kept.panelIndex = m_panelIndex;
  kept.inOrderAndApart = WalkItemsInOrderAndApart();
  return kept.inOrderAndApart;
}

[[gnu::flatten]] bool CCusCtrlTimeline::WalkItemsInOrderAndApart() const {
  // The items lie apart on the heap, so the walk asks for the memory of an
  // item a few places ahead (the front of the item, which holds all this
  // reads) while it checks this one: a long row then costs the memory's
  // bandwidth rather than one wait per item. The length is worked out in the
  // loop (flatten), with no call per item.
  constexpr std::size_t kAhead = 16;
  const std::size_t count = m_items.size();
  double end = -1e300;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      const DragItem& ahead = *m_items[i + kAhead];
      __builtin_prefetch(&ahead.m_Kind);
      __builtin_prefetch(&ahead.m_TrimOut);
    }
    const DragItem& item = *m_items[i];
    const int start = PlainStart(item);
    if (start < end) return false;
    end = start + static_cast<double>(std::max(ItemLength(&item), 0));
  }
  return true;
}

int InstalledContentLength(int kind, int number) {
  switch (kind) {
    case kKindDance: {
      const DanceTableEntry* e = GetDanceTableEntry(number);
      return e ? e->length : 0;
    }
    case kKindFace: {
      const ShortContentEntry* e = GetFaceTableEntry(number);
      return e ? e->length : 0;
    }
    case kKindLip: {
      const ShortContentEntry* e = GetLipTableEntry(number);
      return e ? e->length : 0;
    }
    case kKindEffect: {
      const EffectTableEntry* e = GetEffectTableEntry(number);
      return e ? e->length : 0;
    }
    case kKindCamera: {
      const CameraBlock* e = GetCameraTableEntry(number);
      return e ? e->length : 0;
    }
    default:
      return 0;
  }
}

int CCusCtrlTimeline::ContentLength(int contentId, int rowIndex, int kind, const DragItem* item) const {
  if (kind == -1) kind = m_kind;
  const bool itemBox = m_panelIndex == panel::kItemBox;
  switch (kind) {
    case kKindDance:
    case kKindFace:
    case kKindLip:
    case kKindEffect:
      return InstalledContentLength(kind, contentId);
    case kKindCamera: {
      if (GetCameraTableEntry(contentId) == nullptr) return 0;
      const int length = InstalledContentLength(kind, contentId);
      return length == 0 ? 60 : length;
    }
    case kKindText:
      if (itemBox) return (item && item->m_Text) ? item->m_Text->m_DisplayLength : -1;
      return m_host.TextDisplayLength(contentId, rowIndex);
    case kKindEvent:
      if (itemBox) return item ? item->m_SourceLength : -1;
      return m_host.EventSourceLength(contentId);
    case 7:
    case 8:
      return -1;
    default:
      return 0;
  }
}

int CCusCtrlTimeline::ContentIndexOf(int contentId, int kind) const {
  if (kind == -1) kind = m_kind;
  if (kind >= kKindText && kind <= 8) return -kind;
  const ContentCatalog* catalog = m_host.Catalog();
  if (catalog == nullptr) return -1;
  if (kind == kKindCamera && contentId >= kCustomCameraBase) {
    return static_cast<int>(catalog->cameras.size()) + (contentId - kCustomCameraBase);
  }
  if (kind == kKindFace) return FindFaceIndexById(catalog->faces, contentId);
  const int catalogKind = CatalogKindOf(kind);
  return catalogKind < 0 ? -1 : FindCatalogRecordIndex(*catalog, catalogKind, contentId);
}

int CCusCtrlTimeline::ScaledLengthFrames(const DragItem* item, double factor) const {
  if (item == nullptr) return -1;
  const int f = m_time.TicksPerFrame();
  const double length = ContentLength(item->m_ContentId, item->m_RowIndex, -1, item);
  switch (item->m_Kind) {
    case kKindFace:
    case kKindLip:
    case kKindText:
    case kKindEvent: {
      const double scaled = std::trunc(factor * length * item->m_Speed);
      return static_cast<int>(factor * item->m_LengthAdjust + scaled) / f;
    }
    default:
      return (static_cast<int>(length * factor) + item->m_LengthAdjust) / f;
  }
}

int CCusCtrlTimeline::HitTestTicks(int t, int margin) const {
  int found = -1;
  for (int i = 0; i < GetItemCount(); ++i) {
    const DragItem* item = m_items[static_cast<std::size_t>(i)].get();
    const int start = PlainStart(*item);
    if (start + margin <= t && t < start + ItemLength(item)) found = i;
  }
  return found;
}

std::vector<int> CCusCtrlTimeline::ItemsInRange(int a, int b) const {
  const int low = std::min(a, b);
  const int high = std::max(a, b);
  std::vector<int> indices;
  for (int i = 0; i < GetItemCount(); ++i) {
    const DragItem* item = m_items[static_cast<std::size_t>(i)].get();
    const int start = PlainStart(*item);
    if (start <= high && low < start + ItemLength(item)) indices.push_back(i);
  }
  return indices;
}

int CCusCtrlTimeline::GetInsertIndex(const DragItem* item) const {
  if (item == nullptr) return 0;
  const int frame = DragItemVisibleStart(item, true, m_time);
  return m_host.TracksBefore(item->m_Kind, frame, m_rowIndex);
}

// [SECTION] selection

int CCusCtrlTimeline::SelectItemsInRange(int a, int b) {
  const std::vector<int> indices = ItemsInRange(a, b);
  for (int i : indices) m_items[static_cast<std::size_t>(i)]->m_Selected = 1;
  return static_cast<int>(indices.size());
}

int CCusCtrlTimeline::SelectItemAt(int index) {
  DragItem* item = TimelineItemAt(index);
  if (item == nullptr) return 0;
  item->m_Selected = 1;
  return 1;
}

int CCusCtrlTimeline::TimelineClearSelection() {
  for (const auto& item : m_items) item->m_Selected = 0;
  SetBlendPair(nullptr, nullptr);
  return 0;
}

int CCusCtrlTimeline::IsItemSelected(int index) const {
  const DragItem* item = TimelineItemAt(index);
  if (item == nullptr) return -1;
  return item->m_Selected ? 1 : 0;
}

std::vector<int> CCusCtrlTimeline::TimelineSelectedIndices() const {
  std::vector<int> indices;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (m_items[static_cast<std::size_t>(i)]->m_Selected) indices.push_back(i);
  }
  return indices;
}

std::vector<DragItem*> CCusCtrlTimeline::SelectedItems() const {
  std::vector<DragItem*> items;
  for (const auto& item : m_items) {
    if (item->m_Selected) items.push_back(item.get());
  }
  return items;
}

int CCusCtrlTimeline::TimelineSelectedCount() const {
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                        [](const auto& item) { return item->m_Selected != 0; }));
}

// [SECTION] change list

CCusCtrlTimeline& CCusCtrlTimeline::CommitChangeList(TimelineHistoryRecorder& recorder) {
  if (m_opCode != op_code::kNone) {
    recorder.RecordTimelineHistoryForItem(GetHistoryKey(), m_changeList.Entries(), m_opCode, 1);
  }
  m_changeList.Free();
  m_opCode = op_code::kNone;
  return *this;
}

CCusCtrlTimeline& CCusCtrlTimeline::CommitChangeList(TimelineHistoryRecorder* recorder) {
  if (recorder != nullptr) return CommitChangeList(*recorder);
  m_changeList.Free();
  m_opCode = op_code::kNone;
  return *this;
}

}  // namespace korvel::timeline
