#pragma once

// One diagnostic line on standard error (text cut at 4095 characters).
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
