// launcher_words WORDS IN OUT: copies a desktop entry, writing each `Key[*]=ROW` line as one
// `Key[xx]=...` line a language of the words table (but the base language, which is the entry's
// plain `Key=`), with that language's words of the row. So the launcher speaks every language the
// pictures do, from the same table.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/words.h"

namespace {

// A BCP 47 tag as a desktop entry's locale: pt-BR is pt_BR, zh-Hans is zh_CN, sr-Latn sr@latin.
std::string desktopLocale(const std::string& tag) {
    auto dash = tag.find('-');
    if (dash == std::string::npos) return tag;
    std::string language = tag.substr(0, dash), rest = tag.substr(dash + 1);
    if (rest == "Hans") return language + "_CN";
    if (rest == "Hant") return language + "_TW";
    if (rest.size() == 4) {
        std::string script = rest;
        for (char& c : script) c = char(std::tolower(static_cast<unsigned char>(c)));
        return language + "@" + (script == "latn" ? "latin" : script);
    }
    return language + "_" + rest;
}

bool readAll(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return bool(in);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: launcher_words WORDS IN OUT\n");
        return 2;
    }
    std::string wordsText, entry, error;
    eng::WordTable words;
    if (!readAll(argv[1], wordsText) || !eng::parseWords(wordsText, words, error)) {
        std::fprintf(stderr, "launcher_words: %s: %s\n", argv[1], error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    if (!readAll(argv[2], entry)) {
        std::fprintf(stderr, "launcher_words: cannot read %s\n", argv[2]);
        return 1;
    }
    std::istringstream lines(entry);
    std::ostringstream out;
    for (std::string line; std::getline(lines, line);) {
        auto mark = line.find("[*]=");
        if (mark == std::string::npos) {
            out << line << "\n";
            continue;
        }
        std::string key = line.substr(0, mark), row = line.substr(mark + 4);
        for (size_t l = 1; l < words.languages.size(); ++l) {
            const std::string* text = words.find(row, words.languages[l]);
            if (!text) {
                std::fprintf(stderr, "launcher_words: the words table has no row \"%s\"\n", row.c_str());
                return 1;
            }
            out << key << "[" << desktopLocale(words.languages[l]) << "]=" << *text << "\n";
        }
    }
    std::ofstream file(argv[3], std::ios::binary);
    file << out.str();
    return file ? 0 : 1;
}
