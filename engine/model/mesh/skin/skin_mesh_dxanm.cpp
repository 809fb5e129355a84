// CSkinMesh9: the DXANM motion file, written from set 0 and read into new
// sets from a file or from a memory image.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/limits.h"
#include "engine/model/mesh/anim/anim_set_keys.h"
#include "engine/model/mesh/anim/set_name.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/file_access.h"
#include "engine/util/trace.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace {

constexpr char kMemoryReaderCaption[] = "LoadAnimetionSetInMemory";

// Only the text goes through the CP932 conversion; the caption is passed on as it is, so callers
// must hand it over in CP932 already. The loaders use the path as caption, and a null one becomes
// an empty string here.
void ShowMessage(const char* textUtf8, const char* captionCp932) {
  os::ShowMessageBox(os::Utf8ToCp932Shown(textUtf8), captionCp932 ? captionCp932 : "", os::MB_OK);
}

// The message for a motion the readers refuse. A cut or corrupt file is not a
// DXANM file the reader can use, so it gets that message too.
void ShowRefusal(DxanmStatus status, const char* caption) {
  ShowMessage(status == DxanmStatus::kBadVersion ? "ファイルバージョンが違います"
                                                 : "DXANMファイルではありません",
              caption);
}

// The list ends at a null pointer and the match is exact, including case. A null list matches
// nothing, so a caller that takes null as "no filter" has to test for that first.
bool InList(const char* const* list, const char* name) {
  for (; list && *list; ++list)
    if (std::strcmp(*list, name) == 0) return true;
  return false;
}

}  // namespace

// Shared last step of the three readers: creates the set, then registers the keys of each bone
// that accept lets through. logFailures also picks the policy for a bone that fails to register:
// true releases the set and returns null, false traces it and goes on without that bone. With null
// outputs no frame is bound to a controller and root goes unused. The caller owns the returned
// set.
template <class Accept>
d3dx::KeyframedAnimationSet* CSkinMesh9::BuildFromMotion(
    const DxanmMotion& motion, const char* name, std::uint32_t playback,
    const d3dx::KeyCallback* keys, std::uint32_t numKeys, const float* rootOffset,
    d3dx::AnimationController* outputs, SkinFrame* root, Accept accept, bool logFailures) {
  d3dx::KeyframedAnimationSet* set = nullptr;
  // Room is reserved for all bones of the motion, before accept has dropped any, so the set may
  // end up with fewer animations than this count.
  if (d3dx::Failed(d3dx::CreateKeyframedAnimationSet(
          name, motion.ticksPerSecond, static_cast<d3dx::PlaybackType>(playback),
          static_cast<std::uint32_t>(motion.bones.size()), numKeys, keys, &set))) {
    if (logFailures) DebugLog("D3DXCreateKeyframedAnimationSet ERROR\n");
    return nullptr;
  }
  for (const DxanmBone& bone : motion.bones) {
    if (!accept(bone)) continue;
    // The set copies the keys; only the root bone's moved translation needs
    // a copy of its own first.
    std::vector<d3dx::KeyVector3> moved;
    // With an offset of (0, 5, 0), a root key at (1, 2, 3) is registered as (1, 7, 3). Other bones
    // stay untouched, and an empty moved means the file's own keys are used.
    if (rootOffset && bone.name == kRootBoneName) {
      moved = bone.translation;
      for (auto& t : moved) t.Value += d3dx::Vector3{rootOffset[0], rootOffset[1], rootOffset[2]};
    }
    const std::vector<d3dx::KeyVector3>& translation = moved.empty() ? bone.translation : moved;
    if (d3dx::Failed(set->RegisterAnimationSRTKeys(
            bone.name.c_str(), static_cast<std::uint32_t>(bone.scale.size()),
            static_cast<std::uint32_t>(bone.rotation.size()), static_cast<std::uint32_t>(translation.size()),
            bone.scale.data(), bone.rotation.data(), translation.data()))) {
      if (logFailures) {
        DebugLog("RegisterAnimationSRTKeys ERROR\n");
        set->Release();
        return nullptr;
      }
      EngineTrace("RegisterAnimationSRTKeys Error\n");
      continue;
    }
    if (outputs) RegisterFrameOutput(outputs, root, bone.name.c_str());
  }
  return set;
}

bool CSkinMesh9::IsDxanmImage(const void* image, std::size_t size) {
  return IsDxanmHeader(image, size);
}

