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
