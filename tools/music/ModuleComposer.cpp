/*
 * Builds the soundtrack as one XM module. It takes the score from the arrangement, copies its
 * channel count, patterns and timing into an XmModule header, plays each order in sequence,
 * attaches the synthesised instruments and serialises the result.
 */
#include "tools/music/ModuleComposer.h"

#include "tools/music/Arrangement.h"
#include "tools/music/Instruments.h"
#include "tools/music/XmWriter.h"

#include <stdexcept>

std::vector<uint8_t> composeModule()
{
    Score score = arrangeSong().score;

    XmModule module;
    module.name = "Ostrel: Yule Night";
    module.channels = score.channels();
    module.restartPosition = RestartOrder;
    module.speed = SongSpeed;
    module.tempo = SongTempo;
    module.patterns = score.finishedPatterns();
    // Order i plays pattern i, since the score keeps one pattern per order.
    for (int order = 0; order < score.orderCount(); ++order)
        module.orders.push_back(uint8_t(order));
    module.instruments = synthesiseInstruments();

    std::string reason;
    std::vector<uint8_t> bytes = XmWriter::write(module, reason);
    // The writer signals refusal with an empty buffer and explains why in reason.
    if (bytes.empty())
        throw std::logic_error("the composed module cannot be written: " + reason);
    return bytes;
}
