// Sounds: synthesises the manifest's sound kinds and writes them as MP3 files.
#pragma once

#include <string>

#include "tools/manifest.h"

namespace gen {

bool writeSound(const tools::AssetEntry& e, const std::string& path);

}  // namespace gen