// Returns 1 only when the file can't be written; without a controller it returns 0 and writes
// nothing. frameNames, if given, must have three readable entries, samples eight. The call poses
// the live mesh, so afterwards playback is set to once and animation 0 has been selected and
// advanced.
int CSkinMesh9::SaveDxanmFile(const char* path, const char* const* frameNames,
                              double displacementTime, double tickUnit,
                              const char* const* boneList, const std::int32_t* samples) {
  if (!m_controller) return 0;
  SetAnimationPlayback(d3dx::PLAYBACK_ONCE);

  DxanmMotion motion;
  // Zero or a negative unit is replaced here, which keeps the length division below from dividing
  // by zero.
  if (tickUnit <= 0) tickUnit = 4800;
  const char* first = frameNames ? frameNames[0] : nullptr;
  if (d3dx::KeyframedAnimationSet* set = GetAnimationSet(0)) {
    motion.ticksPerSecond = set->GetSourceTicksPerSecond();
    motion.callbackKeyCount = static_cast<std::int32_t>(set->GetNumCallbackKeys());
    for (std::uint32_t a = 0; a < set->GetNumAnimations(); ++a) {
      AnimationKeys keys;
      if (!keys.Read(set, a)) continue;
      if (boneList && !InList(boneList, keys.name.c_str())) continue;
      // The length comes from the bone named by the first frame name, and only if boneList let it
      // through. A period of 2 s at 4800 ticks per second with a unit of 4800 gives (9600 - 1) /
      // 4800, about 1.9998.
      if (first && keys.name == first)
        motion.length = static_cast<float>(
            static_cast<float>(set->GetPeriod() * set->GetSourceTicksPerSecond() - 1) / tickUnit);
      motion.bones.push_back(DxanmBone{keys.name, std::move(keys.scale), std::move(keys.rotation),
                                       std::move(keys.translation)});
    }
    set->Release();
  }

  // Displacement of the three named frames over the displacement time.
  auto positions = [&](float* out) {
    // Each missing name yields the origin, so its three values in the output are zero and the
    // other names keep their places.
    for (int i = 0; i < 3; ++i) {
      const d3dx::Vector3 p = frameNames && frameNames[i] ? GetFrameWorldPosition(frameNames[i])
                                                          : d3dx::Vector3{0, 0, 0};
      out[i * 3] = p.x;
      out[i * 3 + 1] = p.y;
      out[i * 3 + 2] = p.z;
    }
  };
  // Positions are only current after this: the controller moves by the given step, then the frames
  // are posed from it. The lock is held per step, so the controller is tested again each time.
  auto advanceAndPose = [&](double seconds) {
    CCritSecLock lock(m_lock);
    if (m_controller) m_controller->AdvanceTime(seconds, nullptr);
    PoseFrames();
  };
  float before[9], after[9];
  ChangeAnimation(0);
  advanceAndPose(0);
  positions(before);
  advanceAndPose(displacementTime);
  positions(after);
  // Start position minus end position would flip the sign: a frame going from x = 1 to x = 4
  // stores 3.
  for (int i = 0; i < 9; ++i) motion.displacement[i] = frameNames ? after[i] - before[i] : 0.0f;

  if (samples) {
    motion.hasSamples = true;
    ChangeAnimation(0);
    advanceAndPose(0);
    // AdvanceTime takes a step, not an absolute time, so animation 0 is selected anew before each
    // sample instead of adding to the previous one. An entry of -1 is still stored as the value,
    // but nothing is posed for it.
    for (int s = 0; s < 8; ++s) {
      DxanmSample& out = motion.samples[s];
      out.value = samples[s];
      if (samples[s] == -1) continue;
      ChangeAnimation(0);
      advanceAndPose(samples[s] * kDxanmSampleStep);
      positions(out.positions);
    }
  }

  const std::vector<std::uint8_t> bytes = WriteDxanmImage(motion);
  if (!SaveBytesToFile(path, bytes.data(), bytes.size())) {
    ShowMessage("ファイルを作成できませんでした", path);
    return 1;
  }
  return 0;
}

d3dx::KeyframedAnimationSet* CSkinMesh9::LoadDxanmFile(const char* path, float* displacement,
                                                       float* length) {
  CCritSecLock lock(m_lock);
  // The bones to keep are the names of set 0, so there is nothing to read
  // against without a controller and a set.
  if (!m_controller) return nullptr;
  // Fetched only to learn that set 0 exists before the file is read. The reference is dropped at
  // once because LoadDxanmImage takes its own; that call also enters m_lock again on this thread.
  d3dx::KeyframedAnimationSet* templ = nullptr;
  if (d3dx::Failed(m_controller->GetAnimationSet(0, &templ))) return nullptr;
  templ->Release();
  std::size_t size = 0;
  // A null path leaves the buffer null, which LoadDxanmImage reports as file not found.
  std::unique_ptr<std::uint8_t[]> bytes(path ? ReadWholeFileAlloc(path, &size) : nullptr);
  return LoadDxanmImage(bytes.get(), size, path, displacement, length);
}

