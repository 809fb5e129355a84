/*
 * Keeps one constant table with a row per kind and hands rows out by reference; an index outside
 * the table gets one shared empty row, so callers can test the result instead of the index.
 */
#include "korvel/catalog/catalog_kinds.h"

#include "korvel/catalog/catalog_records.h"

namespace {

// Rows are looked up by the kind's own value, so their order must follow CatalogKind: kind 3
// (kKindFace) reads row 3, "fc_".
constexpr CatalogKindInfo kKinds[kCatalogKindCount] = {
    {"dtl_", sizeof(DanceItemRecord), kPackageDanceNumberEnd},
    {"ditl_", sizeof(DanceTransitionRecord), kCatalogNumberCount},
    {"dp_", sizeof(DanceTypePivotRecord), kCatalogNumberCount},
    {"fc_", sizeof(FaceRecord), kCatalogNumberCount},
    {"ltl_", sizeof(LipItemRecord), kCatalogNumberCount},
    {"etl_", sizeof(EffectRecord), kCatalogNumberCount},
    {"citl_", sizeof(CameraItemRecord), kCatalogNumberCount},
    {"ctl_", sizeof(CameraRecord), kCatalogNumberCount},
    {"cdp_", sizeof(InitialPositionRecord), kCatalogNumberCount},
    {"stl_", sizeof(StageRecord), kCatalogNumberCount},
    {"fce_", sizeof(FacePartRecord), kCatalogNumberCount},
    {"fceb_", sizeof(FacePartRecord), kCatalogNumberCount},
    {"fcm_", sizeof(FacePartRecord), kCatalogNumberCount},
    // Pivot files are listed by name; their record is one int32.
    {"pp_", kDancePivotFileRecordBytes, 0},
};

// LoadCatalogList takes the null prefix as its sign to refuse a kind.
constexpr CatalogKindInfo kNoKind = {nullptr, 0, 0};

}  // namespace

const CatalogKindInfo& GetCatalogKindInfo(int kind) {
  if (kind < 0 || kind >= kCatalogKindCount) return kNoKind;
  return kKinds[kind];
}
