/*
 * Walks a saved block front to back and turns each item's floating-point times into whole ticks
 * for the project's tempo. DecodeOldTimelineBlock has OldDecoder go through the rows; for each
 * record OldItem reads and checks the shared head, the reader for its kind takes the remaining
 * bytes, and Finish fits the length and narrows the values to integers. They all draw on one
 * BoundedReader, so the order of the reads is the byte order of the file. A failure noted in that
 * reader ends the loops, and the caller's block is replaced only after a complete read.
 */
#include "korvel/timeline/files/timeline_block_old.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/util/bounded_bytes.h"
#include "korvel/timeline/items/checked_ticks.h"
#include "korvel/timeline/files/timeline_block_layout.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

namespace old_block {

// Values beyond this are left alone here and refused by the reader.
constexpr double kLargest = 1e15;

double Down4(double x) {
  // The comparison is negated so that NaN returns here too; converting NaN or a huge value to
  // int64_t is undefined.
  if (!(std::fabs(x) < kLargest)) return x;
  const int64_t whole = static_cast<int64_t>(std::trunc(x));
  // Integer division truncates toward zero, so 7 gives 4 and -5 gives -4. A whole part already
  // divisible by four keeps its fraction.
  return whole % 4 != 0 ? static_cast<double>(4 * (whole / 4)) : x;
}

double Fit(double pad, double vis) {
  if (!(std::fabs(pad) < kLargest && std::fabs(vis) < kLargest)) return pad;
  const int64_t v = static_cast<int64_t>(vis);
  if (v == 0 && pad < 4) {
    pad = 4;
  } else if (static_cast<int64_t>(std::trunc(vis + pad)) % 4 != 0) {
    // The step depends on vis alone: 30 visible ticks and a pad of 4 total 34, so the pad grows by
    // 4 - 30 % 4 = 2 and the total is 36. The total lands on a multiple of four when the pad was
    // one before.
    pad += static_cast<double>(4 - v % 4);
  }
  // A pad that would cut away the whole item is replaced so that four ticks remain: vis 30 with
  // pad -40 ends at pad -26.
  if (vis + pad <= 0) pad = static_cast<double>(4 - v);
  return pad;
}

double RoundPad(double pad, double half) {
  if (!(std::fabs(pad) < kLargest)) return pad;
  if (pad < 0) {
    pad = std::trunc(pad - 0.5);
    // For -5 the line above gives trunc(-5.5) = -5, and here trunc(-9 / 4) = -2 makes it -8.
    pad = 4.0 * std::trunc(std::trunc(pad - 4) / 4);
  } else if (pad > 0) {
    // With half at 0.5, 7.6 becomes 8 and stays there; with half at 0 it becomes 7 and drops to 4.
    pad = Down4(std::trunc(pad + half));
  }
  return pad;
}

}  // namespace old_block

namespace {

using old_block::Down4;
using old_block::Fit;
using old_block::RoundPad;

#pragma pack(push, 1)
// Differs from block::ItemHead in its double times and its own beat length, so neither can be read
// in place of the other.
struct OldHead {
  int32_t contentId;
  double start;
  double pad;
  uint32_t flags;
  float stretch;
  double beatLength;
};
static_assert(sizeof(OldHead) == 36);
#pragma pack(pop)

constexpr std::size_t kOldReserved = 128;
// Lip records end with this many bytes as well.
constexpr std::size_t kOldCameraReserved = 124;
// The smallest record of each kind (dance, face, lip, effect, camera, text).
constexpr std::size_t kOldMinRecordBytes[] = {169, 173, 168, 168, 226, 325};
// Times beyond this are not from a real project; they would not fit a tick count.
constexpr double kMaxTicks = 1 << 30;
constexpr int32_t kNoContentCameraLength = 60;

// One record's common fields, converted as the kinds share it.
class OldItem {
 public:
  OldItem(BoundedReader& r, int tempo) : m_r(r), m_k(tempo / 120.0) {
    m_head = r.Get<OldHead>("an old record");
    if (!r.Ok()) return;
    const OldHead& h = m_head;
    // Scale divides by the beat length and ReadDance by the speed, so zero, negative and
    // non-finite values must stop here.
    if (!(std::isfinite(h.beatLength) && h.beatLength > 0) || !(std::isfinite(h.stretch) && h.stretch > 0) ||
        !std::isfinite(h.start) || !std::isfinite(h.pad)) {
      r.Fail("an old record's beat length, speed or time is not a number");
      return;
    }
    m_start = h.start / m_k;
    // The pad is only divided by k here. The face, lip, effect and text readers scale it
    // themselves through Pad(); dances and cameras use it as it is.
    m_pad = h.pad / m_k;
    m_stretch = h.stretch / m_k;
    // At tempo 240 k is 2, so a start of 450 with beat length 50 becomes 225, scales to 270 and
    // rounds to 268.
    m_start = Down4(Scale(m_start));
  }

