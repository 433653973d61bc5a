// The contact sheet of the generated pictures, for looking them over at a glance.
#pragma once

#include <string>
#include <vector>

#include "tools/manifest.h"

namespace gen {

bool writeSheet(const std::vector<tools::AssetEntry>& entries, const std::string& dir, const std::string& file);

}  // namespace gen
