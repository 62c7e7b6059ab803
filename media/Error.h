#pragma once

// The one exception type: thrown by value, caught by reference once in main.
// The message is formatted at construction and cut at 4095 characters.
class Error {
public:
    char message[4096];

    explicit Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    Error(const Error& other);
    virtual ~Error();

    // Shows the message in a box captioned "Error", then writes it to
    // standard error as one line (see writeLine).
    void report() const;
};

// Writes text to standard error after the message prefix, adding a line break
// unless it ends with one.
void writeLine(const char* text);

// The program's name before each message it writes as its own (reported
// errors, results): "yulemark: ", so that they stand apart from the
// diagnostics. Empty until a program sets it.
void setMessagePrefix(const char* prefix);
const char* messagePrefix();

// A failed internal check: its text, then where the check stands.
#define CHECK_FAILED(text) Error("%s [file=" __FILE__ " line=%i]", (text), __LINE__)
