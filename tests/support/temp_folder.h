// Temporary folders of the tests, under TMPDIR as every program's should be (/tmp without it).
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testing_support {

// A new folder named PREFIX-XXXXXX in TMPDIR, made only for the caller.
inline std::string makeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
    return pattern;
}

}  // namespace testing_support
