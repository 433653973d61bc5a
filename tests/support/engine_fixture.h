// A clean engine for each test: fresh director, empty trace kept in memory, no settings file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/scene/layer.h"

// The whole content of a file, bytes as they are; empty when it cannot be read.
std::string readAll(const std::string& path);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of 1/60 s.
    void frames(int n);
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // The trace lines written so far.
    std::vector<nlohmann::json> trace();
    std::vector<nlohmann::json> trace(const std::string& ev);
    eng::Director& director() { return eng::Director::instance(); }
    // Runs a scene holding one plain layer and returns the layer.
    eng::Layer* runLayer();

    std::string tracePath;
    std::string dir;
};
