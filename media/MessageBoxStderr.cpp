// Hosts without a native message box: the box becomes one line on standard
// error, "CAPTION: TEXT".
#include "media/PlatformMessageBox.h"

#include <cstdio>

void showPlatformMessageBox(const char* caption, const char* text)
{
    fprintf(stderr, "%s: %s\n", caption, text);
}
