#include "engine/runtime/child_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/assets/texture.h"
#include "engine/scene/director.h"

namespace eng {

namespace {

ChildOptions& current() {
    static ChildOptions options;
    return options;
}

// "de_DE.UTF-8@euro" -> "de-de": the tag alone, lower case, hyphens between its parts.
std::string normalTag(std::string tag) {
    tag = tag.substr(0, tag.find_first_of(".@"));
    for (char& c : tag) c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return tag;
}

std::string primary(const std::string& tag) {
    return tag.substr(0, tag.find('-'));
}

// Chinese is written in two scripts, and a locale often names only its region: zh-TW, zh-HK and
// zh-MO read the traditional characters, the rest (zh-CN, zh-SG, plain zh) the simplified ones.
// The tag with its script made explicit ("zh-tw" -> "zh-hant"); other tags as they are.
std::string withScript(const std::string& tag) {
    if (primary(tag) != "zh") return tag;
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t dash = tag.find('-', start);
        parts.push_back(tag.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    bool traditional = false;
    for (const std::string& part : parts) {
        if (part == "hans") return "zh-hans";
        if (part == "hant") return "zh-hant";
        traditional = traditional || part == "tw" || part == "hk" || part == "mo";
    }
    return traditional ? "zh-hant" : "zh-hans";
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

const char* const kBase = "en";

}  // namespace

const ChildOptions& childOptions() {
    return current();
}

void setChildOptions(const ChildOptions& options) {
    current() = options;
    Director::instance().setFit(options.fit);
    setAssetLanguage(options.language == kBase ? std::string() : options.language);
}

std::vector<std::string> wantedLanguages(const std::string& langOption, Platform platform, const EnvReader& env) {
    if (!langOption.empty()) return split(langOption);
    if (platform != Platform::Window || !env) return {};
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = env(name); value && *value) {
            std::string locale = value;
            // The C library's own locale names say nothing of a language.
            if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
            return {locale};
        }
    return {};
}

std::string matchLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& available) {
    std::vector<std::string> sorted = available;
    std::sort(sorted.begin(), sorted.end());  // the same choice whatever order the folder lists them in
    for (const std::string& w : wanted) {
        std::string tag = normalTag(w);
        if (tag.empty()) continue;
        if (primary(tag) == kBase) return kBase;
        for (const std::string& folder : sorted)
            if (normalTag(folder) == tag || normalTag(folder) == withScript(tag)) return folder;
        for (const std::string& folder : sorted)
            if (primary(normalTag(folder)) == primary(tag)) return folder;
    }
    return kBase;
}

bool readsRightToLeft(const std::string& language) {
    const std::string p = primary(normalTag(language));
    return p == "ar" || p == "he" || p == "fa" || p == "ur";
}

void applyChildOptions(const RunOptions& options, Platform platform, const EnvReader& env) {
    std::vector<std::string> folders;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(assetRoot(), ec), end; !ec && it != end; it.increment(ec))
        // A language's folder is named by its tag; others (the double-size set, "2x") are not languages.
        if (std::string name = it->path().filename().string();
            it->is_directory(ec) && !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])))
            folders.push_back(name);
    // Children play the web build on phones and tablets of every shape, with store pages one tap
    // away; the desktop window and headless play keep the design's behaviour unless asked.
    const bool family = options.family.value_or(platform == Platform::Web);
    ChildOptions o;
    o.parentalGate = options.parentalGate.value_or(family);
    o.fit = options.fit.value_or(family ? Fit::Auto : Fit::Exact);
    o.language = matchLanguage(wantedLanguages(options.lang, platform, env), folders);
    o.hints = options.hints.value_or(family);
    o.flashSafe = options.flashSafe.value_or(family);
    o.touchSounds = options.touchSounds.value_or(family);
    o.reducedMotion = options.reducedMotion.value_or(false);
    setChildOptions(o);
}

bool parseOnOff(const std::string& text, bool& out) {
    if (text != "on" && text != "off") return false;
    out = text == "on";
    return true;
}

}  // namespace eng
