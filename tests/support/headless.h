// Runs the real `pizza --headless` on a script in a fresh folder and reads back its trace.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct HeadlessRun {
    int status = -1;
    std::string err;
    std::string dir;  // holds script.txt, trace.jsonl, store.json and shots/
    std::vector<nlohmann::json> events;

    std::vector<nlohmann::json> of(const std::string& ev) const;
    // The dump events' node trees, in order.
    std::vector<nlohmann::json> dumps() const;
    nlohmann::json lastDump() const;
    // Times of the events of one kind, optionally with a field equal to a value.
    std::vector<double> times(const std::string& ev, const std::string& field = "",
                              const nlohmann::json& value = {}) const;
};

// extraArgs are appended to the command line; storeJson, when given, is the settings file's content.
HeadlessRun playScript(const std::string& script, const std::vector<std::string>& extraArgs = {},
                       const std::string& storeJson = "");

// First node (depth first) whose asset is the given picture name, or null.
nlohmann::json findNode(const nlohmann::json& tree, const std::string& asset, int nth = 0);
// Every node of the tree, depth first.
std::vector<nlohmann::json> allNodes(const nlohmann::json& tree);
