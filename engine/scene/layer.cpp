/*
 * Sizes scenes and layers to the design resolution while they are built, and turns a node's
 * runtime type into the short name that scene traces show.
 */
#include "engine/scene/layer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/scene/director.h"

namespace eng {
namespace {
int initFailures = 0;
}

Scene::Scene() {
    setAnchorPoint({0, 0});
    setContentSize(Director::instance().designSize());
}

std::string Scene::className() const {
    // Children are kept sorted by z, so front() is the one drawn lowest.
    if (!children().empty()) return classNameOf(*children().front());
    return "Scene";
}

Layer::Layer() {
    setAnchorPoint({0, 0});
    setContentSize(Director::instance().designSize());
}

bool Layer::init() {
    if (initFailures > 0) {
        --initFailures;
        return false;
    }
    return true;
}

void Layer::failInitForTesting(int count) {
    initFailures = count;
}

std::string classNameOf(const Node& node) {
    const char* raw = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    // The demangler allocates with malloc, so its buffer needs free; a failed call leaves null,
    // which free accepts.
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace eng
