#include "media/String.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Formatting buffer: 1023 characters and the NUL.
constexpr size_t FORMAT_CAPACITY = 1024;

}   // namespace

String::String(const char* format, ...)
{
    char buffer[FORMAT_CAPACITY];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    assign(buffer);
}

String::~String()
{
    free(text);
}

String& String::format(const char* format, ...)
{
    char buffer[FORMAT_CAPACITY];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return assign(buffer);
}

String& String::assign(const char* source)
{
    if (source == nullptr) {
        // No source text: the String holds no text, as after default construction.
        free(text);
        text = nullptr;
        length = 0;
        return *this;
    }
    const size_t size = strlen(source) + 1;
    const bool insideBlock = text != nullptr && std::less_equal<const char*>()(text, source) &&
                             std::less_equal<const char*>()(source, text + length);
    if (insideBlock) {
        // A tail of our own text: bring it to the front, where a shrinking
        // realloc keeps it.
        memmove(text, source, size);
        length = static_cast<int32_t>(size - 1);
    }
    char* block = static_cast<char*>(realloc(text, size));
    if (block == nullptr)
        return *this;   // out of memory: the old block and its text stay valid
    if (!insideBlock)
        memcpy(block, source, size);
    text = block;
    length = static_cast<int32_t>(size - 1);
    return *this;
}
