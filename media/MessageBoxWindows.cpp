// Windows: a modal, topmost error box with no owner window.
#include "media/PlatformMessageBox.h"

#include <windows.h>

void showPlatformMessageBox(const char* caption, const char* text)
{
    // The answer is of no interest: the box only informs.
    MessageBoxA(nullptr, text, caption, MB_ICONERROR | MB_SYSTEMMODAL | MB_TOPMOST);
}
