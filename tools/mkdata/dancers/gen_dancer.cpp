// The dancer's models: every part as a text X model and as a binary model in
// its category's folder ("data/body/A_000.x" and "A_000.XB", "data/eye/D_000.x",
// ...; both in the vertex order the engine draws, xb_parts.h) with its
// material list and texture animation table, and the whole default dancer in
// one model, the neutral dancer of the tab preview
// ("data/ui/Thumbnail/step_003.x", and the binary "step_003.XB" that the tab
// preview loads); models
// with the ponytail get its bone physics file (".phy") beside them, and each
// folder the tone textures its models' materials name (tone_textures.h).
// Then the part records that list the parts (part_records.h) and the parts'
// pictures, drawn from the models (pictures/part_pictures.h).
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/character/part_category.h"
#include "tools/mkdata/dancers/costume_variations.h"
#include "tools/mkdata/dancers/dancer_parts.h"
#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/dancers/part_records.h"
#include "tools/mkdata/dancers/tone_textures.h"
#include "tools/mkdata/dancers/xb_parts.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/material_files.h"
#include "tools/mkdata/files/physics_file.h"
#include "tools/mkdata/files/xtext_writer.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/pictures/part_pictures.h"

namespace mkdata {

namespace {

bool HangsOnHairBones(const DancerPart& part) {
  const int hair = BoneOf("Hair_Back1");
  for (const SkinnedMesh& m : part.meshes)
    for (const Weights& w : m.weights)
      for (const auto& [bone, weight] : w)
        if (bone == hair && weight > 0) return true;
  return false;
}

}  // namespace

bool GenerateDancerModels(const std::filesystem::path& dataFolder, unsigned /*seed*/, std::string* error) {
  std::vector<DancerPart> parts = BuildDancerParts();
  if (!OrderPartsForSkinning(parts, error)) return false;
  std::vector<int> allBones;
  for (size_t i = 0; i < DancerRig().size(); ++i) allBones.push_back(int(i));
  // Tone textures by folder below data/.
  std::map<std::string, std::map<std::string, std::vector<std::uint8_t>>> textures;
  for (const DancerPart& part : parts) {
    // Costume parts and accessories tone themselves with textures of their
    // own, which their colour variations replace.
    const int category = PartCategoryFromLetter(part.letter);
    const bool costume = IsCostumeCategory(category) && !part.meshes.empty() && !part.meshes[0].materials.empty();
    const XModel model =
        PartModel(part, costume ? ToneCostumeMeshes(part.meshes, part.FileTitle(),
                                                    CostumeVariationColours(category, part.number,
                                                                            part.meshes[0].materials[0].diffuse),
                                                    &textures[part.folder])
                                : ToneMeshes(part.meshes, &textures[part.folder]));
    const std::string base = part.folder + "/" + part.FileTitle();
    // The material entries carry the names of the model's own containers: the
    // loader finds a container's textures by them. (An eye's look companion is
    // renamed "m_ey_kuro", entries and container alike, by the assembly.)
    // The same model as text and as the binary model that characters are
    // assembled from.
    const std::string text = WriteXText(model);
    std::vector<std::uint8_t> binary;
    if (!WriteContentFile(dataFolder, base + ".x", text, error) || !BinaryModelImage(text, &binary, error) ||
        !WriteContentFile(dataFolder, base + ".XB", binary, error) ||
        !WriteMaterialFiles(dataFolder, base, model.meshes, error))
      return false;
    // The rear hair that hangs on the hair bones swings: its physics file sits beside the model.
    if (part.letter == 'K' && HangsOnHairBones(part) && !WriteContentFile(dataFolder, base + ".phy", MakePhysicsFile(PonytailPhysics()), error))
      return false;
  }
  XModel dancer;
  // The tab preview's dancer links no character's colours: every material
  // keeps its own colour in its tone.
  std::vector<SkinnedMesh> whole = DefaultDancerMeshes(parts);
  for (SkinnedMesh& m : whole)
    for (MeshMaterial& mat : m.materials) mat.chosenColour = false;
  dancer.meshes = ToneMeshes(std::move(whole), &textures["ui/Thumbnail"]);
  dancer.extraBones = allBones;
  dancer.scale = kSceneScale;
  for (const auto& [folder, files] : textures)
    for (const auto& [name, bytes] : files)
      if (!WriteContentFile(dataFolder, folder + "/" + name, bytes, error)) return false;
  const std::string dancerText = WriteXText(dancer);
  std::vector<std::uint8_t> dancerBinary;
  return WriteContentFile(dataFolder, "ui/Thumbnail/step_003.x", dancerText, error) &&
         BinaryModelImage(dancerText, &dancerBinary, error) &&
         WriteContentFile(dataFolder, "ui/Thumbnail/step_003.XB", dancerBinary, error) &&
         WriteMaterialFiles(dataFolder, "ui/Thumbnail/step_003", dancer.meshes, error) &&
         WriteContentFile(dataFolder, "ui/Thumbnail/step_003.phy", MakePhysicsFile(PonytailPhysics()), error) &&
         WritePartRecords(dataFolder, parts, error) && WritePartPictures(dataFolder, parts, error);
}

}  // namespace mkdata
