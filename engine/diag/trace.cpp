#include "engine/diag/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/base/printable.h"
#include "engine/diag/log.h"

namespace eng {

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

bool Trace::open(const std::string& path) {
    close();
    failed_ = false;
    path_ = path;
    requested_ = !path.empty();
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

bool Trace::close() {
    if (out_) {
        // Buffered lines reach the disk only now; a full disk shows here first.
        errno = 0;
        bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
        int err = errno;
        if (ownsFile_ && std::fclose(out_) != 0 && ok) ok = false, err = errno;
        out_ = nullptr;
        ownsFile_ = false;
        if (!ok) failedWrite("the trace to " + printable(path_, 200), err ? std::strerror(err) : "write error");
    }
    requested_ = false;
    return !failed_;
}

void Trace::failedWrite(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "%scannot write %s: %s\n", messagePrefix().c_str(), what.c_str(), why.c_str());
    failed_ = true;
}

void Trace::checkStream() {
    if (!out_ || !std::ferror(out_)) return;
    int err = errno;
    // The rest of the trace would fail the same way: one message, and no more writing.
    if (ownsFile_) std::fclose(out_);
    out_ = nullptr;
    ownsFile_ = false;
    failedWrite("the trace to " + printable(path_, 200), err ? std::strerror(err) : "write error");
}

void Trace::emit(const char* ev, nlohmann::json fields) {
    if (observer_) observer_(ev, fields);
    if (!out_) return;
    nlohmann::ordered_json line;
    line["t"] = roundTime(clock_);
    line["ev"] = ev;
    for (auto& [key, value] : fields.items()) line[key] = value;
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) checkStream();
}

void Trace::flush() {
    if (out_ && std::fflush(out_) != 0) checkStream();
}

double roundTime(double t) {
    return std::round(t * 1e6) / 1e6;
}

}  // namespace eng
