// The program in a hostile folder: names planted by another user for the
// capture's file and the memory tracker's two, targets it must not replace,
// names at the length limit. Each run must change nothing outside what it
// was asked to write: the folder is compared entry by entry before and
// after, and a victim file outside it must stay as it was. As root the
// folder belongs to the attacker; the same table runs again as an ordinary
// user, whose own file is then the victim.

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/capture/CaptureChild.h"
#include "tests/capture/FolderEntries.h"

namespace {

constexpr uid_t ordinaryUser = 65534;   // "nobody"
constexpr const char* folder = "hostile";
constexpr const char* victim = "victim.txt";   // beside the folder: "../victim.txt" from inside
constexpr const char* victimText = "a file the run must not touch\n";

std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// One entry as lstat() and, for a regular file, its contents show it.
std::string entryState(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return "absent";
    std::string state = "mode " + std::to_string(status.st_mode) + " inode " + std::to_string(status.st_ino) +
                        " links " + std::to_string(status.st_nlink) + " owner " + std::to_string(status.st_uid) +
                        " mtime " + std::to_string(status.st_mtim.tv_sec) + "." +
                        std::to_string(status.st_mtim.tv_nsec);
    if (S_ISLNK(status.st_mode)) {
        char target[PATH_MAX] = {};
        if (readlink(path.c_str(), target, sizeof target - 1) > 0)
            state += " -> " + std::string(target);
    } else if (S_ISREG(status.st_mode)) {
        state += " holding " + std::to_string(std::hash<std::string>()(readText(path)));
    }
    return state;
}

using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const std::string& where)
{
    Snapshot entries;
    for (const std::string& name : folderEntries(where))
        entries[name] = entryState(where + "/" + name);
    return entries;
}