  double Scale(double v) const { return v / m_head.beatLength * 60.0; }
  double K() const { return m_k; }
  const OldHead& Head() const { return m_head; }
  double& Pad() { return m_pad; }
  double Stretch() const { return m_stretch; }

  // The item as converted, its total length fitted to the content length.
  DragItem Finish(int kind, int contentLength) {
    DragItem item;
    item.m_Kind = kind;
    item.m_ContentId = m_head.contentId;
    item.m_Flags = m_head.flags;
    const double vis = std::trunc(contentLength * m_stretch);
    m_pad = Fit(m_pad, vis);
    // The integer casts below are defined only within range, and a tiny speed can become 0 as a
    // float, so it is tested after narrowing.
    if (!(std::fabs(m_start) < kMaxTicks && std::fabs(m_pad) < kMaxTicks && std::fabs(vis) < kMaxTicks &&
          std::isfinite(static_cast<float>(m_stretch)) && static_cast<float>(m_stretch) > 0)) {
      m_r.Fail("an old record's time is out of range");
      return item;
    }
    item.m_Start = static_cast<int32_t>(m_start);
    item.m_LengthAdjust = static_cast<int32_t>(m_pad);
    item.m_Speed = static_cast<float>(m_stretch);
    item.m_SourceLength = contentLength;
    return item;
  }

 private:
  BoundedReader& m_r;
  double m_k;
  OldHead m_head{};
  double m_start = 0, m_pad = 0, m_stretch = 1;
};

class OldDecoder {
 public:
  OldDecoder(BoundedReader& r, const BlockFaceCatalog& faces, int tempo) : m_r(r), m_faces(faces), m_tempo(tempo) {}

  BlockRow ReadRow(int kind, int rowIndex) {
    const auto header = m_r.Get<block::RowHeader>("a row header");
    BlockRow row;
    row.favorite = header.favorite != 0;
    row.disabled = header.disabled != 0;
    // Each record takes at least its kind's minimum, a dance 36 + 1 + 4 + 128 = 169 bytes, so 1690
    // remaining bytes allow at most 10 dances. Checking this first keeps a damaged count from
    // driving the loop.
    if (m_r.Ok() && (header.itemCount < 0 ||
                     static_cast<std::size_t>(header.itemCount) > m_r.Remaining() / kOldMinRecordBytes[kind])) {
      m_r.Fail("item count out of range");
    }
    for (int32_t n = 0; n < header.itemCount && m_r.Ok(); ++n) {
      DragItem item = ReadItem(kind);
      item.m_RowIndex = rowIndex;
      if (m_r.Ok()) row.items.push_back(std::move(item));
    }
    return row;
  }

  std::vector<BlockRow> ReadRows(int kind) {
    const int32_t count = m_r.Get<int32_t>("a row count");
    if (m_r.Ok() && (count < 1 || count > kMaxBlockRows)) m_r.Fail("row count out of range");
    std::vector<BlockRow> rows;
    for (int r = 0; r < count && m_r.Ok(); ++r) rows.push_back(ReadRow(kind, r));
    return rows;
  }

