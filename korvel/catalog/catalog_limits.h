// Compile-time limits of the content catalogue, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

// --- catalogue files ("DEV_DAT")
inline constexpr int kCatalogKindCount = 14;           // kinds 0..13
inline constexpr int32_t kDevDatVersion = 114;
inline constexpr std::size_t kDevDatHeaderBytes = 12;
inline constexpr int kCatalogNumberCount = 10000;      // file numbers 0000..9999
inline constexpr int kPackageDanceNumberEnd = 1000;    // package dance items 0..999
inline constexpr std::size_t kCatalogTextBytes = 128;  // path and name fields of the records

// --- user dance items (user<32 hex digits>/data/database/dtl_NNNN.dat)
inline constexpr int kUserItemTableEntries = 10000;
inline constexpr int kFirstUserItemNumber = 1000;      // entries 1000..9999 are used
inline constexpr std::size_t kUserFolderDigits = 32;
inline constexpr std::size_t kUserFolderPrefixLength = 37;  // "user", 32 digits, "/"

// --- user faces (<user data>/facedat/*.fc)
inline constexpr int kMaxUserFaces = 128;
inline constexpr int kFirstUserFaceNumber = 128;
inline constexpr int32_t kUserFaceLength = 240;        // ticks

// --- custom cameras (<user data>/cameradat/*.ccf)
inline constexpr int kMaxCustomCameras = 256;
inline constexpr int kFirstCustomCameraNumber = 10000;
inline constexpr std::size_t kCustomCameraFileBytes = 172;
// Longest segment time a custom camera file may give (ticks): the editor's
// longest, 215940 frames at 24 frames per second. The times become frame
// counts of generated key lists, so a hostile file must not ask for billions
// of keys.
inline constexpr int32_t kMaxCustomCameraTicks = 215940 * 5;
// Largest field of view a custom camera file may give (degrees, either sign).
inline constexpr double kMaxCustomCameraFov = 180.0;
inline constexpr int kTicksPerCustomCameraStep = 4;    // the generator runs at 30 steps per second

// --- motion offset trailers of data/mot/*.anm
inline constexpr std::size_t kMotionTrailerBytes = 360;
inline constexpr int kMotionOffsetGroups = 8;

// --- side lists
inline constexpr int kMaxSampleProjects = 10;
inline constexpr int kMaxSampleCharacters = 30;
inline constexpr int kMaxSampleCostumes = 30;
inline constexpr int kDanceCategoryCount = 7;          // dance categories 1..7

// --- messages
// Damaged files named one by one in the summary message; the rest are counted.
inline constexpr int kMaxNamedRejectedFiles = 10;
