#pragma once

// Fills the rotozoom's `jitter` table row by row with one rand() per entry:
// 1 for a fifth of the entries, -1 for a fifth, 0 for the rest.
void fillJitter();
