// The pizza program against a hostile environment: settings, scripts and asset folders that are
// not what they should be, outputs that cannot be written. Each is refused or survived with a
// short, truthful message, and the exit status says whether the run did what it was asked.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "engine/assets/picture_header.h"
#include "support/engine_fixture.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::makeTempFolder("pizza-hostile");
        std::ofstream(dir + "/script.txt") << "wait 0.5\ntap 491 272\nwait 1.5\ndump\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs pizza with the arguments. A run that hangs is ended by an alarm set before exec.
    // `inChild` changes the child's environment or folder before the exec.
    Result run(std::vector<std::string> args, const std::function<void()>& inChild = {}) {
        args.insert(args.begin(), PIZZA_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
        pid_t pid = ::fork();
        if (pid == 0) {
            int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1), ::dup2(err, 2);
            ::alarm(60);
            if (inChild) inChild();
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        Result r;
        int st = 0;
        if (pid > 0 && ::waitpid(pid, &st, 0) == pid) r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        r.out = readAll(outPath);
        r.err = readAll(errPath);
        return r;
    }

    // A headless run of the short script with the store, trace and shots in the test's folder.
    Result play(std::vector<std::string> extra, const std::string& script = "") {
        std::vector<std::string> args = {"--headless",    "--script",   script.empty() ? dir + "/script.txt" : script,
                                         "--assets",      PIZZA_ASSETS, "--store",
                                         dir + "/s.json", "--seed",     "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    std::string dir;
};

void expectShortMessage(const std::string& err) {
    EXPECT_LT(err.size(), 400u) << err.substr(0, 400);
    for (char c : err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << err.substr(0, 400);
}

TEST_F(Hostile, AStoreThatIsAFolderIsRefusedAndNothingIsRenamed) {
    fs::create_directory(dir + "/s.json");
    std::ofstream(dir + "/s.json/keep.txt") << "mine";
    auto r = play({"--trace", dir + "/trace.jsonl"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("is a folder, not a regular file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kept in memory only"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(dir + "/s.json/keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(dir + "/s.json.corrupt"));
    // The choice is still made and read in memory.
    EXPECT_NE(readAll(dir + "/trace.jsonl").find("\"ev\":\"scene\",\"name\":\"Selection1\""), std::string::npos);
}

TEST_F(Hostile, AFifoOrADeviceAsStoreOrScriptIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((dir + "/s.json").c_str(), 0644), 0);
    auto store = play({});
    EXPECT_EQ(store.status, 0) << store.err;
    EXPECT_NE(store.err.find("is a FIFO"), std::string::npos) << store.err;
    EXPECT_EQ(fs::status(dir + "/s.json").type(), fs::file_type::fifo);
    fs::rename(dir + "/s.json", dir + "/fifo");
    auto fifoScript = play({}, dir + "/fifo");
    EXPECT_EQ(fifoScript.status, 2);
    EXPECT_NE(fifoScript.err.find("not a regular file"), std::string::npos) << fifoScript.err;
    // Reading a zero device never ends; it is refused before any of it is read.
    auto zero = play({}, "/dev/zero");
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("not a regular file"), std::string::npos) << zero.err;
    auto folder = play({}, dir);
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
}

TEST_F(Hostile, HugeInputsAreRefusedWithAClearMessage) {
    // Settings of 200 MB (sparse: nothing is written to disk) are not read.
    {
        std::ofstream(dir + "/s.json") << "[";
        fs::resize_file(dir + "/s.json", 200u << 20);
    }
    auto store = play({});
    EXPECT_EQ(store.status, 0);
    EXPECT_NE(store.err.find("larger than 1 MiB"), std::string::npos) << store.err;
    EXPECT_NE(store.err.find("kept as " + dir + "/s.json.corrupt"), std::string::npos) << store.err;
    EXPECT_EQ(fs::file_size(dir + "/s.json.corrupt"), 200u << 20);

    std::string drags;
    for (int i = 0; i < 1000; ++i) drags += "drag 10 10 600 1000 100000\n";
    std::ofstream(dir + "/drags.txt") << drags;
    auto drag = play({}, dir + "/drags.txt");
    EXPECT_EQ(drag.status, 2);
    EXPECT_NE(drag.err.find("drags.txt:1: drag takes a whole number of moves from 1 to 1000"), std::string::npos)
        << drag.err;

    // A 10 MB bad word: refused as a whole, never echoed.
    std::ofstream(dir + "/token.txt") << std::string(10u << 20, 'x') << " 1 2\n";
    auto token = play({}, dir + "/token.txt");
    EXPECT_EQ(token.status, 2);
    EXPECT_NE(token.err.find("larger than 1 MiB"), std::string::npos) << token.err.substr(0, 300);
    expectShortMessage(token.err);
    std::ofstream(dir + "/line.txt") << "wait 1\n" << std::string(5000, 'y') << "\n";
    auto line = play({}, dir + "/line.txt");
    EXPECT_EQ(line.status, 2);
    EXPECT_NE(line.err.find("line.txt:2: the line is longer than 1000 bytes"), std::string::npos) << line.err;
    expectShortMessage(line.err);
}

TEST_F(Hostile, BinaryBytesInAScriptAreShownEscaped) {
    std::ofstream(dir + "/binary.txt", std::ios::binary) << std::string("wait 1\n\x1b]0;owned\x07\0zap 1 2\n", 24);
    auto r = play({}, dir + "/binary.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("binary.txt:2: unknown command '\\x1b]0;owned\\x07\\x00zap'"), std::string::npos) << r.err;
    expectShortMessage(r.err);
}

TEST_F(Hostile, AFailedTraceOrScreenshotWriteIsAnError) {
    auto full = play({"--trace", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("cannot write the trace to /dev/full: No space left on device"), std::string::npos)
        << full.err;

    // A shot whose file lands on a full disk.
    fs::create_directory(dir + "/shots");
    fs::create_symlink("/dev/full", dir + "/shots/home.png");
    std::ofstream(dir + "/shot.txt") << "wait 0.5\nshot home.png\nwait 0.5\n";
    auto shot = play({"--shots", dir + "/shots"}, dir + "/shot.txt");
    EXPECT_EQ(shot.status, 1);
    EXPECT_NE(shot.err.find("cannot write the screenshot " + dir + "/shots/home.png: No space left on device"),
              std::string::npos)
        << shot.err;

    // A shots "folder" that is a file.
    std::ofstream(dir + "/notafolder") << "x";
    auto file = play({"--shots", dir + "/notafolder"}, dir + "/shot.txt");
    EXPECT_EQ(file.status, 1);
    EXPECT_NE(file.err.find("cannot write the screenshot"), std::string::npos) << file.err;

    // And a good one still passes.
    auto good = play({"--shots", dir + "/good"}, dir + "/shot.txt");
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_GT(fs::file_size(dir + "/good/home.png"), 1000u);
}

// A trace that fails while the game starts (here: a file that may not grow past 40 bytes) stays
// failed: it used to be opened again, cutting off what it held, and fail a second time.
TEST_F(Hostile, AFailedTraceIsNotOpenedAgain) {
    const std::string trace = dir + "/trace.jsonl";
    std::string script = dir + "/script.txt", store = dir + "/s.json";
    int err[2];
    ASSERT_EQ(::pipe(err), 0);  // a pipe, as the limit holds for files only
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(err[1], 2);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = {40, 40};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::alarm(60);
        ::execl(PIZZA_BINARY, PIZZA_BINARY, "--headless", "--script", script.c_str(), "--assets", PIZZA_ASSETS,
                "--store", store.c_str(), "--trace", trace.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(err[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    size_t messages = 0;
    for (size_t at = said.find("cannot write the trace"); at != std::string::npos;
         at = said.find("cannot write the trace", at + 1))
        ++messages;
    EXPECT_EQ(messages, 1u) << said;
    // What was written before the failure is still there.
    EXPECT_EQ(readAll(trace).find("{\"t\":0.0,\"ev\":\"log\""), 0u) << readAll(trace);
}

// No asset folder at all is no game of placeholders: the run stops before anything plays, and
// says which folder. An empty settings name would have meant the player's own file.
TEST_F(Hostile, NoAssetFolderAndAnEmptyStoreNameAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--assets", dir + "/no-art"}, "the asset folder "},
        {{"--assets", dir + "/script.txt"}, "the asset folder "},
        {{"--store", ""}, "--store takes a file name, not ''"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--trace", dir + "/trace.jsonl"});
        auto r = play(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        expectShortMessage(r.err);
        EXPECT_FALSE(fs::exists(dir + "/trace.jsonl")) << "nothing played";
        EXPECT_FALSE(fs::exists(dir + "/s.json"));
    }
}

// With no home folder to keep them in (no HOME, no absolute XDG_DATA_HOME), the settings live in
// memory: one warning, and no file anywhere, the working folder included.
TEST_F(Hostile, WithoutAHomeTheSettingsStayInMemory) {
    fs::create_directory(dir + "/work");
    for (const char* xdg : {"", "relative-data"}) {
        auto r = run(
            {"--headless", "--script", dir + "/script.txt", "--assets", PIZZA_ASSETS, "--trace", dir + "/trace.jsonl"},
            [&] {
                ::unsetenv("HOME");
                *xdg ? ::setenv("XDG_DATA_HOME", xdg, 1) : ::unsetenv("XDG_DATA_HOME");
                if (::chdir((dir + "/work").c_str()) != 0) ::_exit(126);
            });
        EXPECT_EQ(r.status, 0) << r.err;
        std::istringstream trace(readAll(dir + "/trace.jsonl"));
        std::vector<std::string> warnings;
        for (std::string line; std::getline(trace, line);) {
            auto ev = nlohmann::json::parse(line);
            if (ev["ev"] == "warning") warnings.push_back(ev["text"]);
        }
        ASSERT_EQ(warnings.size(), 1u) << xdg;
        EXPECT_NE(warnings[0].find("kept in memory only"), std::string::npos) << warnings[0];
        EXPECT_TRUE(fs::is_empty(dir + "/work")) << "nothing written in the working folder";
    }
}

TEST_F(Hostile, VersionIsTheBuildsAndHelpEndsWell) {
    auto version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("pizza " PIZZA_VERSION, 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
    auto help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--fullscreen"), std::string::npos);
}

// --check-assets on a copy of the art with broken files of every kind.
TEST_F(Hostile, CheckAssetsDecodesEveryFileAndNamesEachFault) {
    fs::path art = dir + "/art";
    fs::copy(PIZZA_ASSETS, art, fs::copy_options::recursive);  // every language's folder too
    auto clean = run({"--check-assets", art.string()});
    EXPECT_EQ(clean.status, 0) << clean.out;

    std::mt19937 rng(5);
    std::string noise(4000, '\0');
    for (char& c : noise) c = char(rng());
    fs::resize_file(art / "h_logo.png", 200);                       // truncated
    std::ofstream(art / "h_bg.jpg", std::ios::trunc);               // zero bytes
    std::ofstream(art / "c_star.png", std::ios::binary) << noise;   // garbage
    std::ofstream(art / "m_click.mp3", std::ios::binary) << noise;  // random bytes
    std::ofstream(art / "m_bg.mp3", std::ios::trunc);               // empty
    fs::remove(art / "p7_olive.png");
    {
        // A header that claims 16000 x 16000 pixels.
        std::string png = readAll(art / "e_overlay.png");
        for (int i = 0; i < 4; ++i) png[16 + i] = char(16000 >> (24 - 8 * i)), png[20 + i] = png[16 + i];
        std::ofstream(art / "e_overlay.png", std::ios::binary) << png;
    }
    {
        // Its own size, with image data that inflates to many times what that size needs.
        int w = 0, h = 0;
        ASSERT_TRUE(eng::readPictureSize((art / "c_btn_next.png").string(), w, h));
        std::ofstream(art / "c_btn_next.png", std::ios::binary) << testfiles::inflatingPng(w, h, size_t(16) << 20);
    }
    auto r = run({"--check-assets", art.string()});
    EXPECT_EQ(r.status, 1);
    for (const char* line :
         {"cannot decode: h_logo.png (", "cannot decode: h_bg.jpg (not a PNG or JPEG picture)",
          "cannot decode: c_star.png (not a PNG or JPEG picture)", "cannot decode: m_click.mp3 (",
          "cannot decode: m_bg.mp3 (", "missing: p7_olive.png", "cannot decode: e_overlay.png (too large (16000x16000",
          "cannot decode: c_btn_next.png (damaged (its image data holds more than its "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("1 missing, 7 that cannot be used"), std::string::npos) << r.out;
}

// What used to pass the check or stop it: a FIFO (it blocked for ever) or a folder (it was
// "missing") in place of a file, a JPEG cut in half, an MP3 cut short and one that lasts hours.
TEST_F(Hostile, CheckAssetsNamesWhatIsNoFileAndWhatIsCutOrTooLong) {
    fs::path art = dir + "/art";
    fs::create_directory(art);
    for (auto& f : fs::directory_iterator(PIZZA_ASSETS))
        if (f.is_regular_file()) fs::copy_file(f.path(), art / f.path().filename());
    fs::remove(art / "c_star.png");
    ASSERT_EQ(::mkfifo((art / "c_star.png").c_str(), 0600), 0);
    fs::remove(art / "m_click.mp3");
    fs::create_directory(art / "m_click.mp3");
    fs::resize_file(art / "h_bg.jpg", fs::file_size(art / "h_bg.jpg") / 2);
    fs::resize_file(art / "m_sparkle.mp3", fs::file_size(art / "m_sparkle.mp3") / 2);
    {
        // Hours of silence in a few hundred kilobytes: frames of 26 bytes, 26 ms each.
        std::string frame(26, '\0');
        frame[0] = char(0xFF), frame[1] = char(0xF3), frame[2] = char(0x10), frame[3] = char(0xC0);
        std::ofstream out(art / "m_bg.mp3", std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 30000; ++i) out << frame;
    }
    auto r = run({"--check-assets", art.string()});
    EXPECT_EQ(r.status, 1);
    for (const char* line : {"cannot decode: c_star.png (a FIFO, not a regular file)",
                             "cannot decode: m_click.mp3 (a folder, not a regular file)",
                             "cannot decode: h_bg.jpg (cut short", "cannot decode: m_sparkle.mp3 (cut short",
                             "cannot decode: m_bg.mp3 (lasts 13 min 4 s, longer than the 10 min 0 s allowed)"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("0 missing, 5 that cannot be used"), std::string::npos) << r.out;
}

// A long check (every picture the largest allowed) answers SIGTERM at once: SDL's audio used to
// take the signal for a quit event that no one read, and the check went on to its end.
TEST_F(Hostile, CheckAssetsEndsOnSigterm) {
    fs::path art = dir + "/art";
    fs::create_directory(art);
    {
        SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 4096, 4096, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(IMG_SavePNG(big, (dir + "/big.png").c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(big);
    }
    for (auto& f : fs::directory_iterator(PIZZA_ASSETS))
        if (f.path().extension() == ".png") fs::copy_file(dir + "/big.png", art / f.path().filename());
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int out = ::open((dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1), ::dup2(out, 2);
        ::alarm(120);
        ::execl(PIZZA_BINARY, PIZZA_BINARY, "--check-assets", art.c_str(), nullptr);
        ::_exit(127);
    }
    // Long enough for the check to have opened its audio and be decoding (SDL took the signal
    // from then on), long before a hundred pictures of 64 MiB each are done.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto sent = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "status " << status << " after " << seconds << " s: " << readAll(dir + "/stdout.txt").substr(0, 300);
}

}  // namespace
