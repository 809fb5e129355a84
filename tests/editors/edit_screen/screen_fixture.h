#pragma once
// Fixtures of the editing-screen tests: a graphics recorder standing in for
// the engine's sprite tables, synthetic sheets written into a temporary
// application folder, and a screen set up and torn down around each test.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/screen_graphics.h"
#include "engine/util/bmp_image.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace screentest {

// Remembers the last state of every sprite and every texture upload.
class RecordingGraphics : public ScreenGraphics {
 public:
  struct Sprite {
    int kind = 0;
    double x = 0, y = 0;
    double depth = 0;
    int cell = -1;
    bool shown = false;
    bool set = false;
    bool directDraw = false;
  };
  struct Cell {
    int slot = -1, x = 0, y = 0, w = 0, h = 0;
  };
  bool failTextures = false;
  std::map<int, Sprite> sprites;
  std::map<int, Cell> cells;
  std::map<int, std::vector<uint8_t>> textures;  // the last file image per slot
  int textureUploads = 0;
  std::map<int, int> uploadsPerSlot;
  // With serials on, each upload makes a texture of a new serial, as the
  // engine's table does; off, the graphics cannot tell (serial 0).
  bool reportSerials = false;
  std::map<int, uint64_t> serials;
  uint64_t lastSerial = 0;

  bool CreateTextureFromMemory(int slot, const uint8_t* fileImage, size_t size, ScreenTextureFormat, int,
                               int) override {
    ++textureUploads;
    ++uploadsPerSlot[slot];
    serials.erase(slot);
    if (failTextures) return false;
    textures[slot].assign(fileImage, fileImage + size);
    serials[slot] = ++lastSerial;
    return true;
  }
  uint64_t TextureSerial(int slot) const override {
    const auto it = serials.find(slot);
    return reportSerials && it != serials.end() ? it->second : 0;
  }
  void SetSpriteCell(int cell, int slot, int x, int y, int w, int h) override { cells[cell] = {slot, x, y, w, h}; }
  void SetSprite(int n, int kind, double x, double y, double depth, int cell) override {
    Sprite& s = sprites[n];
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.depth = depth;
    s.cell = cell;
    s.shown = true;
    s.set = true;
  }
  void SetSpriteCellNumber(int n, int cell) override { sprites[n].cell = cell; }
  void SetSpritePosition(int n, int x, int y) override {
    sprites[n].x = x;
    sprites[n].y = y;
  }
  void ShowSprite(int n) override { sprites[n].shown = true; }
  void HideSprite(int n) override { sprites[n].shown = false; }
  void SetSpriteDirectDraw(int n) override { sprites[n].directDraw = true; }
};

// A BMP file image of w x h at a depth, every pixel `fill`.
std::string MakeBmp(int w, int h, int bits, uint32_t fill);
// Writes bytes below the application folder.
void WriteDataFile(const std::filesystem::path& app, const std::string& relative, const std::string& bytes);

// The five screen files: sheet A opaque everywhere (so every hit shape is its
// whole rectangle) with the swatch sample colours of the cell table painted
// in; sheets B and C; the background; the 8-bit thumbnail mask.
void WriteScreenFiles(const std::filesystem::path& app, const std::set<std::string>& omit = {});

// A screen with its files in a temporary application folder.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest();
  ~ScreenTest() override;

  const std::filesystem::path& App() const { return m_app; }
  // Every id that some pixel of a layer reports.
  std::set<int> HittableIds(int layer);

  RecordingGraphics graphics;

 private:
  testsupport::TempDir m_dir;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
};

}  // namespace screentest