bool isRegularFile(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string in(const std::string& name)
{
    return std::string(folder) + "/" + name;
}

void plantLink(const std::string& name, const std::string& target = std::string("../") + victim)
{
    ASSERT_EQ(symlink(target.c_str(), in(name).c_str()), 0) << name;
}

std::vector<std::string> wav(const std::string& name)
{
    return {"--capture", name, "--seconds", "0.2"};
}

const std::string longestName = std::string(NAME_MAX - 4, 'n') + ".wav";

struct HostileCase {
    const char* what;
    std::vector<std::string> arguments;
    std::function<void()> plant;                  // in the folder, before the run
    std::function<void(pid_t)> plantForProcess;   // once its process id is known
    int status;
    std::string resultLine;            // what the last line of standard error starts with; "" any
    std::set<std::string> mayChange;   // names the run may create, replace or remove
    std::set<std::string> gone;        // names the run must remove
};

const std::set<std::string> reportOnly = {"memleaks.log"};

std::vector<HostileCase> hostileCases()
{
    return {
        // Caught: the temporary file was ".NAME.partial-PID", opened without
        // O_EXCL or O_NOFOLLOW: a link planted for the coming process id was
        // written through and left as the output.
        {"links planted under the former temporary names",
         {"--capture", "out.mp4", "--seconds", "0.1", "--scale", "1"},
         nullptr,
         [](pid_t pid) {
             for (pid_t near = pid - 2; near <= pid + 2; ++near)
                 plantLink(".out.mp4.partial-" + std::to_string(near));
         },
         0,
         "Captured 'out.mp4': 6 frames",
         {"out.mp4", "memleaks.log"},
         {}},
        // Caught: memleaks.log was opened with O_CREAT|O_TRUNC through a
        // planted link, replacing the file it pointed at.
        {"memleaks.log is a link to another file",
         wav("out.wav"),
         [] { plantLink("memleaks.log"); },
         nullptr,
         0,
         "Captured 'out.wav'",
         {"out.wav"},
         {}},
        {"memleaks.log is a dangling link",
         wav("out.wav"),
         [] { plantLink("memleaks.log", "../made.txt"); },
         nullptr,
         0,
         "Captured 'out.wav'",
         {"out.wav"},
         {}},
        {"memory.log is a link to another file",
         wav("out.wav"),
         [] { plantLink("memory.log"); },
         nullptr,
         0,
         "Captured 'out.wav'",
         {"out.wav", "memleaks.log"},
         {}},
        // Caught: remove() took an empty folder named memory.log too.
        {"memory.log is an empty folder",
         wav("out.wav"),
         [] { ASSERT_EQ(mkdir(in("memory.log").c_str(), 0755), 0); },
         nullptr,
         0,
         "Captured 'out.wav'",
         {"out.wav", "memleaks.log"},
         {}},
        {"an old memory.log goes when the show is captured",
         wav("out.wav"),
         [] { writeText(in("memory.log"), "an earlier run's log\r\n"); },
         nullptr,
         0,
         "Captured 'out.wav'",
         {"out.wav", "memleaks.log", "memory.log"},
         {"memory.log"}},
        // Caught: --help, --version and a mistyped option removed memory.log.
        {"--help leaves memory.log",
         {"--help"},
         [] { writeText(in("memory.log"), "kept\r\n"); },
         nullptr,
         0,
         "",
         {},
         {}},
        {"--version leaves memory.log",
         {"--version"},
         [] { writeText(in("memory.log"), "kept\r\n"); },
         nullptr,
         0,
         "",
         {},
         {}},
        {"a mistyped option leaves memory.log",
         {"--capture", "out.wav", "--secnods", "1"},
         [] { writeText(in("memory.log"), "kept\r\n"); },
         nullptr,
         2,
         "",
         {},
         {}},
        // Caught: a 0444 file was replaced silently, even by root.
        {"the output is read-only",
         wav("out.wav"),
         [] {
             writeText(in("out.wav"), "keep me");
             ASSERT_EQ(chmod(in("out.wav").c_str(), 0444), 0);
         },
         nullptr,
         1,
         "Cannot capture to 'out.wav': the file is read-only",
         reportOnly,
         {}},
        // Caught: a folder named like the output was found only after the render.
        {"the output is a folder",
         wav("out.wav"),
         [] { ASSERT_EQ(mkdir(in("out.wav").c_str(), 0755), 0); },
         nullptr,
         1,
         "Cannot capture to 'out.wav': it is a folder",
         reportOnly,
         {}},
        {"the output is a link to another file",
         wav("out.wav"),
         [] { plantLink("out.wav"); },
         nullptr,
         1,
         "Cannot capture to 'out.wav': it is a symbolic link",
         reportOnly,
         {}},
        {"the output is a dangling link",
         wav("out.wav"),
         [] { plantLink("out.wav", "../made.txt"); },
         nullptr,
         1,
         "Cannot capture to 'out.wav': it is a symbolic link",
         reportOnly,
         {}},
        // Caught: the temporary name of a 242 to 255 character name passed NAME_MAX.
        {"a name of 255 characters",
         wav(longestName),
         nullptr,
         nullptr,
         0,
         "Captured '" + longestName + "'",
         {longestName, "memleaks.log"},
         {}},
        {"an older file the user may write is replaced",
         wav("out.wav"),
         [] { writeText(in("out.wav"), "older"); },
         nullptr,
         0,
         "Captured 'out.wav'",
         {"out.wav", "memleaks.log"},
         {}},
    };
}

class CaptureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(system("rm -rf hostile state made.txt"), 0);
        writeText(victim, victimText);
    }

    // Runs one case as `user` (-1: this process's own), in a folder owned by
    // `folderOwner`. The planted links and folders stay this process's (another
    // user's); planted regular files become the folder owner's, unless
    // `othersFiles`.
    void runCase(const HostileCase& c, uid_t user, uid_t folderOwner, bool othersFiles = false)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system("rm -rf hostile state made.txt && mkdir hostile state"), 0);
        if (c.plant)
            c.plant();
        if (folderOwner != static_cast<uid_t>(-1)) {
            ASSERT_EQ(chown(folder, folderOwner, folderOwner), 0);
            ASSERT_EQ(chown("state", user, user), 0);
            for (const auto& entry : snapshot(folder)) {
                if (!othersFiles && isRegularFile(in(entry.first))) {
                    ASSERT_EQ(chown(in(entry.first).c_str(), folderOwner, folderOwner), 0);
                }
            }
        }
        Snapshot before = snapshot(folder);
        const std::string victimBefore = entryState(victim);

        ProgramStart start;
        start.arguments = c.arguments;
        start.folder = folder;
        start.errorLog = "errors.log";
        start.user = user;
        start.environment = {"XDG_STATE_HOME=" + currentFolder() + "/state", "HOME=/nonexistent"};
        start.beforeRun = [&](pid_t pid) {
            if (c.plantForProcess) {
                c.plantForProcess(pid);
                before = snapshot(folder);
            }
        };
        ProgramChild run(start);
        ASSERT_TRUE(run.started());
        EXPECT_EQ(run.finish(), c.status);
        const std::string errors = run.errors();
        if (!c.resultLine.empty()) {
            // The program's messages carry its name.
            EXPECT_EQ(lastLine(errors).rfind("yulemark: " + c.resultLine, 0), 0u)
                << errors.substr(errors.size() > 2000 ? errors.size() - 2000 : 0);
        }

        EXPECT_EQ(entryState(victim), victimBefore) << "the victim outside the folder";
        EXPECT_EQ(readText(victim), victimText);
        EXPECT_EQ(entryState("made.txt"), "absent") << "a file made through a dangling link";
        const Snapshot after = snapshot(folder);
        std::set<std::string> names;
        for (const auto& entry : before)
            names.insert(entry.first);
        for (const auto& entry : after)
            names.insert(entry.first);
        for (const std::string& name : names) {
            const auto was = before.find(name);
            const auto is = after.find(name);
            const std::string wasState = was == before.end() ? "absent" : was->second;
            const std::string isState = is == after.end() ? "absent" : is->second;
            if (c.gone.count(name)) {
                EXPECT_EQ(isState, "absent") << name;
            } else if (c.mayChange.count(name)) {
                EXPECT_TRUE(isState == "absent" || isRegularFile(in(name))) << name << ": " << isState;
            } else {
                EXPECT_EQ(isState, wasState) << name.substr(0, 60);
            }
        }
    }

    static std::string currentFolder()
    {
        char path[PATH_MAX];
        return getcwd(path, sizeof path) ? path : "";
    }
};

