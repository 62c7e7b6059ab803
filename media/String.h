#pragma once
#include <cstdint>

// An owned, NUL-terminated text. Formatting goes through a 1024-byte stack
// buffer, so a formatted text holds at most 1023 characters (longer results
// are cut there). The block is sized exactly length + 1 with realloc and
// released with free, so Strings never pass through the memory tracker.
class String {
public:
    char* text = nullptr;   // null until the first assignment
    int32_t length = 0;     // characters in text, without the NUL

    String() = default;
    explicit String(const char* format, ...) __attribute__((format(printf, 2, 3)));
    ~String();

    String(const String&) = delete;
    String& operator=(const String&) = delete;

    String& format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    String& assign(const char* source);
};
