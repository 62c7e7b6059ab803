/*
 * Writes 16-bit PCM audio as a WAV file with a 44-byte header. open duplicates the caller's
 * descriptor and writes a header whose sizes count the data written so far (none on a fresh
 * writer). writeSamples, and writeFrame through it, append samples and grow dataBytes. finish
 * seeks back, rewrites the header with the final sizes, then flushes and closes; until it succeeds
 * the header's sizes do not match the data.
 */
#include "capture/WavWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>

#include "capture/OfflineShow.h"

namespace {

constexpr uint32_t headerBytes = WavWriter::headerBytes;
constexpr uint32_t bytesPerSampleFrame = captureChannels * sizeof(int16_t);
// RIFF sizes are 32 bits: the data chunk must leave room for the header.
constexpr uint64_t largestData = 0xFFFFFFFFull - headerBytes;

void putLe16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void putLe32(uint8_t* at, uint32_t value)
{
    putLe16(at, static_cast<uint16_t>(value));
    putLe16(at + 2, static_cast<uint16_t>(value >> 16));
}

void buildHeader(uint8_t* header, uint32_t dataBytes)
{
    memcpy(header, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 + dataBytes, so 36 for a file with
    // no samples.
    putLe32(header + 4, headerBytes - 8 + dataBytes);
    memcpy(header + 8, "WAVEfmt ", 8);
    putLe32(header + 16, 16);   // size of the format chunk
    putLe16(header + 20, 1);    // PCM
    putLe16(header + 22, captureChannels);
    putLe32(header + 24, captureSampleRate);
    putLe32(header + 28, captureSampleRate * bytesPerSampleFrame);
    putLe16(header + 32, bytesPerSampleFrame);
    putLe16(header + 34, 16);   // bits per sample
    memcpy(header + 36, "data", 4);
    putLe32(header + 40, dataBytes);
}

}   // namespace

WavWriter::~WavWriter()
{
    if (file)
        fclose(file);
}

bool WavWriter::fail(const char* what)
{
    reason = std::string(what) + ": " + strerror(errno);
    return false;
}

bool WavWriter::open(int descriptor)
{
    // A close-on-exec duplicate, so closing the FILE leaves the caller's descriptor open.
    const int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return fail("cannot write the file");
    file = fdopen(own, "wb");
    if (!file) {
        // close may change errno; it is restored so the reason tells why fdopen failed.
        const int saved = errno;
        close(own);
        errno = saved;
        return fail("cannot write the file");
    }
    return writeHeader();
}

bool WavWriter::writeHeader()
{
    uint8_t header[headerBytes];
    buildHeader(header, static_cast<uint32_t>(dataBytes));
    // Rewinding lets finish put the real sizes over the header that open wrote.
    if (fseek(file, 0, SEEK_SET) != 0 || fwrite(header, 1, sizeof header, file) != sizeof header)
        return fail("cannot write the WAV header");
    return true;
}

bool WavWriter::writeSamples(const int16_t* samples, int sampleFrames)
{
    const size_t bytes = static_cast<size_t>(sampleFrames) * bytesPerSampleFrame;
    // Refused before any byte is written, so the file and dataBytes stay as they were.
    if (dataBytes + bytes > largestData) {
        reason = "the audio does not fit in a WAV file (4 GB at most)";
        return false;
    }
    // The mixer writes native 16-bit samples; WAV wants little-endian ones.
    uint8_t buffer[samplesPerFrame * bytesPerSampleFrame];
    const int16_t* next = samples;
    for (size_t done = 0; done < bytes;) {
        const size_t chunk = std::min(bytes - done, sizeof buffer);
        // Each sample takes two bytes of the buffer; chunk is always a whole number of samples.
        for (size_t i = 0; i < chunk; i += 2, ++next)
            putLe16(buffer + i, static_cast<uint16_t>(*next));
        if (fwrite(buffer, 1, chunk, file) != chunk)
            return fail("cannot write the audio");
        done += chunk;
    }
    dataBytes += bytes;
    return true;
}

bool WavWriter::writeFrame(const FramePicture*, const int16_t* audio)
{
    return writeSamples(audio, samplesPerFrame);
}

bool WavWriter::finish()
{
    if (!writeHeader())
        return false;
    // Cleared first so the destructor never closes the stream a second time, even when fflush
    // fails.
    FILE* closing = file;
    file = nullptr;
    if (fflush(closing) != 0) {
        fail("cannot write the audio");
        fclose(closing);
        return false;
    }
    if (fclose(closing) != 0)
        return fail("cannot close the file");
    return true;
}
