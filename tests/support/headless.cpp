/*
 * Plays a script in a separate process and turns its trace into JSON events that tests can query.
 * playScript() fills a new folder, starts the program, waits for it to end and only then reads
 * stderr and the trace. The HeadlessRun queries all filter those events through of(), and the node
 * helpers search the trees that dump events carry.
 */
#include "support/headless.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

extern char** environ;

namespace {
// Each run's folder goes when the test program ends (tests read shots and traces until then).
struct RunFolders {
    std::vector<std::string> dirs;
    // Runs with the destruction of static objects, so a test program killed by a signal leaves its
    // folders behind.
    ~RunFolders() {
        std::error_code ec;
        for (auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
} runFolders;
}  // namespace

std::vector<nlohmann::json> HeadlessRun::of(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events)
        if (e["ev"] == ev) out.push_back(e);
    return out;
}

std::vector<nlohmann::json> HeadlessRun::dumps() const {
    std::vector<nlohmann::json> out;
    for (auto& e : of("dump")) out.push_back(e["nodes"]);
    return out;
}

// Null when the run dumped nothing; allNodes() then gives an empty list and findNode() null.
nlohmann::json HeadlessRun::lastDump() const {
    auto d = dumps();
    return d.empty() ? nlohmann::json() : d.back();
}

// An empty field name takes every event of the kind; otherwise an event lacking the field is
// passed over.
std::vector<double> HeadlessRun::times(const std::string& ev, const std::string& field,
                                       const nlohmann::json& value) const {
    std::vector<double> out;
    for (auto& e : of(ev))
        if (field.empty() || (e.contains(field) && e[field] == value)) out.push_back(e["t"].get<double>());
    return out;
}

HeadlessRun playScript(const std::string& script, const std::vector<std::string>& extraArgs,
                       const std::string& storeJson) {
    HeadlessRun run;
    run.dir = testing_support::makeTempFolder("pizza-play");
    runFolders.dirs.push_back(run.dir);
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // program starts.
    std::ofstream(run.dir + "/script.txt") << script;
    if (!storeJson.empty()) std::ofstream(run.dir + "/store.json") << storeJson;
    std::vector<std::string> args = {PIZZA_BINARY, "--headless",
                                     "--script",   run.dir + "/script.txt",
                                     "--trace",    run.dir + "/trace.jsonl",
                                     "--store",    run.dir + "/store.json",
                                     "--shots",    run.dir + "/shots",
                                     "--assets",   PIZZA_ASSETS};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string errPath = run.dir + "/stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        // A normal exit gives its own code, a death by signal 128 plus the signal's number: 134
        // for SIGABRT (6). When the spawn fails, status keeps its initial -1.
        run.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream err(errPath);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    std::ifstream trace(run.dir + "/trace.jsonl");
    // With exceptions off, a line that does not parse is stored as a discarded value instead of
    // throwing.
    for (std::string line; std::getline(trace, line);)
        if (!line.empty()) run.events.push_back(nlohmann::json::parse(line, nullptr, false));
    return run;
}

static void walk(const nlohmann::json& n, std::vector<nlohmann::json>& out) {
    // Anything but an object, null included, ends the descent and adds nothing.
    if (!n.is_object()) return;
    out.push_back(n);
    if (n.contains("children"))
        for (auto& c : n["children"]) walk(c, out);
}

std::vector<nlohmann::json> allNodes(const nlohmann::json& tree) {
    std::vector<nlohmann::json> out;
    walk(tree, out);
    return out;
}

nlohmann::json findNode(const nlohmann::json& tree, const std::string& asset, int nth) {
    for (auto& n : allNodes(tree))
        if (n.value("asset", "") == asset && nth-- == 0) return n;
    return nullptr;
}
