// The text X model reader: header check, frames and mesh containers through
// the allocator, and the animation controller for the file's sets.
#include "platform/d3dx/xfile.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/d3dx/limits.h"
#include "platform/d3dx/xfile_anim.h"
#include "platform/d3dx/xfile_mesh.h"
#include "platform/d3dx/xfile_tree.h"
#include "platform/os/file_io.h"

namespace d3dx {

namespace {

using xfile::Object;

// The header is 16 bytes, as in "xof 0303txt 0032": the mark at 0, the format at 8 and the float
// size at 12. The length test comes first because the later tests read at fixed offsets. Bytes 4
// to 7 are not examined.
HRESULT CheckHeader(const char* p, std::size_t size, std::string& error) {
  if (size < 16) return error = "the file is too short for an X header", D3DXFERR_BADFILE;
  if (std::memcmp(p, "xof ", 4) != 0) return error = "not an X file", D3DXFERR_BADFILETYPE;
  const std::string_view format(p + 8, 4);
  if (format == "bin " || format == "bzip")
    return error = "binary X files are not supported", D3DXFERR_BADFILETYPE;
  if (format == "tzip") return error = "compressed X files are not supported", D3DXFERR_BADFILETYPE;
  if (format != "txt ") return error = "unknown X file format", D3DXFERR_BADFILETYPE;
  // The float size is only validated. The parser receives just the text behind the header, so
  // "0032" and "0064" files are read alike.
  const std::string_view floats(p + 12, 4);
  if (floats != "0032" && floats != "0064")
    return error = "unknown X float size", D3DXFERR_BADFILEVERSION;
  return S_OK;
}

// Holds what the recursive frame and mesh building shares. It keeps a reference to the caller's
// error string, which must outlive it.
class Builder {
 public:
  Builder(AllocateHierarchy* allocator, std::uint32_t options, std::string& error)
      : m_allocator(allocator), m_options(options), m_error(error) {}

  // Holds pointers into the parsed object tree. It must be filled before the first mesh is built,
  // and the tree must not change while it is in use.
  xfile::MaterialTable materials;

  // Builds a Frame object into `slot`, which is linked into the tree at once
  // so that a failure further down is cleaned up with the whole tree.
  HRESULT BuildFrame(const Object& o, Frame*& slot) {
    Frame* frame = nullptr;
    HRESULT hr = m_allocator->CreateFrame(o.name.c_str(), &frame);
    if (Failed(hr)) return hr;
    if (!frame) return E_FAIL;
    // The links are cleared before the frame joins the tree, because the loops below and the
    // clean-up on failure follow them until they meet null.
    frame->pFrameSibling = nullptr;
    frame->pFrameFirstChild = nullptr;
    frame->pMeshContainer = nullptr;
    slot = frame;
    // Both pointers address the link that the next item will fill. Moving them to the end of the
    // list after each item keeps children and containers in file order.
    Frame** nextChild = &frame->pFrameFirstChild;
    MeshContainer** nextContainer = &frame->pMeshContainer;
    for (const Object& child : o.children) {
      if (child.type == "FrameTransformMatrix") {
        // The 16 numbers are read row by row. A frame without this child keeps whatever matrix
        // CreateFrame gave it.
        xfile::NumberReader r(child);
        for (int e = 0; e < 16; ++e)
          if (!r.Float(frame->TransformationMatrix.m[e / 4][e % 4]))
            return Bad("frame matrix of '" + o.name + "' is cut short");
      } else if (child.type == "Frame") {
        // If the nested call fails after making its frame, that frame already hangs in *nextChild
        // and goes away with the rest of the tree.
        hr = BuildFrame(child, *nextChild);
        if (Failed(hr)) return hr;
        while (*nextChild) nextChild = &(*nextChild)->pFrameSibling;
      } else if (child.type == "Mesh") {
        hr = BuildContainer(child, *nextContainer);
        if (Failed(hr)) return hr;
        while (*nextContainer) nextContainer = &(*nextContainer)->pNextMeshContainer;
      }
    }
    return S_OK;
  }

