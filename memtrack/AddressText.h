#pragma once

// An address as the tracker's logs write it: every hexadecimal digit of the
// pointer in upper case, at least eight of them (leading zeros), no prefix,
// right-aligned with spaces in width columns. printf's %p cannot do this (it
// adds "0x" and drops leading zeros), so the logs take this text with %s.
namespace memtrack {

class AddressText {
public:
    AddressText(const void* address, int width);
    const char* c_str() const { return text; }

private:
    char text[40];   // 16 digits at most; widths beyond 39 are cut to fit
};

}   // namespace memtrack
