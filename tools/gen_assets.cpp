// gen_assets: draws every picture and synthesises every sound listed in the asset manifest.
// Pictures are vector drawings (cairo), written as PNG with alpha or as JPEG for backgrounds,
// each also at twice its size into OUTDIR/2x for dense screens; sounds are encoded to MP3 with
// LAME. A picture with words is drawn once in each language of the words table
// (assets/words.tsv, built in): English in OUTDIR (and OUTDIR/2x), the others in
// OUTDIR/<language>/ (and OUTDIR/<language>/2x). The output depends only on the manifest, the
// words and this folder's code: gen/draw (the drawing kit), gen/text (lettering), one file per
// family of pictures, gen/sounds, gen/sheet.
//
//   gen_assets MANIFEST OUTDIR [--sheet FILE] [--word-sheets DIR] [--compare REFDIR FILE] [--full-colour]
//              [--layout FILE]
//
// --word-sheets writes DIR/words-<language>.png: every picture with words, in that language.
// --layout writes where every picture's words came to stand, as tab-separated lines.
// --full-colour writes every PNG in full colour (the drawing itself, as a reference); --compare
// puts the pictures that differ most from those in REFDIR beside them, magnified, in FILE.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "built_in_assets.h"
#include "engine/assets/manifest.h"
#include "engine/assets/words.h"
#include "tools/gen/pictures.h"
#include "tools/gen/sheet.h"
#include "tools/gen/sounds.h"
#include "tools/gen/text.h"

// Fontconfig (2.14) keeps part of every font file added to a set of one's own even after the set
// is destroyed; the leak checker of a sanitizer build is told so, and nothing else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    std::string sheet, wordSheets, compareWith, comparison, layout;
    gen::PictureOptions pictures;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--sheet" && i + 1 < argc)
            sheet = argv[++i];
        else if (a == "--word-sheets" && i + 1 < argc)
            wordSheets = argv[++i];
        else if (a == "--compare" && i + 2 < argc)
            compareWith = argv[++i], comparison = argv[++i];
        else if (a == "--layout" && i + 1 < argc)
            layout = argv[++i];
        else if (a == "--full-colour")
            pictures.fullColour = true;
        else
            paths.push_back(a);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr,
                     "usage: gen_assets MANIFEST OUTDIR [--sheet FILE] [--word-sheets DIR] [--compare REFDIR FILE] "
                     "[--full-colour] [--layout FILE]\n");
        return 2;
    }
    std::vector<eng::AssetEntry> entries;
    std::string error;
    if (!eng::readManifest(paths[0], entries, error)) {
        std::fprintf(stderr, "gen_assets: %s\n", error.c_str());
        return 2;
    }
    const eng::WordTable& words = built_in::words();
    if (words.languages.empty()) {
        std::fprintf(stderr, "gen_assets: the built-in words table does not parse (see the Assets tests)\n");
        return 2;
    }
    std::string dir = paths[1];
    // One job a file: every entry in the base language, the worded ones again in each other one;
    // every picture at its size and at twice it.
    struct Job {
        const eng::AssetEntry* entry;
        std::string language, folder;  // folder: OUTDIR or OUTDIR/<language>
    };
    std::vector<Job> jobs;
    for (const auto& e : entries) jobs.push_back({&e, words.languages[0], dir});
    for (size_t l = 1; l < words.languages.size(); ++l) {
        const std::string& language = words.languages[l];
        for (const auto& e : entries)
            if (eng::isWorded(e)) jobs.push_back({&e, language, dir + "/" + language});
    }
    for (const Job& job : jobs) std::filesystem::create_directories(job.folder + "/2x");
    // Each file is independent: share them out over the cores.
    unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<int> failed(workers, 0);
    std::vector<std::string> reports(workers);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&, w] {
            gen::quantiseOnThisThreadOnly();
            for (size_t i = w; i < jobs.size(); i += workers) {
                const Job& job = jobs[i];
                const eng::AssetEntry& e = *job.entry;
                std::string path = job.folder + "/" + e.name;
                bool ok = e.isSound()
                              ? gen::writeSound(e, path)
                              : gen::writePicture(e, path, pictures, job.language) &&
                                    gen::writePicture(e, job.folder + "/2x/" + e.name, pictures, job.language, 2);
                if (!ok) ++failed[w];
                reports[w] += gen::takeLayoutReport();
            }
            gen::releaseFonts();
        });
    for (auto& t : pool) t.join();
    int bad = 0;
    for (int f : failed) bad += f;
    if (!sheet.empty() && !gen::writeSheet(entries, dir, sheet)) ++bad;
    if (!wordSheets.empty()) {
        std::vector<eng::AssetEntry> worded;
        for (const auto& e : entries)
            if (eng::isWorded(e)) worded.push_back(e);
        std::filesystem::create_directories(wordSheets);
        for (size_t l = 0; l < words.languages.size(); ++l) {
            std::string from = l == 0 ? dir : dir + "/" + words.languages[l];
            if (!gen::writeSheet(worded, from, wordSheets + "/words-" + words.languages[l] + ".png", 240, 6)) ++bad;
        }
    }
    if (!layout.empty()) {
        // In the jobs' order, whatever thread drew them: the same bytes every run.
        std::vector<std::string> lines;
        for (const std::string& r : reports)
            for (size_t start = 0, end; start < r.size(); start = end + 1) {
                end = r.find('\n', start);
                lines.push_back(r.substr(start, end - start));
            }
        std::sort(lines.begin(), lines.end());
        std::FILE* f = std::fopen(layout.c_str(), "w");
        if (!f) {
            std::fprintf(stderr, "gen_assets: cannot write %s\n", layout.c_str());
            ++bad;
        } else {
            std::fputs(
                "# picture\twidth\theight\tlanguage\twords\tbox x0 y0 x1 y1\tink x0 y0 x1 y1\tsize\tlines\tline "
                "height\tletter height\tnarrow\n",
                f);
            for (const std::string& l : lines) std::fprintf(f, "%s\n", l.c_str());
            std::fclose(f);
        }
    }
    if (!comparison.empty() && !gen::writeComparison(entries, dir, compareWith, comparison, 12)) ++bad;
    if (bad) std::fprintf(stderr, "gen_assets: %d file(s) failed\n", bad);
    // Hand back the font set the workers shared. Cairo's own caches stay: Pango's fonts may still
    // hold cairo font faces at this point (cairo asserts when reset under them), and what a static
    // cache still points to is no leak.
    gen::releaseFonts();
    gen::releaseFontSet();
    return bad ? 1 : 0;
}
