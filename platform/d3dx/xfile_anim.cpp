// AnimationSet, Animation and AnimationKey objects of text X files.
#include "platform/d3dx/xfile_anim.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/d3dx/limits.h"

namespace d3dx::xfile {

namespace {

// The value 3 is a gap in the numbering that ReadKeys refuses explicitly, since a plain upper
// bound of kMatrix would let it through.
enum KeyType : std::uint32_t { kRotation = 0, kScale = 1, kTranslation = 2, kMatrix = 4 };

// The three tracks of one animation. All AnimationKey objects of that animation append here, so
// the tracks may differ in length and are not in time order until SortByTime has run.
struct Keys {
  std::vector<KeyVector3> scale;
  std::vector<KeyQuaternion> rotation;
  std::vector<KeyVector3> translation;
};

bool ReadVector(NumberReader& r, Vector3& v) { return r.Float(v.x) && r.Float(v.y) && r.Float(v.z); }

bool ReadKeys(const Object& o, Keys& keys, std::string& error) {
  NumberReader r(o);
  std::uint32_t type, count;
  // The first number is the key type, which decides how many values each key must carry.
  if (!r.Count(type, kMatrix, 0) || type == 3) return error = "unknown animation key type", false;
  const std::uint32_t expected = type == kRotation ? 4 : type == kMatrix ? 16 : 3;
  // 2 + expected is the amount of numbers one key takes up: its time, its own value count and the
  // values. A rotation key takes 6, a scale or translation key 5 and a matrix key 18.
  if (!r.Count(count, kMaxXKeys, 2 + expected)) return error = "bad animation key count", false;
  for (std::uint32_t i = 0; i < count; ++i) {
    float time;
    std::uint32_t values;
    // The count repeated in each key must agree with the type; otherwise the reader would lose its
    // place and take values for times.
    if (!r.Float(time) || !r.Count(values, 16, 0) || values != expected)
      return error = "animation key with the wrong number of values", false;
    switch (type) {
      case kRotation: {
        // Stored as w, x, y, z.
        Quaternion q;
        if (!(r.Float(q.w) && r.Float(q.x) && r.Float(q.y) && r.Float(q.z)))
          return error = "rotation keys cut short", false;
        keys.rotation.push_back({time, q});
        break;
      }
      case kScale: {
        KeyVector3 k{time, {}};
        if (!ReadVector(r, k.Value)) return error = "scale keys cut short", false;
        keys.scale.push_back(k);
        break;
      }
      case kTranslation: {
        KeyVector3 k{time, {}};
        if (!ReadVector(r, k.Value)) return error = "translation keys cut short", false;
        keys.translation.push_back(k);
        break;
      }
      case kMatrix: {
        Matrix m;
        // Element e goes to row e / 4 and column e % 4, so e = 6 lands in m[1][2].
        for (int e = 0; e < 16; ++e)
          if (!r.Float(m.m[e / 4][e % 4])) return error = "matrix keys cut short", false;
        Vector3 s, t;
        Quaternion q;
        // One matrix key adds a key to all three tracks at the same time value, because the set is
        // only ever given separate scale, rotation and translation keys.
        if (!MatrixDecompose(&s, &q, &t, &m)) return error = "matrix key cannot be decomposed", false;
        keys.scale.push_back({time, s});
        keys.rotation.push_back({time, q});
        keys.translation.push_back({time, t});
        break;
      }
    }
  }
  return true;
}

// Keys from several AnimationKey objects are simply appended, so times 0, 10 followed by 5 must
// become 0, 5, 10. The sort is stable: keys with equal times keep their file order.
template <class Key>
void SortByTime(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

}  // namespace

// The caller owns the returned set and must release it. All animations are gathered before the set
// is made, because its creation needs their number.
KeyframedAnimationSet* BuildAnimationSet(const Object& setObject, double ticksPerSecond,
                                         std::string& error) {
  try {
    struct Animation {
      std::string frame;
      Keys keys;
    };
    std::vector<Animation> animations;
    for (const Object& a : setObject.children) {
      if (a.type != "Animation") continue;
      Animation built;
      for (const Object& k : a.children) {
        // The first reference names the animated frame. It is looked up before any keys are read,
        // so it may stand before or after them in the file.
        if (k.reference) {
          built.frame = k.name;
          break;
        }
      }
      if (built.frame.empty()) continue;  // animates nothing
      for (const Object& k : a.children)
        if (k.type == "AnimationKey" && !ReadKeys(k, built.keys, error)) return nullptr;
      SortByTime(built.keys.scale);
      SortByTime(built.keys.rotation);
      SortByTime(built.keys.translation);
      animations.push_back(std::move(built));
    }
    KeyframedAnimationSet* set = nullptr;
    if (Failed(CreateKeyframedAnimationSet(setObject.name.c_str(), ticksPerSecond, PLAYBACK_LOOP,
                                           static_cast<std::uint32_t>(animations.size()), 0, nullptr,
                                           &set))) {
      error = "animation set could not be created";
      return nullptr;
    }
    for (const Animation& a : animations) {
      const Keys& k = a.keys;
      // A track without keys is passed with a count of zero; an animation with rotation keys alone
      // gives 0 scale and 0 translation keys.
      if (Failed(set->RegisterAnimationSRTKeys(
              a.frame.c_str(), static_cast<std::uint32_t>(k.scale.size()),
              static_cast<std::uint32_t>(k.rotation.size()),
              static_cast<std::uint32_t>(k.translation.size()), k.scale.data(), k.rotation.data(),
              k.translation.data()))) {
        // The half-filled set is released here, since the caller gets null and has nothing to
        // release.
        set->Release();
        error = "animation keys could not be registered";
        return nullptr;
      }
    }
    return set;
  } catch (const std::bad_alloc&) {
    error = "out of memory reading an animation set";
    return nullptr;
  }
}

}  // namespace d3dx::xfile
