#pragma once

// One diagnostic line on standard error (text cut at 4095 characters).
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One information line about the pictures (a Surface released and what it
// held, the display object gone): written as logLine writes, unless the
// viewer asked for quiet. Problems are never written with it.
void infoLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether infoLine writes (the default) or stays silent.
void showInformationLines(bool shown);
