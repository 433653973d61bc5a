// Sounds: synthesises the manifest's sound kinds and writes them as MP3 files.
#pragma once

#include <string>

#include "engine/assets/manifest.h"

namespace gen {

bool writeSound(const eng::AssetEntry& e, const std::string& path);

}  // namespace gen
