/*
 * Table-driven tests of the text helpers used in the log and the report: groupDigits, formatSize,
 * baseFileName, formatOwner and AddressText. Each case gives an input and the exact text expected,
 * so padding and column widths are checked character by character.
 */
#include "memtrack/TrackerText.h"
#include "memtrack/AddressText.h"
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using namespace memtrack;

TEST(TrackerText, groupDigitsPutsACommaEveryThreeDigits)
{
    const struct {
        uint32_t number;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {999999, "999,999"},
        {1234567, "1,234,567"},
        {12345678, "12,345,678"},
        {4294967295u, "4,294,967,295"},
    };
    // groupDigits returns a C string, so EXPECT_STREQ compares the text rather than the pointer.
    for (const auto& c : cases)
        EXPECT_STREQ(groupDigits(c.number), c.text) << c.number;
}

// Up to 1024 the size is shown in bytes; up to 1048576 it is shown in K, and above that in M, with
// two decimals. For example, 8208 / 1024 = 8.015625 gives "8.02K". The grouped number is
// right-aligned in 10 columns, and the 13 characters of the largest value widen the field.
TEST(TrackerText, formatSizeChoosesBytesKilobytesOrMegabytes)
{
    const struct {
        uint32_t size;
        const char* text;
    } cases[] = {
        {0, "         0 bytes     "},
        {1024, "     1,024 bytes     "},
        {1025, "     1,025 (   1.00K)"},
        {8208, "     8,208 (   8.02K)"},
        {1048576, " 1,048,576 (1024.00K)"},
        {1048577, " 1,048,577 (   1.00M)"},
        {4294967295u, "4,294,967,295 (4096.00M)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(formatSize(c.size), c.text) << c.size;
}

// Once the path has a backslash, the cut comes after the last backslash even if slashes follow it;
// a trailing slash leaves an empty name.
TEST(TrackerText, baseFileNamePrefersTheLastBackslash)
{
    const struct {
        const char* path;
        const char* base;
    } cases[] = {
        {"Demo.cpp", "Demo.cpp"},
        {"src/app/Demo.cpp", "Demo.cpp"},
        {"C:\\src\\app\\Demo.cpp", "Demo.cpp"},
        {"C:\\src\\app/Demo.cpp", "app/Demo.cpp"},
        {"src/app/", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(baseFileName(c.path), c.base) << c.path;
}

TEST(TrackerText, formatOwnerJoinsBaseNameLineAndFunction)
{
    EXPECT_STREQ(formatOwner("??", 0, "??"), "?\?(00000)::??");
    EXPECT_STREQ(formatOwner("src/app/Demo.cpp", 42, "Demo::load"), "Demo.cpp(00042)::Demo::load");
    EXPECT_STREQ(formatOwner("Demo.cpp", 1234567, "f"), "Demo.cpp(1234567)::f");
    EXPECT_STREQ(formatOwner(nullptr, 7, nullptr), "?\?(00007)::??");
}

// Regression: an owner text longer than its 90-byte buffer must be cut, not overrun it.
TEST(TrackerText, formatOwnerCutsLongTextsAt89Characters)
{
    const std::string function(300, 'f');
    // "Demo.cpp(00001)::" is 17 characters, so 72 of the 300 'f's fit before the cut at 89.
    const std::string owner = formatOwner("Demo.cpp", 1, function.c_str());
    EXPECT_EQ(owner.size(), 89u);
    EXPECT_EQ(owner, ("Demo.cpp(00001)::" + function).substr(0, 89));
}

// Hex digits are upper case, at least eight of them, and right-aligned to the width; width 0 adds
// no padding.
TEST(AddressTextTest, writesUpperCaseDigitsRightAlignedInTheWidth)
{
    const struct {
        uintptr_t address;
        int width;
        const char* text;
    } cases[] = {
        {0, 10, "  00000000"},  {0x1234, 10, "  00001234"},  {0xABCDEF12, 8, "ABCDEF12"},
        {0xabc, 0, "00000ABC"}, {0xabc, 12, "    00000ABC"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(AddressText(reinterpret_cast<void*>(c.address), c.width).c_str(), c.text) << c.address;
    }
}

// Regression: eight digits cut a 64-bit address; every digit must be written.
TEST(AddressTextTest, keepsEveryDigitOfAWideAddress)
{
    if (sizeof(void*) < 8)
        GTEST_SKIP() << "32-bit addresses";
    // The address has twelve digits, more than width 10, so it is written whole; width 14 adds two
    // spaces.
    const auto address = reinterpret_cast<void*>(static_cast<uintptr_t>(0x7FFE12345678ull));
    EXPECT_STREQ(AddressText(address, 10).c_str(), "7FFE12345678");
    EXPECT_STREQ(AddressText(address, 14).c_str(), "  7FFE12345678");
    const auto highest = reinterpret_cast<void*>(~static_cast<uintptr_t>(0));
    EXPECT_STREQ(AddressText(highest, 10).c_str(), "FFFFFFFFFFFFFFFF");
}
