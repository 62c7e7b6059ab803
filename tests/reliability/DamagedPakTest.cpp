// The real demo, headless, against damaged copies of its own data.pak: every
// case must end with its message and the exit status of a fatal error (1),
// never a crash or a hang.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unzip.h>
#include <vector>
#include <zip.h>

#include "tests/support/TgaBuilder.h"

namespace {

struct Member {
    std::string name;
    Bytes bytes;
};

std::vector<Member> readArchive(const std::string& path)
{
    std::vector<Member> members;
    unzFile archive = unzOpen(path.c_str());
    if (!archive)
        return members;
    for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
        char name[256];
        unz_file_info info;
        unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        Member member{name, Bytes(info.uncompressed_size)};
        unzOpenCurrentFile(archive);
        unzReadCurrentFile(archive, member.bytes.data(), static_cast<unsigned>(member.bytes.size()));
        unzCloseCurrentFile(archive);
        members.push_back(std::move(member));
    }
    unzClose(archive);
    return members;
}

void writeArchive(const std::string& path, const std::vector<Member>& members)
{
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const Member& member : members) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(archive, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(archive, member.bytes.data(), static_cast<unsigned>(member.bytes.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct DemoRun {
    int exitCode = -1;        // -1: killed by a signal or by the time limit
    std::string errors;       // everything the demo wrote to standard error
    long peakKilobytes = 0;   // the demo's peak resident memory
    double seconds = 0;       // from start to exit
};

// Starts the demo in dir with the dummy drivers, standard error to
// dir/stderr.txt; exits with 127 when it cannot be started.
[[noreturn]] void execDemo(const std::string& dir, const std::string& exe)
{
    if (chdir(dir.c_str()) != 0)
        _exit(127);
    const int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nothing = open("/dev/null", O_RDWR);
    if (errors < 0 || nothing < 0)
        _exit(127);
    dup2(nothing, 0);
    dup2(nothing, 1);
    dup2(errors, 2);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Runs the demo in dir; kills it after limitSeconds (a damaged archive must
// stop start-up long before that).
DemoRun runDemo(const std::string& dir, int limitSeconds, const std::string& exe = YULEMARK_EXE)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
        execDemo(dir, exe);
    DemoRun run;
    if (child < 0)
        return run;
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (Clock::now() - start > std::chrono::seconds(limitSeconds)) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.peakKilobytes = usage.ru_maxrss;
    const Bytes errors = readFile(dir + "/stderr.txt");
    run.errors.assign(errors.begin(), errors.end());
    return run;
}

class DamagedPakTest : public testing::Test {
protected:
    static void SetUpTestSuite() { members = readArchive(YULEMARK_DATA_PAK); }

    std::string freshDir(const std::string& name)
    {
        // The test's own scratch folder: /tmp is shared with every other
        // build's run of this test, which would empty these folders mid-run.
        char here[4096];
        const std::string dir = std::string(getcwd(here, sizeof here) ? here : ".") + "/damaged-" + name;
        std::system(("rm -rf '" + dir + "'").c_str());
        mkdir(dir.c_str(), 0755);
        return dir;
    }

    static std::vector<Member> members;
};

std::vector<Member> DamagedPakTest::members;

constexpr int kLimitSeconds = 120;

// The exit status of a demo that ends with a reported Error.
constexpr int kFatalExitStatus = 1;

// Where an XM header keeps its song length and its order table.
constexpr size_t kSongLengthOffset = 64;
constexpr size_t kOrderTableOffset = 80;

std::string bitmapMessage(const std::string& member)
{
    return "Cannot Load Bitmap: 'zip:data.pak," + member + "'";
}

TEST_F(DamagedPakTest, RealArchiveHoldsSixteenMembers)
{
    ASSERT_EQ(members.size(), 16u);
}

TEST_F(DamagedPakTest, BrokenArchivesStopAtTheFirstPicture)
{
    // The first picture the demo loads is the wipe mask, so any archive that
    // cannot be read at all is reported against it.
    const Bytes real = readFile(YULEMARK_DATA_PAK);
    ASSERT_GT(real.size(), 1000u);
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"no-archive", [](const std::string&) {}},
        {"empty-file", [](const std::string& path) { writeFile(path, {}); }},
        {"not-a-zip", [](const std::string& path) { writeFile(path, Bytes(4096, 'x')); }},
        {"truncated-archive",
         [&](const std::string& path) { writeFile(path, Bytes(real.begin(), real.begin() + real.size() / 2)); }},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.name);
        const std::string dir = freshDir(damage.name);
        damage.make(dir + "/data.pak");
        // The demo also looks beside itself, where the real archive lies: a
        // copy of it runs, away from that archive.
        const std::string exe = dir + "/yulemark";
        std::system(("cp '" YULEMARK_EXE "' '" + exe + "'").c_str());
        const DemoRun run = runDemo(dir, kLimitSeconds, exe);
        EXPECT_EQ(run.exitCode, kFatalExitStatus);
        EXPECT_NE(run.errors.find(bitmapMessage("data/wipe1.tga")), std::string::npos) << run.errors;
    }
}

TEST_F(DamagedPakTest, EachMissingMemberIsNamed)
{
    ASSERT_FALSE(members.empty());
    for (size_t missing = 0; missing < members.size(); ++missing) {
        const std::string& name = members[missing].name;
        SCOPED_TRACE(name);
        std::vector<Member> rest = members;
        rest.erase(rest.begin() + static_cast<long>(missing));
        const std::string dir = freshDir("missing-" + std::to_string(missing));
        writeArchive(dir + "/data.pak", rest);
        const DemoRun run = runDemo(dir, kLimitSeconds);
        EXPECT_EQ(run.exitCode, kFatalExitStatus);
        const bool isModule = name.size() > 3 && name.compare(name.size() - 3, 3, ".xm") == 0;
        // Regression: the module's reason read "No error".
        const std::string expected =
            isModule ? "Cannot Load Module: 'zip:data.pak," + name + "' (member '" + name + "' not found in 'data.pak')"
                     : bitmapMessage(name);
        EXPECT_NE(run.errors.find(expected), std::string::npos) << run.errors;
    }
}

TEST_F(DamagedPakTest, DamagedMemberContentIsRefused)
{
    const struct {
        const char* member;
        const char* damage;
        std::function<void(Bytes&)> apply;
        const char* expected;
    } cases[] = {
        {"data/wipe1.tga", "truncated", [](Bytes& b) { b.resize(b.size() / 2); },
         "Cannot Load Bitmap: 'zip:data.pak,data/wipe1.tga'"},
        {"data/logo.tga", "unknown image type", [](Bytes& b) { b[2] = 7; },
         "Cannot Load Bitmap: 'zip:data.pak,data/logo.tga'"},
        {"data/font.tga", "header only", [](Bytes& b) { b.resize(18); },
         "Cannot Load Bitmap: 'zip:data.pak,data/font.tga'"},
        {"data/noel2.xm", "truncated", [](Bytes& b) { b.resize(200); },
         "Cannot Load Module: 'zip:data.pak,data/noel2.xm' ("},
        // Regression: loaded, then the opening showed for ever in silence.
        {"data/noel2.xm", "no orders", [](Bytes& b) { b[kSongLengthOffset] = b[kSongLengthOffset + 1] = 0; },
         "Cannot Load Module: 'zip:data.pak,data/noel2.xm' (the song has no orders)"},
        // Regression: the missing pattern played as silence.
        {"data/noel2.xm", "missing pattern", [](Bytes& b) { b[kOrderTableOffset + 1] = 0xFF; },
         "Cannot Load Module: 'zip:data.pak,data/noel2.xm' (order 1 names pattern 255, but the module has "},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(std::string(damage.member) + ": " + damage.damage);
        std::vector<Member> copy = members;
        bool found = false;
        for (Member& member : copy)
            if (member.name == damage.member) {
                damage.apply(member.bytes);
                found = true;
            }
        ASSERT_TRUE(found);
        const std::string dir = freshDir(std::string("content-") + damage.damage + "-" + (damage.member + 5));
        writeArchive(dir + "/data.pak", copy);
        const DemoRun run = runDemo(dir, kLimitSeconds);
        EXPECT_EQ(run.exitCode, kFatalExitStatus);
        EXPECT_NE(run.errors.find(damage.expected), std::string::npos) << run.errors;
    }
}

// Every picture replaced by an 8192x8192 run-length TGA: each member
// inflates from a few kilobytes to 2.6 MB and decodes to up to 256 MiB, so
// the pictures together would take gigabytes. The budget for all pictures
// (256 MiB) ends the demo at the first picture that would pass it.
TEST_F(DamagedPakTest, HugePicturesStopAtTheBudget)
{
    const struct {
        const char* name;
        uint8_t type, depth;
        Bytes pixel;
        const char* refused;   // the first picture that would pass the budget
    } cases[] = {
        // wipe1 takes the whole budget; the next picture finds no room.
        {"true-colour", 10, 32, {1, 2, 3, 4}, "data/color.tga"},
        // Two greyscale pictures fit with one converted copy; the next copy does not.
        {"greyscale", 11, 8, {200}, "data/back.tga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes packet = repeatPacket(128, c.pixel);
        Bytes rows;
        for (int i = 0; i < 8192 * 8192 / 128; ++i)
            rows.insert(rows.end(), packet.begin(), packet.end());
        const Bytes picture = TgaBuilder(c.type, 8192, 8192, c.depth).pixels(rows).bytes();
        std::vector<Member> hostile = members;
        for (Member& member : hostile)
            if (member.name.size() > 4 && member.name.compare(member.name.size() - 4, 4, ".tga") == 0)
                member.bytes = picture;
        const std::string dir = freshDir(std::string("huge-") + c.name);
        writeArchive(dir + "/data.pak", hostile);

        const DemoRun run = runDemo(dir, kLimitSeconds);
        EXPECT_EQ(run.exitCode, kFatalExitStatus);
        EXPECT_NE(run.errors.find(bitmapMessage(c.refused) + " (pictures too large: "), std::string::npos)
            << run.errors;
        std::printf("[ figures  ] %s: peak %ld MB, %.2f s\n", c.name, run.peakKilobytes / 1024, run.seconds);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's shadow memory and quarantine come on top.
        EXPECT_LT(run.peakKilobytes, 1500L * 1024);
#else
        EXPECT_LT(run.peakKilobytes, 700L * 1024);
#endif
    }
}

// Regression: a FIFO in place of data.pak, or of a loose file named like a
// member, blocked start-up for ever. Neither is opened now: the archive
// fails as a missing one does, and the loose name counts as absent, so the
// member is used (shown here by the demo reading every picture and stopping
// only at the module, which these archives lack).
TEST_F(DamagedPakTest, SpecialFilesAreNeverWaitedOn)
{
    std::vector<Member> withoutModule;
    for (const Member& member : members)
        if (member.name != "data/noel2.xm")
            withoutModule.push_back(member);
    const std::string moduleMissing =
        "Cannot Load Module: 'zip:data.pak,data/noel2.xm' (member 'data/noel2.xm' not found in 'data.pak')";
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string expected;
        bool awayFromRealArchive;   // run a copy of the demo that has no data.pak beside it
    } cases[] = {
        {"archive-fifo", [](const std::string& dir) { mkfifo((dir + "/data.pak").c_str(), 0600); },
         bitmapMessage("data/wipe1.tga"), true},
        {"archive-directory", [](const std::string& dir) { mkdir((dir + "/data.pak").c_str(), 0755); },
         bitmapMessage("data/wipe1.tga"), true},
        {"loose-fifo",
         [&](const std::string& dir) {
             writeArchive(dir + "/data.pak", withoutModule);
             mkdir((dir + "/data").c_str(), 0755);
             mkfifo((dir + "/data/wipe1.tga").c_str(), 0600);
             mkfifo((dir + "/data/font.tga").c_str(), 0600);
         },
         moduleMissing, false},
        {"loose-directory",
         [&](const std::string& dir) {
             writeArchive(dir + "/data.pak", withoutModule);
             mkdir((dir + "/data").c_str(), 0755);
             mkdir((dir + "/data/wipe1.tga").c_str(), 0755);
         },
         moduleMissing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = freshDir(c.name);
        c.make(dir);
        std::string exe = YULEMARK_EXE;
        if (c.awayFromRealArchive) {
            exe = dir + "/yulemark";
            std::system(("cp '" YULEMARK_EXE "' '" + exe + "'").c_str());
        }
        const DemoRun run = runDemo(dir, kLimitSeconds, exe);
        EXPECT_EQ(run.exitCode, kFatalExitStatus);
        EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
    }
}

}   // namespace