TEST_F(CaptureFiles, NothingOutsideTheTargetChangesInAHostileFolder)
{
    const bool root = geteuid() == 0;
    for (const HostileCase& c : hostileCases())
        runCase(c, static_cast<uid_t>(-1), root ? ordinaryUser : static_cast<uid_t>(-1));
}

// Whether the ordinary user may read the data.pak the program finds beside
// itself: not where the checkout lies in a folder closed to other users, as
// a clone in root's home does.
bool ordinaryUserReadsTheProgramsData()
{
    const std::string program = YULEMARK_EXE;
    const std::string data = program.substr(0, program.rfind('/') + 1) + "data.pak";
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(ordinaryUser) != 0 || setuid(ordinaryUser) != 0)
            _exit(2);
        _exit(access(data.c_str(), R_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(CaptureFiles, NothingOutsideTheTargetChangesForAnOrdinaryUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    if (!ordinaryUserReadsTheProgramsData())
        GTEST_SKIP() << "the checkout's folders are closed to other users (a clone in root's home)";
    ASSERT_EQ(chown(victim, ordinaryUser, ordinaryUser), 0);   // the user's own file is the victim now
    for (const HostileCase& c : hostileCases())
        runCase(c, ordinaryUser, ordinaryUser);

    // A file another user owns may not be replaced, whatever the folder allows.
    const HostileCase othersFiles[] = {
        // Caught: a root-owned 0444 file in the user's folder was replaced.
        {"another user's read-only file",
         wav("out.wav"),
         [] {
             writeText(in("out.wav"), "root's");
             ASSERT_EQ(chmod(in("out.wav").c_str(), 0444), 0);
         },
         nullptr,
         1,
         "Cannot capture to 'out.wav': the file is read-only",
         reportOnly,
         {}},
        {"another user's file",
         wav("out.wav"),
         [] { writeText(in("out.wav"), "root's"); },
         nullptr,
         1,
         "Cannot capture to 'out.wav': you may not write the file",
         reportOnly,
         {}},
    };
    for (const HostileCase& c : othersFiles)
        runCase(c, ordinaryUser, ordinaryUser, true);
}

}   // namespace
