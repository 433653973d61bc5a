// The engine's reference-counted string object. The message bridge receives command words in it;
// callers build one on the stack, so the count starts at one and nothing is freed by the bridge.
#pragma once

#include <string>
#include <utility>

namespace eng {

class RefString {
public:
    explicit RefString(std::string text) : text_(std::move(text)) {}
    const char* getCString() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    void retain() { ++count_; }
    // Returns the count left; the owner frees a heap object when it reaches zero.
    int release() { return --count_; }
    int referenceCount() const { return count_; }

private:
    std::string text_;
    int count_ = 1;
};

}  // namespace eng
