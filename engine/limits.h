// Compile-time limits of the engine, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

// --- images
// Widest and tallest BMP file the engine's bitmap class reads (editing-screen
// sheets and thumbnails are a few thousand pixels at most).
inline constexpr int kBmpImageMaxSide = 16384;

// --- clocks
inline constexpr int kSystemCounterCount = 256;
inline constexpr int kIntervalTimerSlots = 4;          // interval timer slots 0..3

// --- math functions
// Most samples a cubic spline (and so a curve table) may have: 100 intervals.
inline constexpr int kCubicSplineMaxSamples = 101;

// --- animation sets and DXANM motion files
// Bone records a DXANM file read against the mesh's current set may hold.
inline constexpr int kDxanmMaxFileBones = 512;
// Bone records any DXANM image may declare.
inline constexpr int kDxanmMaxBones = 4096;
// Characters of a bone name in a DXANM record (the zero byte follows).
inline constexpr std::size_t kDxanmMaxNameLength = 259;
// Characters compared when merged sets match bone names.
inline constexpr std::size_t kMergeNameLength = 255;
// Largest DXANM file the file reader takes.
inline constexpr std::size_t kDxanmMaxFileBytes = 256u << 20;
// Editor seconds times this factor give animation-track seconds (kept as written).
inline constexpr double kEditorToTrackTime = 0.79166666;

// --- character data and the parts database
inline constexpr int kCharacterSlotCount = 3;          // character slots 0..2
inline constexpr int kSlotFileKinds = 2;               // 1 character file, 2 costume file
inline constexpr int kMaxPathBytes = 260;              // stored path fields
inline constexpr int kPartCategoryCount = 33;          // categories 0..32
inline constexpr int kPartNumberCount = 1000;          // part numbers 0..999 (999 = none)
inline constexpr int kSingleRecordCategories = 3;      // categories 0..2 hold one record each
inline constexpr int kFirstUserPartNumber = 700;       // user parts: 700..998
inline constexpr int kUserPartNumberEnd = 999;
inline constexpr int kVertexFileBits = 192;            // vertex-file bit set, indexes 0..191
inline constexpr int kMaxColourVariations = 10;        // colour variations 1..10
inline constexpr int kMaxThumbnailCheck = 99;          // "%02d" thumbnails a header may ask for
inline constexpr int kPartAttributeCount = 40;         // attributes 0..39
inline constexpr int kEngineDataTableCount = 14;       // engine data tables 0..13
inline constexpr int kSliderMax = 100;                 // body sliders 0..100

// --- packages, the data-file loader and the save container
inline constexpr int kMaxMountedPackages = 5000;       // package list slots
inline constexpr int kPacHeaderBytes = 32;             // PAC_DAT file header
inline constexpr int kPacEntryBytes = 272;             // one entry table record
inline constexpr int kPacNameBytes = 260;              // name field of an entry
inline constexpr int kPacVersion = 106;
inline constexpr int kPacMarkerDataBytes = 64;         // data of the marker entry
// Largest uncompressed entry or container the readers accept; anything larger
// in a header is taken as corrupt rather than allocated.
inline constexpr uint32_t kMaxDataFileBytes = 512u * 1024u * 1024u;
// zlib cannot expand more than about 1032:1, so a header claiming more than
// this many output bytes for its stored bytes is corrupt.
inline constexpr uint64_t kZlibMaxRatio = 1032;
inline constexpr uint64_t kZlibRatioSlack = 64;
// A container's inflation starts in a buffer of this many bytes (or its
// claimed size, when smaller) and doubles it as the output needs.
inline constexpr uint32_t kTvInflateFirstBytes = 256u * 1024u;
inline constexpr int kTvHeaderBytes = 20;              // TVDATA file header
inline constexpr uint8_t kTvVersion = 3;
inline constexpr int kIdDataBytes = 204148;            // edit-history block
inline constexpr int kIdRecordBytes = 20;
inline constexpr int kIdHistoryRecords = 10000;
inline constexpr int kFindEntriesReserve = 2000;       // names FindPackageEntries reserves

// --- content tables (per content number)
inline constexpr int kDanceTableEntries = 10000;       // package dance items 0..999, user items up to 9999
inline constexpr int kFaceTableEntries = 256;          // catalogue faces 0..127, user faces 128..255
inline constexpr int kLipTableEntries = 10000;
inline constexpr int kEffectTableEntries = 10000;
inline constexpr int kCameraTableEntries = 10256;      // catalogue cameras, then custom cameras 10000..10255

// --- path, file and registry helpers (paths use kMaxPathBytes above)
inline constexpr std::size_t kMaxWholeFileBytes = 1u << 30;   // largest file read whole into memory
inline constexpr std::size_t kMaxRegistryRootBytes = 1024;    // a key path's root part beyond this is cut

