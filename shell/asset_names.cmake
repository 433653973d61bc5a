# Writes asset_names.h from the manifest: one constant a file the game names (asset::h_btn_play_png
# is "h_btn_play.png"), so that a name the manifest does not list fails to compile. Written when
# CMake runs; a change to the manifest runs it again.
set(PIZZA_ASSET_NAMES_DIR ${CMAKE_BINARY_DIR}/generated/asset_names)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MANIFEST})
file(STRINGS ${MANIFEST} manifest_lines)
set(names_text "// Written by the build from assets/manifest.txt (shell/asset_names.cmake); do not edit.\n#pragma once\n\nnamespace asset {\n")
foreach(line IN LISTS manifest_lines)
  if(line MATCHES "^([A-Za-z0-9_.]+)[ \t]")
    set(name ${CMAKE_MATCH_1})
    string(MAKE_C_IDENTIFIER "${name}" id)
    string(APPEND names_text "inline constexpr char ${id}[] = \"${name}\";\n")
  endif()
endforeach()
string(APPEND names_text "}  // namespace asset\n")
file(CONFIGURE OUTPUT ${PIZZA_ASSET_NAMES_DIR}/asset_names.h CONTENT "${names_text}" @ONLY)
