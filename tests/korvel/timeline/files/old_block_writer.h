#pragma once
// Writes version-127 timeline blocks and payloads for the importer's tests and
// the fuzz corpus: rows of records in the old layout, with their times in the
// old unit and a beat length per item.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/util/bounded_bytes.h"
#include "korvel/catalog/catalog_limits.h"
#include "korvel/timeline/files/project_payload.h"

namespace korvel::timeline::testing {

struct OldRecord {
  int32_t contentId = 0;
  double start = 0, pad = 0;
  uint32_t flags = 0;
  float stretch = 1;
  double beatLength = 10;  // 1200 / tempo 120
  std::string name;        // faces (form A) and texts (form B)
  int32_t displayLength = 0;  // texts, old unit
  int32_t partnerRow = -1, partnerPosition = -1;  // cameras' first link
};

inline OldRecord Rec(int32_t contentId, double start, double pad = 0, uint32_t flags = 0, float stretch = 1,
                     double beatLength = 10) {
  OldRecord r;
  r.contentId = contentId;
  r.start = start;
  r.pad = pad;
  r.flags = flags;
  r.stretch = stretch;
  r.beatLength = beatLength;
  return r;
}

class OldBlockWriter {
 public:
  // kind 0 dance .. 5 text; a row of these records.
  void Row(int kind, const std::vector<OldRecord>& records) {
    ByteWriter w(m_bytes);
    w.Put(int32_t{0});
    w.Put(static_cast<int32_t>(records.size()));
    w.Put(int32_t{0});
    w.PutZeros(1024);
    for (const OldRecord& r : records) Record(w, kind, r);
  }
  void Count(int32_t n) { ByteWriter(m_bytes).Put(n); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

  // A block of empty rows except the given dance row of character 1 and
  // the given effect, camera and text rows.
  static std::vector<uint8_t> Block(const std::vector<OldRecord>& dances, const std::vector<OldRecord>& effects = {},
                                    const std::vector<OldRecord>& cameras = {},
                                    const std::vector<OldRecord>& texts = {}, int32_t nextText = 3) {
    OldBlockWriter b;
    for (int row = 0; row < 3; ++row) {
      for (int c = 0; c < 3; ++c) b.Row(row, row == 0 && c == 0 ? dances : std::vector<OldRecord>{});
    }
    b.Count(1);
    b.Row(3, effects);
    b.Count(1);
    b.Row(4, cameras);
    b.Count(1);
    b.Row(5, texts);
    b.Count(nextText);
    return b.Bytes();
  }

 private:
  void Record(ByteWriter& w, int kind, const OldRecord& r) {
    w.Put(r.contentId);
    w.Put(r.start);
    w.Put(r.pad);
    w.Put(r.flags);
    w.Put(r.stretch);
    w.Put(r.beatLength);
    switch (kind) {
      case 0: w.Put(uint8_t{0x10}); w.PutZeros(4 + 128); break;
      case 1: w.PutCountedName(r.name); w.PutZeros(4 + 128); break;
      case 2: w.PutZeros(4); w.Put(0.5f); w.PutZeros(124); break;
      case 3: w.PutZeros(4 + 128); break;
      case 4:
        for (int k = 0; k < 2; ++k) {
          w.Put(uint8_t{k == 0 ? uint8_t{1} : uint8_t{0}});
          w.Put(10.0);
          w.Put(20.0);
          w.Put(int32_t{0});
          w.Put(k == 0 ? r.partnerRow : -1);
          w.Put(k == 0 ? r.partnerPosition : -1);
        }
        w.PutZeros(4);
        w.Put(int32_t{2});
        w.PutZeros(124);
        break;
      default:
        w.PutString(r.name);
        for (int32_t v : {10, 20, 4, 1, 2, 3, 4}) w.Put(v);
        w.PutZeros(120);
        w.Put(r.displayLength);
        w.PutZeros(4 + 128);
        break;
    }
  }

  std::vector<uint8_t> m_bytes;
};

// A version-127 payload: start and end in the old unit, the tempo, no frame rate.
inline std::vector<uint8_t> OldPayload(const std::vector<uint8_t>& block, int32_t tempo = 120, int32_t start = 0,
                                       int32_t end = 600) {
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  w.Put(kEditDataMagic);
  w.Put(kProjectVersionInBeats);
  for (int32_t inUse : {1, 0, 0}) w.Put(inUse);
  for (int slot = 0; slot < 3; ++slot) {
    w.Put(int32_t{0});
    w.Put(int32_t{0});
    for (float v : {1.0f, 2.0f, 3.0f}) w.Put(v);
  }
  for (int32_t v : {0, 0, start, end, tempo, 1, 600, 0x00FF00}) w.Put(v);  // no frame rate
  w.Put(int32_t{0});
  w.Put(int32_t{0});
  ProjectTailRecord tail{};
  tail.volume = 80;
  tail.interpolationLength[0] = 9;
  tail.interpolationLength[1] = 9;
  w.Put(tail);
  w.PutZeros(4);
  bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

}  // namespace korvel::timeline::testing
