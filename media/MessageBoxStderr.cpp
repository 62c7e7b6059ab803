// Hosts without a native message box. The callers that report through a box
// (Error::report, the SDL version check) write their text to standard error
// themselves, so a box here would only print the same text a second time.
#include "media/PlatformMessageBox.h"

void showPlatformMessageBox(const char*, const char*) {}
