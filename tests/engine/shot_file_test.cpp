// A screenshot that cannot be written whole leaves no file behind: an empty or half PNG would be
// taken for a shot by whoever looks in the folder later.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/render/renderer.h"
#include "support/engine_fixture.h"

namespace {

class ShotFile : public EngineTest {};

TEST_F(ShotFile, AFailedShotLeavesNoFile) {
    const std::string path = dir + "/shot.png";
    // In a child, as the limit on file sizes holds for the whole process: not a byte may be written.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = {0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        eng::OffscreenFrame frame(64, 64);
        std::string why;
        bool saved = frame.savePng(path, why);
        ::_exit(saved ? 2 : why.empty() ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: said to be saved, 3: failed without a reason";
    EXPECT_FALSE(std::filesystem::exists(path)) << std::filesystem::file_size(path) << " bytes left behind";
}

}  // namespace
