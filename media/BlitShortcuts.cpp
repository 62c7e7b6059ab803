/*
 * Holds the one installed shortcut table, null until useBlitShortcuts sets it.
 */
#include "media/BlitShortcuts.h"

namespace {

const BlitShortcuts* shortcutsInUse = nullptr;

}   // namespace

void useBlitShortcuts(const BlitShortcuts* shortcuts)
{
    shortcutsInUse = shortcuts;
}

const BlitShortcuts* blitShortcuts()
{
    return shortcutsInUse;
}
