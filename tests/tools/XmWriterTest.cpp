/*
 * Checks XmWriter::write on a small module with two channels, one pattern and one instrument. It
 * checks the header words at fixed offsets and the delta coding of the sample data. It also checks
 * that each spoilt copy of the module yields no bytes and a non-empty reason.
 */
#include "tools/music/XmWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

XmModule smallModule()
{
    XmModule module;
    module.name = "test";
    module.channels = 2;
    // Two orders make restart position 1 valid and 2 past the end.
    module.orders = {0, 0};
    module.restartPosition = 1;
    module.patterns.emplace_back(4, 2);
    module.patterns[0].at(0, 0).note = 49;
    module.patterns[0].at(0, 0).instrument = 1;
    XmInstrument instrument;
    instrument.name = "tone";
    // The extremes of 16-bit range make the differences wrap.
    instrument.sample.pcm = {1000, -1000, 32767, -32768};
    module.instruments.push_back(instrument);
    return module;
}

// Little-endian 16-bit read, the header's byte order.
uint16_t word(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

TEST(XmWriterTest, WritesTheHeaderAndDeltaCodedSamples)
{
    std::string reason;
    std::vector<uint8_t> bytes = XmWriter::write(smallModule(), reason);
    ASSERT_FALSE(bytes.empty()) << reason;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "Extended Module: ");
    EXPECT_EQ(word(bytes, 64), 2);   // orders
    EXPECT_EQ(word(bytes, 66), 1);   // restart position
    EXPECT_EQ(word(bytes, 68), 2);   // channels
    // Differences wrap in 16 bits: 1000, -2000, 33767 -> -31769, -65535 -> 1.
    size_t data = bytes.size() - 8;
    // The four 16-bit samples are the file's last 8 bytes.
    EXPECT_EQ(word(bytes, data), 1000);
    EXPECT_EQ(word(bytes, data + 2), uint16_t(-2000));
    EXPECT_EQ(word(bytes, data + 4), uint16_t(-31769));
    EXPECT_EQ(word(bytes, data + 6), 1);
}

TEST(XmWriterTest, RefusesModulesItCannotWrite)
{
    const struct {
        const char* fault;
        std::function<void(XmModule&)> spoil;
    } cases[] = {
        {"too many channels", [](XmModule& m) { m.channels = 33; }},
        {"restart past the end", [](XmModule& m) { m.restartPosition = 2; }},
        {"order without pattern", [](XmModule& m) { m.orders[1] = 1; }},
        {"cell without instrument", [](XmModule& m) { m.patterns[0].at(1, 1).instrument = 2; }},
        {"note above key off", [](XmModule& m) { m.patterns[0].at(1, 1).note = 98; }},
        {"loop outside sample",
         [](XmModule& m) {
             m.instruments[0].sample.loop = XmLoop::Forward;
             // Start 2 plus length 3 reaches sample 5, past the 4 samples there are.
             m.instruments[0].sample.loopStart = 2;
             m.instruments[0].sample.loopLength = 3;
         }},
        {"envelope ticks backwards",
         [](XmModule& m) {
             m.instruments[0].volumeEnvelope.points = {{4, 64}, {2, 0}};
         }},
        {"empty sample", [](XmModule& m) { m.instruments[0].sample.pcm.clear(); }},
    };
    for (const auto& c : cases) {
        XmModule module = smallModule();
        c.spoil(module);
        std::string reason;
        // Each case starts from a fresh module, so only one fault is present at a time.
        EXPECT_TRUE(XmWriter::write(module, reason).empty()) << c.fault;
        EXPECT_FALSE(reason.empty()) << c.fault;
    }
}

}   // namespace
