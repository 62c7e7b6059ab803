/*
 * Writes zip archives and plain files, and truncates files, for tests. writeZip starts a fresh
 * archive and routes each member through one of two paths. The normal path has minizip compress
 * and checksum the member. The raw path deflates with zlib itself and closes the member with a
 * chosen CRC and uncompressed size. Every member is attempted even after one fails.
 */
#include "ZipFixture.h"

#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace {

// Raw deflate (no zlib wrapper), the form a zip member stores.
std::string rawDeflate(const std::string& content)
{
    z_stream z = {};
    // Negative window bits ask for no zlib header or trailer; if initialisation fails, the empty
    // result is stored as the member's bytes.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound sizes the buffer so a single Z_FINISH call can emit everything, and total_out
    // then trims it to the real length.
    std::string out(deflateBound(&z, uLong(content.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = uInt(content.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

uLong contentCrc(const std::string& content)
{
    // crc32(0, nullptr, 0) supplies the checksum's initial value.
    return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(content.data()), uInt(content.size()));
}

// Lets minizip compress and checksum the member itself.
bool addMember(zipFile zip, const ZipMember& member)
{
    zip_fileinfo info = {};
    const int method = member.deflate ? Z_DEFLATED : 0;
    const int level = member.deflate ? Z_BEST_SPEED : 0;
    if (zipOpenNewFileInZip(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level) != ZIP_OK)
        return false;
    // Empty content skips the write and counts as success.
    bool ok = member.content.empty() ||
              zipWriteInFileInZip(zip, member.content.data(), unsigned(member.content.size())) == ZIP_OK;
    // The member is closed even when the write failed, so the archive can still be finished.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// Writes the member's bytes as they are stored so that the directory's CRC
// and uncompressed size can be chosen freely.
bool addForgedMember(zipFile zip, const ZipMember& member)
{
    zip_fileinfo info = {};
    const int method = member.deflate ? Z_DEFLATED : 0;
    const std::string stored = member.deflate ? rawDeflate(member.content) : member.content;
    // The final 1 opens the member raw: bytes go in as given, and the CRC and size come from
    // zipCloseFileInZipRaw.
    if (zipOpenNewFileInZip2(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                             Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
        return false;
    bool ok = stored.empty() || zipWriteInFileInZip(zip, stored.data(), unsigned(stored.size())) == ZIP_OK;
    uLong crc = contentCrc(member.content);
    if (member.badCrc)
        crc ^= 0xFFFFFFFFul;
    const uLong size = member.claimedSize ? *member.claimedSize : uLong(member.content.size());
    return zipCloseFileInZipRaw(zip, size, crc) == ZIP_OK && ok;
}

}   // namespace

bool writeZip(const std::string& path, const std::vector<ZipMember>& members)
{
    std::error_code ignored;
    // Removing the file first makes APPEND_STATUS_CREATE start from nothing; the error is ignored
    // when there was no file.
    std::filesystem::remove(path, ignored);
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const ZipMember& member : members) {
        // Either flag forces the raw path, even for a stored member.
        const bool forged = member.badCrc || member.claimedSize.has_value();
        // The member is added before && ok is tested, so later members are still written after an
        // earlier failure.
        ok = (forged ? addForgedMember(zip, member) : addMember(zip, member)) && ok;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool truncateFile(const std::string& path, uint64_t keptBytes)
{
    std::error_code error;
    std::filesystem::resize_file(path, keptBytes, error);
    return !error;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path file(path);
    std::error_code ignored;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}
