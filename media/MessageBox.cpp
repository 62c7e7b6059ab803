// The test seam in front of the platform's box.
#include "media/MessageBox.h"

#include "media/PlatformMessageBox.h"

namespace {

MessageBoxHook activeHook = nullptr;

}   // namespace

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
    showPlatformMessageBox(caption ? caption : "", text ? text : "");
}
