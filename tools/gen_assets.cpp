// gen_assets: draws every picture and synthesises every sound listed in the asset manifest.
// Pictures are vector drawings (cairo), written as PNG with alpha or as JPEG for backgrounds,
// each also at twice its size into OUTDIR/2x for dense screens; sounds are encoded to MP3 with
// LAME. The output depends only on the manifest and this folder's code: gen/draw (the drawing
// kit), one file per family of pictures, gen/sounds, gen/sheet.
//
//   gen_assets MANIFEST OUTDIR [--sheet FILE] [--compare REFDIR FILE] [--full-colour]
//
// --full-colour writes every PNG in full colour (the drawing itself, as a reference); --compare
// puts the pictures that differ most from those in REFDIR beside them, magnified, in FILE.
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
    std::string sheet, compareWith, comparison;
    gen::PictureOptions pictures;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--sheet" && i + 1 < argc)
            sheet = argv[++i];
        else if (a == "--compare" && i + 2 < argc)
            compareWith = argv[++i], comparison = argv[++i];
        else if (a == "--full-colour")
            pictures.fullColour = true;
        else
            paths.push_back(a);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr,
                     "usage: gen_assets MANIFEST OUTDIR [--sheet FILE] [--compare REFDIR FILE] [--full-colour]\n");
        return 2;
    }
    std::vector<tools::AssetEntry> entries;
    std::string error;
    if (!tools::readManifest(paths[0], entries, error)) {
        std::fprintf(stderr, "gen_assets: %s\n", error.c_str());
        return 2;
    }
    std::string dir = paths[1];
    std::filesystem::create_directories(dir + "/2x");
    // Each file is independent: share them out over the cores.
    unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<int> failed(workers, 0);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            gen::quantiseOnThisThreadOnly();
            for (size_t i = w; i < entries.size(); i += workers) {
                const auto& e = entries[i];
                std::string path = dir + "/" + e.name;
                bool ok = e.isSound() ? gen::writeSound(e, path)
                                      : gen::writePicture(e, path, pictures) &&
                                            gen::writePicture(e, dir + "/2x/" + e.name, pictures, 2);
                if (!ok) ++failed[w];
            }
        });
    for (auto& t : pool) t.join();
    int bad = 0;
    for (int f : failed) bad += f;
    if (!sheet.empty() && !gen::writeSheet(entries, dir, sheet)) ++bad;
    if (!comparison.empty() && !gen::writeComparison(entries, dir, compareWith, comparison, 12)) ++bad;
    if (bad) std::fprintf(stderr, "gen_assets: %d file(s) failed\n", bad);
    // Hand back the font caches, so leak checkers see only what is really lost.
    cairo_debug_reset_static_data();
    FcFini();
    return bad ? 1 : 0;
}