// --- device, window render slots and the job pile
inline constexpr int kViewSlotCount = 4;               // window render slots 0..3
inline constexpr int kScreenTargetCount = 7;           // MAIN_FRAME_MAIN .. MAIN_FRAME_ZMAP
inline constexpr int kScreenTargetRoom = 8;            // the table keeps one spare entry
inline constexpr int kMultiSampleTypeCount = 17;       // multisample types 0..16
inline constexpr int kJobPileCapacity = 1024;          // jobs the pile can hold
inline constexpr int kMaxWorkerThreads = 32;           // worker threads of the job pile
inline constexpr int kMeshSlotCount = 256;             // mesh slots 0..255, the ones the editors address
// Mesh slots 256..319 follow them in the table: meshes a program keeps loaded
// so that instances it places later need no load of their own (Korvel's
// timeline effects). No slot search or range of the editors reaches them.
inline constexpr int kCachedMeshSlotFirst = kMeshSlotCount;
inline constexpr int kCachedMeshSlotCount = 64;
inline constexpr int kMeshSlotTableSize = kMeshSlotCount + kCachedMeshSlotCount;
inline constexpr int kMaxMeshContainers = 512;         // containers one skinned mesh collects
inline constexpr int kMaxOrderedGroups = 512;          // attribute groups of a container a sorted draw orders
inline constexpr int kAttachPointCount = 48;           // attach points 0..47 of a skinned mesh
inline constexpr std::uint32_t kSkinPaletteEntries = 26;  // bones one skinning palette holds
inline constexpr int kInstanceSlotCount = 256;         // instance slots 0..255
inline constexpr int kStageScreenInstanceSlot = 142;   // shows the stage screen (a texture override)
inline constexpr int kCharacterBufferCount = 6;        // m_pTexCharactor entries
inline constexpr int kStarTextureCount = 8;            // m_apTexStar entries
inline constexpr int kPostTextureCount = 2;            // m_pPostTex entries
inline constexpr int kCharacterLayerRows = 20;         // rows of the character layer table
inline constexpr int kFpsMeasureMinMs = 500;           // GetMeasuredFps averages over at least this

// --- sound slots and sources
inline constexpr int kSoundSlotCount = 256;
// The streaming thread's period.
inline constexpr uint32_t kSoundStreamPeriodMs = 250;
// Speed and frequency limits of a slot's buffers.
inline constexpr uint32_t kSoundMinFrequency = 100;
inline constexpr uint32_t kSoundMaxFrequency = 200000;
// Volume: attenuation in hundredths of a decibel, and the level at or below
// which a slot is silent.
inline constexpr int32_t kSoundVolumeSilent = -10000;
inline constexpr float kSoundVolumeFloor = 0.004f;
// 3D buffers: distances set with every position.
inline constexpr float kSound3DMinDistance = 20.0f;
inline constexpr float kSound3DMaxDistance = 400.0f;
// The Ogg decoder is asked for at most this many bytes per call.
inline constexpr int kOggReadRequestBytes = 4096;
// MP3: initial frame buffer capacity, samples per frame, codec delay stated in
// the source format.
inline constexpr uint32_t kMp3FrameBufferCapacity = 1441;
inline constexpr uint32_t kMp3SamplesPerFrameMpeg1 = 1152;
inline constexpr uint32_t kMp3SamplesPerFrameMpeg2 = 576;
inline constexpr uint16_t kMp3CodecDelay = 1393;
// Header of an ID3v2 tag (and of its v2.4 footer) and length of an ID3v1 trailer.
inline constexpr uint32_t kId3v2HeaderBytes = 10;
inline constexpr uint32_t kId3v2FooterBytes = 10;
inline constexpr uint32_t kId3v1TrailerBytes = 128;
// Bytes behind an ID3v2 tag searched for the first frame (padding or junk
// that writers leave there).
inline constexpr uint32_t kMp3SyncSearchBytes = 64 * 1024;
// Samples an MP3 decoder's synthesis puts ahead of the signal, which the
// encoder delay of a LAME tag does not include.
inline constexpr uint32_t kMp3DecoderDelaySamples = 529;
// Panned export: gains change sixty times per second of stereo data.
inline constexpr uint32_t kPannedWaveUpdatesPerSecond = 60;

// --- part texture table
inline constexpr int kPartTextureSlotCount = 1024;

// --- sprites, billboards, scene objects and the weather particles
inline constexpr int kSpriteImageCount = 2048;         // sprite images 0..2047
inline constexpr int kSpriteCount = 2048;              // sprites 0..2047
inline constexpr int kSpriteLayerWidth = 1024;         // default size of the sprite layer
inline constexpr int kSpriteLayerHeight = 768;
// Parents a sprite's position follows before the chain is taken as a cycle.
inline constexpr int kSpriteParentChainLimit = 2048;
inline constexpr int kBillboardCount = 1024;           // billboards 0..1023
inline constexpr int kSceneObjectCount = 256;          // scene objects 0..255
inline constexpr int kParticleCount = 1024;            // weather particles (one billboard each)

// --- binary frame and mesh file
// Longest frame, container, bone, set and animation name the file may hold
// (a length of kMeshBinNameLimit or more fails the read).
inline constexpr std::uint32_t kMeshBinNameLimit = 2048;
// Entries of the vertex declaration as the file stores it.
inline constexpr int kMeshBinDeclarationEntries = 65;
// Attribute tables shorter than this use the reader's fixed table.
inline constexpr std::uint32_t kMeshBinScratchRanges = 256;
// The influence arrays start at this many entries and grow to a bone's need.
inline constexpr std::uint32_t kMeshBinScratchInfluences = 0x20000;
// The writer's buffer grows by the request plus this many bytes.
inline constexpr std::uint32_t kMeshBinGrowBytes = 32768;
// Mesh containers one frame record may declare (a count above is corrupt).
inline constexpr std::uint32_t kMeshBinMaxContainers = 4096;
// Frames the posing recursion may go down from the root.
inline constexpr int kMeshBinMaxFrameDepth = 256;
// Bone ids one bone-combination entry may carry (palette size).
inline constexpr std::uint32_t kMeshBinMaxPalette = 256;

// --- frame merging and vertex morphs
// The eye mesh a part brings onto a face that already has one is renamed to this.
inline constexpr char kEyeLookFrameName[] = "m_ey_kuro";
// Layout names (mesh containers) one morph target covers.
inline constexpr int kMorphLayoutNames = 10;
inline constexpr std::size_t kMorphLayoutNameBytes = 128;
// Bytes of one morph element: position and normal (float32 triples) and the
// target vertex index (int32).
inline constexpr std::size_t kMorphElementBytes = 28;
