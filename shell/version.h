// The version of this build: the project's, with the git description of the tree it was built
// from when there is one ("1.0.0 (v1.0.0-3-g9c55566-dirty)"). Written by shell/version.cmake.
#pragma once

namespace built_in {

const char* version();

}  // namespace built_in
