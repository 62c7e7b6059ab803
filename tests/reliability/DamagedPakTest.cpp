// The real demo, headless, against damaged copies of its own data.pak: every
// case must end with its message and exit code 1, never a crash or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Member {
    std::string name;
    Bytes bytes;
};

std::vector<Member> readArchive(const std::string& path) {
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

void writeArchive(const std::string& path, const std::vector<Member>& members) {
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const Member& member : members) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(archive, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(archive, member.bytes.data(), static_cast<unsigned>(member.bytes.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct DemoRun {
    int exitCode = -1;      // -1: killed by a signal or by the time limit
    std::string errors;     // everything the demo wrote to standard error
};

// Runs the demo in dir with the dummy drivers; gives up after limitSeconds
// (a damaged archive must stop start-up long before that).
DemoRun runDemo(const std::string& dir, int limitSeconds, const std::string& exe = YULEMARK_EXE) {
    const std::string errorsPath = dir + "/stderr.txt";
    const std::string command = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL " +
                                std::to_string(limitSeconds) + " '" + exe + "' >/dev/null 2>stderr.txt";
    const int status = std::system(command.c_str());
    DemoRun run;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 137)
        run.exitCode = WEXITSTATUS(status);
    const Bytes errors = readFile(errorsPath);
    run.errors.assign(errors.begin(), errors.end());
    return run;
}

class DamagedPakTest : public testing::Test {
protected:
    static void SetUpTestSuite() { members = readArchive(YULEMARK_DATA_PAK); }

    std::string freshDir(const std::string& name) {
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

std::string bitmapMessage(const std::string& member) {
    return "Cannot Load Bitmap: 'zip:data.pak," + member + "'";
}

TEST_F(DamagedPakTest, RealArchiveHoldsSixteenMembers) {
    ASSERT_EQ(members.size(), 16u);
}

TEST_F(DamagedPakTest, BrokenArchivesStopAtTheFirstPicture) {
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
        {"truncated-archive", [&](const std::string& path) { writeFile(path, Bytes(real.begin(), real.begin() + real.size() / 2)); }},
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
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(bitmapMessage("data/wipe1.tga")), std::string::npos) << run.errors;
    }
}

TEST_F(DamagedPakTest, EachMissingMemberIsNamed) {
    ASSERT_FALSE(members.empty());
    for (size_t missing = 0; missing < members.size(); ++missing) {
        const std::string& name = members[missing].name;
        SCOPED_TRACE(name);
        std::vector<Member> rest = members;
        rest.erase(rest.begin() + static_cast<long>(missing));
        const std::string dir = freshDir("missing-" + std::to_string(missing));
        writeArchive(dir + "/data.pak", rest);
        const DemoRun run = runDemo(dir, kLimitSeconds);
        EXPECT_EQ(run.exitCode, 1);
        const bool isModule = name.size() > 3 && name.compare(name.size() - 3, 3, ".xm") == 0;
        const std::string expected = isModule ? "Cannot Load Module: 'zip:data.pak," + name + "'" : bitmapMessage(name);
        EXPECT_NE(run.errors.find(expected), std::string::npos) << run.errors;
    }
}

TEST_F(DamagedPakTest, DamagedMemberContentIsRefused) {
    const struct {
        const char* member;
        const char* damage;
        std::function<void(Bytes&)> apply;
        const char* expected;
    } cases[] = {
        {"data/wipe1.tga", "truncated", [](Bytes& b) { b.resize(b.size() / 2); }, "Cannot Load Bitmap: 'zip:data.pak,data/wipe1.tga'"},
        {"data/logo.tga", "unknown image type", [](Bytes& b) { b[2] = 7; }, "Cannot Load Bitmap: 'zip:data.pak,data/logo.tga'"},
        {"data/font.tga", "header only", [](Bytes& b) { b.resize(18); }, "Cannot Load Bitmap: 'zip:data.pak,data/font.tga'"},
        {"data/noel2.xm", "truncated", [](Bytes& b) { b.resize(200); }, "Cannot Load Module: 'zip:data.pak,data/noel2.xm' ("},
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
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.errors.find(damage.expected), std::string::npos) << run.errors;
    }
}

}  // namespace