 private:
  DragItem ReadItem(int kind) {
    OldItem old(m_r, m_tempo);
    if (!m_r.Ok()) return {};
    switch (kind) {
      case kKindDance: return ReadDance(old);
      case kKindFace:
      case kKindLip: return ReadFaceOrLip(old, kind);
      case kKindEffect: return ReadEffect(old);
      case kKindCamera: return ReadCamera(old);
      default: return ReadText(old);
    }
  }

  DragItem ReadDance(OldItem& old) {
    const uint8_t transition = m_r.Get<uint8_t>("an old dance record");
    m_r.Skip(4 + kOldReserved, "an old dance record");
    DragItem item = old.Finish(kKindDance, InstalledContentLength(kKindDance, old.Head().contentId));
    item.m_BlendStyle = transition;
    if (item.m_Flags & item_flags::kBlendIn) {
      // A blend in from the previous dance lasts one beat.
      item.m_TrimIn = item.m_TrimOut = 0;
      // At tempo 90 k is 0.75, so the beat is 80 ticks; a converted speed of 2 then makes the
      // source part 40.
      item.m_BlendIn = static_cast<int32_t>(std::trunc(60.0 / old.K()));
      item.m_BlendOut = 0;
      item.m_Tempo = m_tempo;
      const auto source = TruncatedTicks(item.m_BlendIn / old.Stretch());
      if (!source) m_r.Fail("an old dance's blend is out of range for its speed");
      item.m_BlendInSource = source.value_or(0);
      item.m_BlendOutSource = 0;
    }
    return item;
  }

  DragItem ReadFaceOrLip(OldItem& old, int kind) {
    std::string name;
    float mouthSize = 1.0f;
    if (kind == kKindFace) {
      name = m_r.GetCountedName("an old face name");
      m_r.Skip(4 + kOldReserved, "an old face record");
    } else {
      m_r.Skip(4, "an old lip record");
      mouthSize = m_r.Get<float>("an old lip record");
      m_r.Skip(kOldCameraReserved, "an old lip record");
    }
    // Rounding comes before Finish because Fit relies on a pad that is already a multiple of four.
    old.Pad() = RoundPad(old.Scale(old.Pad()), kind == kKindFace ? 0.0 : 0.5);
    DragItem item = old.Finish(kind, InstalledContentLength(kind, old.Head().contentId));
    if (kind == kKindFace) {
      // The saved number has served for the content length and now gives way to the number found
      // by name. The lookup must precede the move of the name below.
      item.m_ContentId = m_r.Ok() ? m_faces.FindFaceByName(name) : -1;
      item.m_Name = std::move(name);
    } else {
      item.m_MouthSize = mouthSize;
    }
    item.m_Tempo = m_tempo;
    return item;
  }

  DragItem ReadEffect(OldItem& old) {
    m_r.Skip(4 + kOldReserved, "an old effect record");
    double pad = old.Scale(old.Pad());
    // Drops what exceeds whole steps of 30, toward zero: 47 becomes 30 and -47 becomes -30. The
    // bound keeps the int64_t conversion defined.
    if (std::fabs(pad) < kMaxTicks) pad -= static_cast<double>(static_cast<int64_t>(std::trunc(pad)) % 30);
    old.Pad() = pad;
    DragItem item = old.Finish(kKindEffect, InstalledContentLength(kKindEffect, old.Head().contentId));
    item.m_Tempo = m_tempo;
    return item;
  }

