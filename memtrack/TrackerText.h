#pragma once
#include <cstdint>

// Text helpers of the tracker's logs. Each returns a static buffer, valid
// until the same function is called again.
namespace memtrack {

constexpr int ownerBufferSize = 90;   // owner texts of up to 89 characters

// "file(00042)::function" with the file's base name; longer texts are cut at
// 89 characters. A null file or function reads as "??".
const char* formatOwner(const char* file, unsigned line, const char* function);
// The text after the last '\\', else after the last '/', else the whole path.
const char* baseFileName(const char* path);
// Grouped digits, right-aligned in 10 columns, with bytes, K or M.
const char* formatSize(uint32_t size);
// Decimal digits with a comma every three from the right: 1,234,567.
const char* groupDigits(uint32_t number);

}   // namespace memtrack