  // The local `built` releases its mesh and skin when this returns, so the allocator has to take
  // its own references to those it keeps. The material array and texture names also end here and
  // must be copied to be kept.
  HRESULT BuildContainer(const Object& o, MeshContainer*& slot) {
    xfile::BuiltMesh built;
    if (!xfile::BuildMesh(o, m_options, materials, built, m_error)) return D3DXFERR_BADFILE;
    MeshData data;
    data.Type = MESHTYPE_MESH;
    data.pMesh = built.mesh;
    MeshContainer* container = nullptr;
    // A mesh without materials passes a null array with count 0. The adjacency holds three entries
    // per triangle, and the skin is null when the mesh has no SkinWeights.
    HRESULT hr = m_allocator->CreateMeshContainer(
        o.name.c_str(), &data, built.materials.empty() ? nullptr : built.materials.data(), nullptr,
        static_cast<std::uint32_t>(built.materials.size()), built.adjacency.data(), built.skin,
        &container);
    if (Failed(hr)) return hr;
    // The allocator may succeed without giving a container; the slot then stays null and the
    // caller's next mesh uses the same link.
    if (container) container->pNextMeshContainer = nullptr;
    slot = container;
    return S_OK;
  }

  HRESULT Bad(const std::string& message) {
    m_error = message;
    return D3DXFERR_BADFILE;
  }

