// gen_assets: draws every picture and synthesises every sound listed in the asset manifest.
// Pictures are vector drawings (cairo), written as PNG with alpha or as JPEG for backgrounds;
// sounds are encoded to MP3 with LAME. The output depends only on the manifest and this folder's
// code: gen/draw (the drawing kit), one file per family of pictures, gen/sounds, gen/sheet.
//
//   gen_assets MANIFEST OUTDIR [--sheet FILE]
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/gen/pictures.h"
#include "tools/gen/sheet.h"
#include "tools/gen/sounds.h"
#include "tools/manifest.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_assets MANIFEST OUTDIR [--sheet FILE]\n");
        return 2;
    }
    std::vector<tools::AssetEntry> entries;
    std::string error;
    if (!tools::readManifest(argv[1], entries, error)) {
        std::fprintf(stderr, "gen_assets: %s\n", error.c_str());
        return 2;
    }
    std::string dir = argv[2];
    std::filesystem::create_directories(dir);
    // Each file is independent: share them out over the cores.
    unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<int> failed(workers, 0);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            for (size_t i = w; i < entries.size(); i += workers) {
                const auto& e = entries[i];
                std::string path = dir + "/" + e.name;
                bool ok = e.drawer == "sound" ? gen::writeSound(e, path) : gen::writePicture(e, path);
                if (!ok) ++failed[w];
            }
        });
    for (auto& t : pool) t.join();
    int bad = 0;
    for (int f : failed) bad += f;
    for (int i = 3; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--sheet" && !gen::writeSheet(entries, dir, argv[i + 1])) ++bad;
    if (bad) std::fprintf(stderr, "gen_assets: %d file(s) failed\n", bad);
    // Hand back the font caches, so leak checkers see only what is really lost.
    cairo_debug_reset_static_data();
    FcFini();
    return bad ? 1 : 0;
}
