#include "engine/trace.h"

#include <cmath>

namespace eng {

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

bool Trace::open(const std::string& path) {
    close();
    if (path.empty()) return true;
    if (path == "-") {
        out_ = stdout;
        return true;
    }
    out_ = std::fopen(path.c_str(), "w");
    ownsFile_ = out_ != nullptr;
    // Whole lines reach the file as they are written, so a watcher (the window test, a person
    // with tail -f) sees each event as it happens.
    if (out_) std::setvbuf(out_, nullptr, _IOLBF, 1 << 16);
    return out_ != nullptr;
}

void Trace::close() {
    if (out_ && ownsFile_)
        std::fclose(out_);
    else if (out_)
        std::fflush(out_);
    out_ = nullptr;
    ownsFile_ = false;
}

void Trace::emit(const char* ev, nlohmann::json fields) {
    if (!out_) return;
    nlohmann::ordered_json line;
    line["t"] = roundTime(clock_);
    line["ev"] = ev;
    for (auto& [key, value] : fields.items()) line[key] = value;
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), out_);
}

void Trace::flush() {
    if (out_) std::fflush(out_);
}

double roundTime(double t) {
    return std::round(t * 1e6) / 1e6;
}

}  // namespace eng
