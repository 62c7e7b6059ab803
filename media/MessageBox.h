#pragma once

// A modal error box with a caption and a text; returns once it is closed.
// Each platform supplies its own file; where no native box exists it shows
// nothing, and the caller's own line on standard error is the only report.
void showMessageBox(const char* caption, const char* text);

// Test seam: while set, showMessageBox hands its arguments to the hook
// instead of the platform. Pass nullptr to restore the platform box.
using MessageBoxHook = void (*)(const char* caption, const char* text);
void setMessageBoxHook(MessageBoxHook hook);
