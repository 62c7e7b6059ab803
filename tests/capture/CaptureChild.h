#pragma once
// A capture in a child process of its own: the scenes keep their state in
// statics that nothing resets, so every whole show needs a fresh process.
// Call only while this process has not brought SDL up.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "capture/Capture.h"

// Runs body in a child process and gives its exit status (-1 when it did not
// exit normally).
template <typename Body>
int inChild(Body body)
{
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int status = body();
        fflush(nullptr);
        _exit(status);   // no static destructors: the parent owns those
    }
    if (child < 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The child's exit status, or -1 when it did not exit normally. With
// errorLog, the child's standard error goes to that file.
inline int captureInChild(const CaptureRequest& request, const char* errorLog = nullptr)
{
    return inChild([&] {
        if (errorLog && !freopen(errorLog, "w", stderr))
            return 99;
        return runCapture(request);
    });
}

// ---- the real executable ---------------------------------------------------
// For what only the program itself does: its signal handlers, its memory
// tracker's files, its exit. Needs YULEMARK_EXE, the program's path.
#ifdef YULEMARK_EXE

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// How a child ended: its exit status, or 128 plus the signal that ended it;
// -1 when it could not be waited for.
inline int endingOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : -1;
}

struct ProgramStart {
    std::vector<std::string> arguments;     // after the program's name
    std::string folder = ".";               // its working directory
    std::string errorLog;                   // its standard error; empty: a pipe nobody reads
    std::vector<std::string> environment;   // NAME=VALUE added to this process's
    uid_t user = static_cast<uid_t>(-1);    // run as this user and group, when root
    rlim_t largestFile = RLIM_INFINITY;     // RLIMIT_FSIZE in bytes
    // Called in this process once the child exists, before it runs the
    // program (to plant names that hold its process id).
    std::function<void(pid_t)> beforeRun;
};

class ProgramChild {
public:
    explicit ProgramChild(const ProgramStart& start)
    {
        int go[2];
        int errors[2] = {-1, -1};
        if (pipe2(go, O_CLOEXEC) != 0 || (start.errorLog.empty() && pipe2(errors, O_CLOEXEC) != 0))
            return;
        if (!start.errorLog.empty())
            unlink(start.errorLog.c_str());   // nothing of an earlier run is taken for this one's
        fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            close(go[1]);
            if (errors[0] >= 0)
                close(errors[0]);
            runProgram(start, go[0], errors[1]);
        }
        close(go[0]);
        if (errors[1] >= 0)
            close(errors[1]);
        if (errors[0] >= 0)
            close(errors[0]);   // nobody reads: every write to standard error fails
        if (pid > 0 && start.beforeRun)
            start.beforeRun(pid);
        close(go[1]);   // the child runs the program now
        log = start.errorLog;
    }

    ~ProgramChild()
    {
        if (pid > 0 && !waited) {
            kill(pid, SIGKILL);
            finish();
        }
    }

    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;

    bool started() const { return pid > 0; }
    void signal(int number) const { kill(pid, number); }

    // Waits until its standard error holds `text`; false when the child
    // ended first.
    bool waitForError(const std::string& text)
    {
        for (;;) {
            if (errors().find(text) != std::string::npos)
                return true;
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                waited = true;
                ending = endingOf(status);
                return errors().find(text) != std::string::npos;
            }
            usleep(10000);
        }
    }

    // Waits for the end; see endingOf.
    int finish()
    {
        if (!waited) {
            int status = 0;
            ending = waitpid(pid, &status, 0) == pid ? endingOf(status) : -1;
            waited = true;
        }
        return ending;
    }

    std::string errors() const
    {
        std::ifstream file(log, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    pid_t pid = -1;
    bool waited = false;
    int ending = -1;
    std::string log;

    [[noreturn]] static void runProgram(const ProgramStart& start, int go, int errorPipe)
    {
        char ready;
        while (read(go, &ready, 1) < 0 && errno == EINTR) {
        }
        const int errorFile =
            errorPipe >= 0 ? errorPipe : open(start.errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errorFile < 0 || dup2(errorFile, 2) < 0 || chdir(start.folder.c_str()) != 0)
            _exit(120);
        const struct rlimit limit = {start.largestFile, start.largestFile};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(121);
        if (start.user != static_cast<uid_t>(-1) &&
            (setgroups(0, nullptr) != 0 || setgid(start.user) != 0 || setuid(start.user) != 0))
            _exit(122);
        for (const std::string& setting : start.environment)
            putenv(const_cast<char*>(setting.c_str()));
        // Under AddressSanitizer the program's status must be its own: a
        // library that unloads before the leak check (an SDL video driver's)
        // leaves blocks in no module the check knows, which it cannot tell
        // from ours. Leaks are checked by the in-process tests instead.
        const char* asan = getenv("ASAN_OPTIONS");
        const std::string noLeakCheck =
            std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
        putenv(const_cast<char*>(noLeakCheck.c_str()));
        std::vector<char*> argv{const_cast<char*>(YULEMARK_EXE)};
        for (const std::string& argument : start.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(YULEMARK_EXE, argv.data());
        _exit(123);
    }
};

// The last line of a text, without its line break.
inline std::string lastLine(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    const size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

#endif   // YULEMARK_EXE
