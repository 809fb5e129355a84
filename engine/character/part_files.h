#pragma once
// The part files named after a part record: the model header (.XOJ), its
// colour-variation thumbnails (.BMP) and vertex files (.vtx). File names are
// formed from a folder prefix (GetPartFolder), the category letter and numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/character/part_record.h"
#include "engine/package/hresult.h"

// "%s%c_%03d.XOJ": the model file of a part.
std::string PartModelFileName(const char* folder, int category, int number);
// "%s%c_%03d_%03d.vtx": vertex file `index` of a part.
std::string PartVertexFileName(const char* folder, int category, int number, int index);
// "%s%c_%03d_%02d.BMP": thumbnail of colour variation `variation`.
std::string PartThumbnailFileName(const char* folder, int category, int number, int variation);
// "%s%s.vtx": the vertex data file named by the record's file base name.
std::string PartVertexDataFileName(const char* folder, const PartRecord& record);

// Reads the first 2,068 bytes of the part's model file into the record, clears
// its data pointer, stores the number at 2,028 and, for costume categories,
// the colour-variation count counted from the thumbnails. The display and
// base names are forced to end in a zero. A failed read leaves the record all
// zero. S_OK or E_FAIL.
HRESULT ReadPartFileHeader(const char* folder, PartRecord* record, int category, int number);

// The record part of ReadPartFileHeader on a model file image in memory: the
// first 2,068 bytes of at least that many, with the same clearing; the
// colour-variation count (which needs the thumbnail files) is left as read.
// A shorter image leaves the record all zero. S_OK or E_FAIL.
HRESULT ReadPartHeaderImage(const uint8_t* image, size_t size, PartRecord* record, int number);

// Reads "%s%s.vtx" (folder and the record's file base name) and, when the file
// is exactly 2,068 bytes plus the record's own vertex data size (above 0),
// keeps the bytes after the header in a new buffer owned by the record. On
// failure (also for an empty record) pointer, size and element size become 0.
HRESULT LoadPartVertexFile(const char* folder, PartRecord* record);
// LoadPartVertexFile on a vertex file image already in memory.
HRESULT AdoptPartVertexImage(const uint8_t* image, size_t size, PartRecord* record);
// The same operation under the name the character code uses for it.
inline HRESULT LoadPartVertexData(const char* folder, PartRecord* record) {
  return LoadPartVertexFile(folder, record);
}

// The bytes of a part file: the record image, with its vertex data size set
// to payloadSize, followed by the payload unless headerOnly (a part's header
// file names the size of the vertex data its vertex file carries). The writer
// of .XOJ and .vtx files for tools and tests.
std::vector<uint8_t> BuildPartFileImage(const PartRecord& header, const void* payload, size_t payloadSize,
                                        bool headerOnly = false);
