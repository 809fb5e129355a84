#pragma once
// The generators of the sample content. Each writes its files below the data
// folder, deterministically from the seed, and returns false with a message
// on failure. main.cpp runs them in its list's order and packs the result.
#include <filesystem>
#include <string>

namespace mkdata {

using GeneratorFunction = bool (*)(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);

bool GenerateDancerModels(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
bool GenerateMotions(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
bool GenerateStage(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
// The town square and the night street stages.
bool GenerateOutdoorStages(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
// The sample stage's camera models and camera motion.
bool GenerateCameras(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
bool GenerateWeatherTextures(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
// The character editor's special bodies: whole frame-scale tables.
bool GenerateSpecialBodies(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
bool GenerateEditScreen(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
bool GenerateMusic(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
bool GenerateEffects(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
// The content catalogue; runs after the content it points at.
bool GenerateCatalog(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);

// The sample projects, data/database/sample_01.edf and sample_02.edf, and the
// picture for the stage screen; runs after the catalogue.
bool GenerateSampleProject(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);

// Writes the suite's manual, a PDF, at pdfPath (beside the programs).
bool WriteManual(const std::filesystem::path& pdfPath, std::string* error);

// Packs the whole data folder into "<app>/pacdat/sample_content.pac" beside it.
bool PackDataFolder(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);

}  // namespace mkdata
