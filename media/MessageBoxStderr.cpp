// Hosts without a native message box: the box becomes one line on standard
// error, "CAPTION: TEXT".
#include "media/MessageBox.h"

#include <cstdio>

namespace {

MessageBoxHook activeHook = nullptr;

}  // namespace

void setMessageBoxHook(MessageBoxHook hook)
{
    activeHook = hook;
}

void showMessageBox(const char* caption, const char* text)
{
    if (activeHook != nullptr) {
        activeHook(caption, text);
        return;
    }
    fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}
