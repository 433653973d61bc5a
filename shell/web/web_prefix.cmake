# SDL2, SDL2_image and SDL2_mixer built for the web (static), under the same target name the
# native build gets from pkg-config, so the engine's build file is the same for both.
set(PIZZA_WEB_PREFIX "" CACHE PATH "Prefix made by scripts/build_web_deps.sh")
if(NOT EXISTS "${PIZZA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "PIZZA_WEB_PREFIX must name the prefix made by scripts/build_web_deps.sh")
endif()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${PIZZA_WEB_PREFIX}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${PIZZA_WEB_PREFIX}/lib/libSDL2_mixer.a" "${PIZZA_WEB_PREFIX}/lib/libSDL2_image.a"
  "${PIZZA_WEB_PREFIX}/lib/libSDL2.a")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${PIZZA_WEB_PREFIX}/include")
