/*
 * Packs PakFile members into a zip archive through minizip, deflating each one at best compression
 * under one fixed timestamp. writePak has writeArchive build the archive at path plus ".partial",
 * then renames it over path. writeArchive adds the members in order through addMember and stops at
 * the first one that fails. On any failure the temporary file is removed and false is returned,
 * with error naming the first step that failed.
 */
#include "tools/pictures/PakWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <limits>

namespace {

// Every member carries this date so that the archive's bytes depend on the
// members alone, never on when the build ran.
zip_fileinfo fixedDate()
{
    // Value-initialised, so every field not set below, such as the file attributes, is zero.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2023;
    info.tmz_date.tm_mon = 11;   // December (months count from 0)
    info.tmz_date.tm_mday = 24;
    info.tmz_date.tm_hour = 20;
    info.tmz_date.tm_min = 0;
    info.tmz_date.tm_sec = 0;
    info.dosDate = 0;   // 0: minizip encodes tmz_date
    return info;
}

bool addMember(zipFile archive, const PakFile& member, std::string& error)
{
    // zipWriteInFileInZip takes an unsigned length, so a larger member is refused here instead of
    // being truncated by the cast below.
    if (member.bytes.size() > std::numeric_limits<unsigned>::max()) {
        error = "member too large: " + member.name;
        return false;
    }
    zip_fileinfo info = fixedDate();
    if (zipOpenNewFileInZip(archive, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_BEST_COMPRESSION) != ZIP_OK) {
        error = "cannot start member " + member.name;
        return false;
    }
    // An empty member skips the write. zipCloseFileInZip runs after every successful open, even
    // when the write failed, so the entry is finished before the error is reported.
    bool written = member.bytes.empty() ||
                   zipWriteInFileInZip(archive, member.bytes.data(), unsigned(member.bytes.size())) == ZIP_OK;
    bool closed = zipCloseFileInZip(archive) == ZIP_OK;
    if (!written || !closed) {
        error = "cannot write member " + member.name;
        return false;
    }
    return true;
}

bool writeArchive(const std::string& path, const std::vector<PakFile>& members, std::string& error)
{
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive) {
        error = "cannot create " + path;
        return false;
    }
    bool ok = true;
    for (const PakFile& member : members) {
        if (!addMember(archive, member, error)) {
            ok = false;
            break;
        }
    }
    // zipClose runs even after a member failed, so the handle is always released. Its own failure
    // only sets error when nothing failed earlier, which keeps the first message.
    if (zipClose(archive, nullptr) != ZIP_OK && ok) {
        error = "cannot finish " + path;
        ok = false;
    }
    return ok;
}

}   // namespace

bool writePak(const std::string& path, const std::vector<PakFile>& members, std::string& error)
{
    // The temporary file sits beside path, so the rename below stays within one directory.
    std::string temporary = path + ".partial";
    if (!writeArchive(temporary, members, error)) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Some systems refuse to rename over an existing file.
        std::remove(path.c_str());
        // If this second attempt fails, the old file at path has already been removed.
        if (std::rename(temporary.c_str(), path.c_str()) != 0) {
            std::remove(temporary.c_str());
            error = "cannot move the archive into place at " + path;
            return false;
        }
    }
    return true;
}
