// Windows: a modal, topmost error box with no owner window.
#include "media/MessageBox.h"

#include <windows.h>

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
    // The answer is of no interest: the box only informs.
    MessageBoxA(nullptr, text, caption, MB_ICONERROR | MB_SYSTEMMODAL | MB_TOPMOST);
}
