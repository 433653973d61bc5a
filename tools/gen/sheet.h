// Contact sheets of the generated pictures, for looking them over at a glance.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/manifest.h"

namespace gen {

bool writeSheet(const std::vector<eng::AssetEntry>& entries, const std::string& dir, const std::string& file,
                int cell = 150, int cols = 10);
// The `pairs` pictures of `dir` that differ most from the same names in `referenceDir`, each
// beside its reference, at twice the size, cropped around where they differ most.
bool writeComparison(const std::vector<eng::AssetEntry>& entries, const std::string& dir,
                     const std::string& referenceDir, const std::string& file, int pairs);

}  // namespace gen
