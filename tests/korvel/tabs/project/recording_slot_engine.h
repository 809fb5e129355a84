/*
 * Stands in for the character-slot engine: most calls that act on a slot become one line in a
 * single shared log, so a test can check the order of calls across kinds. A loader logs first and
 * then answers from the sets the test filled, so refused loads show up in the log too. Visibility,
 * position, ground offset and yaw leave no line; their last value stays in arrays of three, so
 * those setters need a slot from 0 to 2. Messages go to a list of their own, converted from CP932
 * so that tests compare UTF-8.
 */
#pragma once
// A character-slot engine for the page tests that records every call.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "korvel/tabs/project/character_slots.h"
#include "platform/os/cp932.h"

namespace korvel::tabs::fixtures {

// Records every call as a short line; the loaders succeed for the paths and
// numbers a test lists.
class RecordingEngine final : public CharacterSlotEngine {
 public:
  // Packaged and loose files are separate entries: "pkg:a.chf" does not make the loose "a.chf"
  // load. Character and dress loads both look here.
  std::set<std::string> files;          // "path" or "pkg:path"
  // Number 0 alone loads by default; a test adds others or clears the set to make every load fail.
  std::set<int> databaseNumbers{0};     // LoadCharacterDatabase succeeds
  std::set<int> databaseCostumes{0};    // LoadCharacterDatabaseCostume succeeds
  std::set<std::string> databaseNames;  // IsCharacterDbName
  std::vector<std::string> calls;
  std::vector<std::string> messages;  // "text|caption", UTF-8
  // When set, the build step is still logged but reports failure.
  bool refuseEditData = false;

  bool LoadCharacterFile(int slot, const std::string& path, bool packaged) override {
    calls.push_back(Line("chf", slot, (packaged ? "pkg:" : "") + path));
    return files.count((packaged ? "pkg:" : "") + path) != 0;
  }
  bool LoadCharacterDatabase(int slot, int number) override {
    calls.push_back(Line("db", slot, std::to_string(number)));
    return databaseNumbers.count(number) != 0;
  }
  bool ReadDressFile(int slot, const std::string& path, bool packaged) override {
    calls.push_back(Line("drf", slot, (packaged ? "pkg:" : "") + path));
    return files.count((packaged ? "pkg:" : "") + path) != 0;
  }
  bool LoadCharacterDatabaseCostume(int slot, int number) override {
    calls.push_back(Line("dbcostume", slot, std::to_string(number)));
    return databaseCostumes.count(number) != 0;
  }
  bool IsCharacterDbName(const std::string& name) override { return databaseNames.count(name) != 0; }
  std::string GetCharacterName(int) override { return "Mira"; }
  int GetCharacterDbNumber(int) override { return 1; }
  void UnloadCharacter(int slot) override { calls.push_back(Line("unload", slot, "")); }
  void ForgetReplacedParts(int slot) override { calls.push_back(Line("forget", slot, "")); }
  bool LoadCharacterEditData(int slot) override {
    calls.push_back(Line("build", slot, ""));
    return !refuseEditData;
  }
  void SetCharacterVisible(int slot, bool visible) override { visibleSlots[slot] = visible; }
  void SetUpIdleMotion(int slot, bool looping) override { calls.push_back(Line("idle", slot, looping ? "loop" : "once")); }
  // The height is dropped, so index 1 of a position is z, not y.
  void SetCharacterPosition(int slot, float x, float, float z) override {
    positions[slot][0] = x;
    positions[slot][1] = z;
  }
  void SetGroundOffset(int slot, float offset) override { groundOffsets[slot] = offset; }
  void SetCharacterYaw(int slot, float degrees) override { yaws[slot] = degrees; }
  // Presets by row: x, z of each character.
  std::vector<std::array<float, 6>> presets;
  void ApplyInitialPositionPreset(int preset) override {
    // The preset number takes the slot's place in the line, and it is logged even when the range
    // check below then leaves the positions untouched.
    calls.push_back(Line("preset", preset, ""));
    if (preset < 0 || preset >= static_cast<int>(presets.size())) return;
    for (int c = 0; c < 3; ++c) {
      // A row holds x and z in turn, so character 1 reads elements 2 and 3.
      positions[c][0] = presets[std::size_t(preset)][std::size_t(c * 2)];
      positions[c][1] = presets[std::size_t(preset)][std::size_t(c * 2 + 1)];
    }
  }
  void GetCharacterPosition(int slot, float* x, float* z) override {
    *x = positions[slot][0];
    *z = positions[slot][1];
  }
  void AfterCharacterChanged(int slot) override { calls.push_back(Line("changed", slot, "")); }
  void ShowMessage(const std::string& text, const std::string& caption) override {
    messages.push_back(os::Cp932ToUtf8(text) + "|" + os::Cp932ToUtf8(caption));
  }

  // Matches from the start of the line, in call order. "db" also picks up "dbcostume" lines; "db "
  // with the space does not.
  std::vector<std::string> CallsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  bool visibleSlots[3] = {};
  float positions[3][2] = {};
  float groundOffsets[3] = {};
  float yaws[3] = {};

 private:
  // Gives "db 1 4" for an argument and "unload 2" without a trailing space when it is empty, so
  // whole lines can be compared exactly.
  static std::string Line(const char* what, int slot, const std::string& arg) {
    return std::string(what) + " " + std::to_string(slot) + (arg.empty() ? "" : " " + arg);
  }
};

}  // namespace korvel::tabs::fixtures