  DragItem ReadCamera(OldItem& old) {
    const auto links = m_r.Get<std::array<block::FadeLinkRecord, 2>>("an old camera record");
    m_r.Skip(4, "an old camera record");
    const int32_t lookAt = m_r.Get<int32_t>("an old camera record");
    m_r.Skip(kOldCameraReserved, "an old camera record");
    int length = InstalledContentLength(kKindCamera, old.Head().contentId);
    if (length == 0 && old.Head().contentId >= kCustomCameraBase) length = kNoContentCameraLength;
    DragItem item = old.Finish(kKindCamera, length);
    for (int k = 0; k < 2; ++k) {
      const block::FadeLinkRecord& f = links[k];
      FadeLink& link = item.m_FadeLinks[k];
      link.fadeType = f.fadeType;
      // Fade times convert as a start does, but without rounding to four ticks.
      link.fadeStart = old.Scale(f.fadeStart) / old.K();
      link.fadeEnd = old.Scale(f.fadeEnd) / old.K();
      link.partnerTrack = f.partnerTrack;
      // The link stores row and position in 16 bits. If either does not fit, both become -1, so no
      // half link remains.
      const bool linked = f.partnerRow >= 0 && f.partnerRow <= INT16_MAX && f.partnerPosition >= 0 &&
                          f.partnerPosition <= INT16_MAX;
      link.targetRow = linked ? static_cast<int16_t>(f.partnerRow) : int16_t{-1};
      link.targetIndex = linked ? static_cast<int16_t>(f.partnerPosition) : int16_t{-1};
      if (f.fadeType > 11) m_r.Fail("unknown camera fade");
      if (!std::isfinite(link.fadeStart) || !std::isfinite(link.fadeEnd)) m_r.Fail("an old fade is not a number");
    }
    item.m_LookAtPart = lookAt;
    item.m_Tempo = m_tempo;
    return item;
  }

  DragItem ReadText(OldItem& old) {
    auto text = std::make_unique<DragItemTextData>();
    text->m_String = m_r.GetString("an old text");
    const auto tail = m_r.Get<block::TextTail>("an old text record");
    old.Pad() = RoundPad(old.Scale(old.Pad()), 0.5);
    // Each step truncates before the next: 100 at beat length 32 and tempo 90 gives 6000, 187,
    // then 249, which is cut to 248 below.
    const double shown = std::trunc(std::trunc(std::trunc(60.0 * tail.displayLength) / old.Head().beatLength) / old.K());
    int32_t display = 0;
    if (std::fabs(shown) < kMaxTicks) {
      display = static_cast<int32_t>(shown);
      display -= display % 4;
    } else {
      m_r.Fail("an old text's length is out of range");
    }
    DragItem item = old.Finish(kKindText, display);
    item.m_SourceLength = 0;  // text items carry their length in the attachment
    block::CopyTextTail(tail, *text);
    // Must follow CopyTextTail, which has just stored the unconverted length.
    text->m_DisplayLength = display;
    item.m_Text = std::move(text);
    return item;
  }

  BoundedReader& m_r;
  const BlockFaceCatalog& m_faces;
  int m_tempo;
};

}  // namespace

bool DecodeOldTimelineBlock(std::span<const uint8_t> bytes, const BlockFaceCatalog& faces, int tempo,
                            TimelineBlock& block, std::size_t& consumed, std::string& error) {
  BoundedReader r(bytes);
  // Keeps k above zero: once the reader has failed, no OldItem is built to divide by it.
  if (tempo < 1) r.Fail("tempo out of range");
  OldDecoder d(r, faces, tempo);
  // Decoding into a local leaves the caller's block and consumed unchanged when a later read
  // fails.
  TimelineBlock read = EmptyTimelineBlock();
  for (int row = 0; row < 3 && r.Ok(); ++row) {
    // The file groups these rows by kind, all three characters' dance rows first, so the character
    // is the inner loop. The row number doubles as the kind.
    for (int c = 0; c < 3 && r.Ok(); ++c) read.characters[c][row] = d.ReadRow(row, row);
  }
  read.effects = d.ReadRows(kKindEffect);
  read.cameras = d.ReadRows(kKindCamera);
  read.texts = d.ReadRows(kKindText);
  read.nextTextSerial = r.Get<int32_t>("the next text number");
  if (!r.Ok()) {
    error = r.Error();
    return false;
  }
  consumed = r.Offset();
  block = std::move(read);
  return true;
}

}  // namespace korvel::timeline
