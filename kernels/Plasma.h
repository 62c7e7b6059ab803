#pragma once

class Surface;

// Fills 640x480 of target with the plasma at time SCREEN.elapsed, in the
// display's pixel format.
void fillPlasma(Surface& target);
