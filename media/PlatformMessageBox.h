#pragma once

// The one function each platform file supplies: a modal error box that
// returns once closed. Arguments are never null.
void showPlatformMessageBox(const char* caption, const char* text);
