#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One member of a zip archive written by a test.
struct ZipMember {
    ZipMember(std::string name, std::string content, bool deflate = true, bool badCrc = false,
              std::optional<uint32_t> claimedSize = std::nullopt)
        : name(std::move(name)), content(std::move(content)), deflate(deflate), badCrc(badCrc), claimedSize(claimedSize)
    {
    }

    std::string name;      // stored name, '/' between directory levels
    std::string content;   // uncompressed bytes
    bool deflate = true;   // false: stored uncompressed
    // Stores a CRC-32 that does not match the content.
    bool badCrc = false;
    // Uncompressed size claimed by the directory when it should differ from
    // the content's real size.
    std::optional<uint32_t> claimedSize;
};

// Writes a zip archive at path with minizip's zip interface; replaces any
// file there. Returns false when minizip reports a failure.
bool writeZip(const std::string& path, const std::vector<ZipMember>& members);

// Cuts the file at path down to its first keptBytes bytes.
bool truncateFile(const std::string& path, uint64_t keptBytes);

// Writes bytes to path as a plain file, creating parent directories.
bool writeFile(const std::string& path, const std::string& bytes);
