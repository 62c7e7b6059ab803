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
    // Written even when no box could be shown; no line break of its own.
    fputs(message, stderr);
}
