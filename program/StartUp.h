#pragma once

// The first step of main. The long-lived static objects (SCREEN, the music
// module, the feedback pair) are built before main, each after what it needs
// (see their accessors); the memory tracker starts here, after all of them,
// so that its exit step, the leak report, runs before any of them is
// destroyed and sees every release they make.
void startUp();
