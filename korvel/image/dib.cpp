/*
 * Holds one BMP as its file bytes plus a decoded copy. Both loaders empty the object first and
 * then hand their own copy of the bytes to Accept, the one place that fills the members. A load
 * that fails at any step therefore leaves nothing of the previous image behind. Drawing uses the
 * decoded pixels, not the stored rows.
 */
#include "korvel/image/dib.h"

#include <utility>

#include "engine/package/data_file.h"
#include "engine/util/trace.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

const char* const kBmpFormatErrorUtf8 = "読み込んだBMPファイルの形式が正しくありません。";

int CDIB::Load(const char* relativePath) {
  Free();
  char* loaded = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(relativePath, &loaded, &size) != S_OK || !loaded) {
    EngineTrace("BMP 読み込み失敗 %s\n", relativePath ? relativePath : "");
    return 0;
  }
  std::vector<uint8_t> bytes(loaded, loaded + size);
  FreeDataFile(&loaded);
  return Accept(std::move(bytes));
}

int CDIB::LoadFromMemory(const void* data, uint32_t size) {
  // Runs before the copy is made, so data must not point into this object's own bytes.
  Free();
  if (!data) {
    EngineTrace("BMP イメージからの読み込み失敗 \n");
    return 0;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  return Accept(std::vector<uint8_t>(bytes, bytes + size));
}

int CDIB::Accept(std::vector<uint8_t> bytes) {
  d3dx::BmpLayout layout;
  if (d3dx::ParseBmp(bytes.data(), bytes.size(), &layout) != d3dx::BmpError::kNone) {
    os::ShowMessageBoxUtf8(kBmpFormatErrorUtf8, "", os::MB_OK);
    return 0;
  }
  // Decoding has to come before the move, which takes the contents of bytes away.
  m_decoded = d3dx::DecodeBmp(bytes.data(), bytes.size(), layout);
  m_data = std::move(bytes);
  m_layout = layout;
  // Points into m_data and also marks the object as loaded, so it is set last and goes stale if
  // m_data is ever reallocated.
  m_pixels = m_data.data() + layout.pixelOffset;
  return 1;
}

void CDIB::Draw(DibCanvas* dc, int x, int y, bool release) {
  if (dc && IsLoaded()) {
    const int lines = dc->DrawPixels(x, y, m_layout.width, m_layout.height, m_decoded.data());
    if (lines < 0) {
      EngineTrace("CDIB::Draw [GDI_ERROR]\n");
    } else if (lines == 0) {
      EngineTrace("CDIB::Draw [draw line num]\n");
    }
  }
  if (dc && release) dc->Release();
}

void CDIB::Free() {
  m_data.clear();
  m_data.shrink_to_fit();
  m_decoded.clear();
  m_decoded.shrink_to_fit();
  m_layout = d3dx::BmpLayout{};
  m_pixels = nullptr;
}