 private:
  AllocateHierarchy* m_allocator;
  std::uint32_t m_options;
  std::string& m_error;
};

// With no AnimationSet in the file this returns S_OK and leaves *out alone, so the caller's null
// stands. On failure every set built so far is released.
HRESULT BuildController(const std::vector<Object>& top, double ticks, Frame* root,
                        AnimationController** out, std::string& error) {
  std::vector<KeyframedAnimationSet*> sets;
  // Drops the references this function holds. It runs on each failure after a set exists, and once
  // more at the end when the controller has them.
  auto releaseSets = [&] {
    for (KeyframedAnimationSet* s : sets) s->Release();
  };
  for (const Object& o : top) {
    if (o.type != "AnimationSet") continue;
    KeyframedAnimationSet* set = xfile::BuildAnimationSet(o, ticks, error);
    if (!set) {
      releaseSets();
      return D3DXFERR_BADFILE;
    }
    sets.push_back(set);
  }
  if (sets.empty()) return S_OK;
  if (sets.size() > kMaxControllerSets) {
    releaseSets();
    error = "too many animation sets";
    return D3DXFERR_BADFILE;
  }
  AnimationController* c = nullptr;
  // One output is requested per counted frame, at least 1 and at most kMaxControllerOutputs.
  const std::uint32_t outputs = std::max<std::uint32_t>(1, FrameCount(root));
  HRESULT hr = CreateAnimationController(std::min(outputs, kMaxControllerOutputs),
                                         static_cast<std::uint32_t>(sets.size()), kXControllerTracks,
                                         kXControllerEvents, &c);
  if (Failed(hr)) {
    releaseSets();
    error = "animation controller could not be created";
    return hr;
  }
  for (KeyframedAnimationSet* s : sets) {
    for (std::uint32_t a = 0; a < s->GetNumAnimations(); ++a) {
      const char* name = nullptr;
      s->GetAnimationNameByIndex(a, &name);
      // The controller is given the address of the frame's own matrix, so the frames must stay
      // alive while it writes to them. An animation whose name matches no frame gets no output.
      if (Frame* f = FrameFind(root, name)) c->RegisterAnimationOutput(name, &f->TransformationMatrix);
    }
    c->RegisterAnimationSet(s);
  }
  c->SetTrackAnimationSet(0, sets[0]);
  c->SetTrackEnable(0, true);
  // From here the sets live through the references the controller took when they were registered.
  releaseSets();
  *out = c;
  return S_OK;
}

}  // namespace

// The steps are header, parse, a pass for materials and tick rate, frames and meshes, then the
// controller. The outputs are set to null early and filled only when everything has succeeded, so
// a failure never hands out a partial tree.
HRESULT LoadMeshHierarchyFromXInMemory(const void* data, std::size_t size, std::uint32_t options,
                                       AllocateHierarchy* allocator, void*, Frame** root,
                                       AnimationController** controller, std::string* errorOut) {
  std::string error;
  // Every exit goes through here, so the caller's message is either the failure text or emptied on
  // success.
  auto finish = [&](HRESULT hr) {
    if (errorOut) *errorOut = Failed(hr) ? error : std::string();
    return hr;
  };
  if (!data || !allocator || !root) {
    error = "invalid arguments";
    return finish(D3DERR_INVALIDCALL);
  }
  *root = nullptr;
  if (controller) *controller = nullptr;
  const char* text = static_cast<const char*>(data);
  HRESULT hr = CheckHeader(text, size, error);
  if (Failed(hr)) return finish(hr);

  std::vector<Object> top;
  try {
    if (!xfile::ParseText(text + 16, size - 16, top, error)) return finish(D3DXFERR_BADFILE);
  } catch (const std::bad_alloc&) {
    error = "out of memory reading the X file";
    return finish(E_OUTOFMEMORY);
  }

  Builder builder(allocator, options, error);
  double ticks = kXDefaultTicksPerSecond;
  // This pass runs before any mesh is built, so a mesh can refer to a material defined later in
  // the file. The stored addresses stay valid because `top` is not changed again. If several tick
  // rates occur, the last one counts.
  for (const Object& o : top) {
    if (o.type == "Material" && !o.name.empty()) builder.materials.named.push_back(&o);
    if (o.type == "AnimTicksPerSecond") {
      // Written as !(x > 0) so that a NaN is refused together with zero and negative values.
      if (o.numbers.empty() || !(o.numbers[0] > 0) || o.numbers[0] > 1e9) {
        error = "bad AnimTicksPerSecond";
        return finish(D3DXFERR_BADFILE);
      }
      ticks = o.numbers[0];
    }
  }

  Frame* first = nullptr;
  Frame** next = &first;
  // Destroys the tree through the allocator that built it, including frames linked just before the
  // failure.
  auto fail = [&](HRESULT failure) {
    FrameDestroy(first, allocator);
    return finish(failure);
  };
  for (const Object& o : top) {
    if (o.type == "Frame") {
      hr = builder.BuildFrame(o, *next);
    } else if (o.type == "Mesh") {
      // A mesh outside any frame gets a frame of its own.
      Object holder;
      holder.type = "Frame";
      // The empty holder yields a frame without children or name. A success guarantees that *next
      // is set, so the mesh can be hung on it directly.
      hr = builder.BuildFrame(holder, *next);
      if (Succeeded(hr)) hr = builder.BuildContainer(o, (*next)->pMeshContainer);
    } else {
      continue;
    }
    if (Failed(hr)) return fail(hr);
    while (*next) next = &(*next)->pFrameSibling;
  }
  if (!first) {
    error = "the file holds no frame or mesh";
    return finish(D3DXFERR_BADFILE);
  }

  // The controller is kept local until it is complete; if building it fails, the frames are
  // destroyed too and *root stays null.
  AnimationController* c = nullptr;
  if (controller) {
    hr = BuildController(top, ticks, first, &c, error);
    if (Failed(hr)) return fail(hr);
  }
  *root = first;
  if (controller) *controller = c;
  return finish(S_OK);
}

HRESULT LoadMeshHierarchyFromX(const std::filesystem::path& path, std::uint32_t options,
                               AllocateHierarchy* allocator, void* userDataLoader, Frame** root,
                               AnimationController** controller, std::string* error) {
  std::vector<std::uint8_t> bytes;
  // The in-memory reader is not reached on this path, so the outputs and the message have to be
  // set here.
  if (!os::ReadWholeFile(path, bytes, kMaxXFileBytes)) {
    if (root) *root = nullptr;
    if (controller) *controller = nullptr;
    if (error) *error = "the file cannot be read";
    return D3DERR_NOTFOUND;
  }
  return LoadMeshHierarchyFromXInMemory(bytes.data(), bytes.size(), options, allocator,
                                        userDataLoader, root, controller, error);
}

}  // namespace d3dx
