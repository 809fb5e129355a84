#pragma once
// Where the generated sample content tree lives (the build's bin/data), as CTest
// passes it in TEVORA_SAMPLE_DATA.
#include <filesystem>

namespace testsupport {

std::filesystem::path SampleDataPath();

}  // namespace testsupport