d3dx::KeyframedAnimationSet* CSkinMesh9::LoadDxanmImage(const void* image, std::size_t size, const char* path,
                                                        float* displacement, float* length) {
  CCritSecLock lock(m_lock);
  if (!m_controller) return nullptr;
  d3dx::KeyframedAnimationSet* templ = nullptr;
  if (d3dx::Failed(m_controller->GetAnimationSet(0, &templ))) return nullptr;
  // Holds the reference to set 0 until return, so the early exits below release it too.
  std::unique_ptr<d3dx::KeyframedAnimationSet, void (*)(d3dx::KeyframedAnimationSet*)> holdTemplate(
      templ, [](d3dx::KeyframedAnimationSet* s) { s->Release(); });
  if (!image) {
    ShowMessage("ファイルが見つかりませんでした", path);
    return nullptr;
  }
  DxanmMotion motion;
  const DxanmStatus status = ReadDxanmImage(image, size, motion, kDxanmMaxFileBones);
  if (status != DxanmStatus::kOk) {
    ShowRefusal(status, path);
    return nullptr;
  }
  // The names of the template's first N animations.
  std::vector<std::string> names;
  // With 30 bones in the file and 50 animations in set 0, only the first 30 names of set 0 are
  // collected, and a bone matching none of them is dropped.
  const std::uint32_t count =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(motion.bones.size()), templ->GetNumAnimations());
  for (std::uint32_t a = 0; a < count; ++a) {
    const char* name = nullptr;
    if (d3dx::Succeeded(templ->GetAnimationNameByIndex(a, &name))) names.emplace_back(name);
  }
  auto accept = [&](const DxanmBone& bone) {
    return std::find(names.begin(), names.end(), bone.name) != names.end();
  };
  // The temporary name string lives until the whole call has finished, so its c_str() stays valid
  // inside. The new set's outputs are bound to m_controller, but the set itself is not added to it
  // here.
  d3dx::KeyframedAnimationSet* set = BuildFromMotion(
      motion, SetNameFromPath(path).c_str(), d3dx::PLAYBACK_ONCE, &m_endCallbackKey,
      CallbackKeysFor(motion.callbackKeyCount), nullptr, m_controller, m_frameRoot, accept, false);
  if (set) motion.CopyOutputs(displacement, length);
  return set;
}

// Unlike LoadDxanmImage, this needs no set 0: a bone is kept if the mesh's tree has a frame of
// that name. displacement and length are written only when a set is returned.
d3dx::KeyframedAnimationSet* CSkinMesh9::LoadAnimetionSetInMemory(
    const void* image, std::size_t size, const char* setName, float* displacement, float* length,
    const float* rootOffset, std::uint32_t playback) {
  CCritSecLock lock(m_lock);
  if (!m_controller) return nullptr;
  if (!image) {
    ShowMessage("pBuf = NULL", kMemoryReaderCaption);
    return nullptr;
  }
  DxanmMotion motion;
  const DxanmStatus status = ReadDxanmImage(image, size, motion, kDxanmMaxBones);
  if (status != DxanmStatus::kOk) {
    ShowRefusal(status, kMemoryReaderCaption);
    return nullptr;
  }
  SkinFrame* root = m_frameRoot;
  auto accept = [&](const DxanmBone& bone) {
    return d3dx::FrameFind(root, bone.name.c_str()) != nullptr;
  };
  d3dx::KeyframedAnimationSet* set =
      BuildFromMotion(motion, setName, playback, &m_endCallbackKey,
                      CallbackKeysFor(motion.callbackKeyCount), rootOffset, m_controller, root,
                      accept, false);
  if (set) motion.CopyOutputs(displacement, length);
  return set;
}

// Works on the tree passed in, takes no lock, binds no outputs and reports refusals by trace
// instead of a message box. One bone that fails to register makes the whole call return null.
d3dx::KeyframedAnimationSet* CSkinMesh9::CreateSetFromDxanmImage(
    const void* image, std::size_t size, const char* setName, SkinFrame* root,
    std::uint32_t playback, const d3dx::KeyCallback* keys, std::uint32_t numKeys,
    const float* rootOffset, float* displacement, float* length) {
  DxanmMotion motion;
  if (ReadDxanmImage(image, size, motion, kDxanmMaxBones) != DxanmStatus::kOk) {
    EngineTrace("CreateSetFromDxanmImage: not a usable DXANM image\n");
    return nullptr;
  }
  const d3dx::KeyCallback zeroKey{};
  if (!keys) {
    keys = &zeroKey;
    numKeys = 1;
  }
  // Never passes more keys than the array holds: a file count of 3 with the single zero key gives
  // 1, a count of 0 gives none. A negative count would turn into a huge unsigned value and be
  // capped the same way.
  const std::uint32_t count =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(motion.callbackKeyCount), numKeys);
  auto accept = [&](const DxanmBone& bone) {
    return d3dx::FrameFind(root, bone.name.c_str()) != nullptr;
  };
  d3dx::KeyframedAnimationSet* set = BuildFromMotion(motion, setName, playback, keys, count,
                                                     rootOffset, nullptr, root, accept, true);
  if (set) motion.CopyOutputs(displacement, length);
  return set;
}
