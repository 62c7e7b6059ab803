#include "media/Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "media/MessageBox.h"

Error::Error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
}

Error::Error(const Error& other)
{
    memcpy(message, other.message, sizeof message);
}

Error::~Error() = default;

void Error::report() const
{
    showMessageBox("Error", message);
    writeLine(message);
}

namespace {

const char* prefix = "";

}   // namespace

void setMessagePrefix(const char* text)
{
    prefix = text ? text : "";
}

const char* messagePrefix()
{
    return prefix;
}

void writeLine(const char* text)
{
    // Written even when no box could be shown. One line: a text that lacks
    // its line break gets one, so the next diagnostic starts on a line of
    // its own.
    fputs(prefix, stderr);
    fputs(text, stderr);
    const size_t length = strlen(text);
    if (length == 0 || text[length - 1] != '\n')
        fputc('\n', stderr);
}
