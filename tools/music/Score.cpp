/*
 * Accumulates a song as orders, each owning one pattern with its own row count, addressed by
 * absolute song row. at() finds the pattern holding a row through the ascending start rows.
 * Channel panning is kept apart from the cells and is written into note cells only when
 * finishedPatterns() copies the patterns out.
 */
#include "tools/music/Score.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

const uint8_t SetPanning = 0x08;
const uint8_t VolumeColumnPanning = 0xC0;   // low nibble: pan in steps of 16

}   // namespace

// A panning of -1 means the channel has no pan set and is left untouched.
Score::Score(int channels) : channelCount(channels), panning(size_t(channels), -1) {}

int Score::addOrder(int rows)
{
    // The new order starts at the current total, so starts stays ascending for the binary search
    // in locate().
    starts.push_back(rowCount);
    patterns.emplace_back(rows, channelCount);
    rowCount += rows;
    return starts.back();
}

int Score::locate(int row) const
{
    if (row < 0 || row >= rowCount)
        throw std::out_of_range("row " + std::to_string(row) + " outside the song");
    // With starts {0,64,128}, row 70 has its first greater start at index 2, which gives order 1.
    auto next = std::upper_bound(starts.begin(), starts.end(), row);
    return int(next - starts.begin()) - 1;
}

XmCell& Score::at(int row, int channel)
{
    int order = locate(row);
    if (channel < 0 || channel >= channelCount)
        throw std::out_of_range("channel " + std::to_string(channel) + " outside the song");
    return patterns[order].at(row - starts[order], channel);
}

const XmCell& Score::at(int row, int channel) const
{
    return const_cast<Score*>(this)->at(row, channel);
}

void Score::setPanning(int channel, uint8_t value)
{
    panning.at(channel) = value;
}

void Score::setGlobalEffect(int row, uint8_t effect, uint8_t param)
{
    // The search runs from the last channel downward and takes the first cell whose effect column
    // is empty. It throws if every channel on that row is busy.
    for (int channel = channelCount - 1; channel >= 0; --channel) {
        XmCell& cell = at(row, channel);
        if (cell.effect == 0 && cell.param == 0) {
            cell.effect = effect;
            cell.param = param;
            return;
        }
    }
    throw std::logic_error("no free effect column on row " + std::to_string(row));
}

std::vector<XmPattern> Score::finishedPatterns() const
{
    std::vector<XmPattern> result = patterns;
    for (XmPattern& pattern : result)
        for (int row = 0; row < pattern.rows; ++row)
            for (int channel = 0; channel < channelCount; ++channel) {
                XmCell& cell = pattern.at(row, channel);
                // Unpanned channels, empty cells and key-offs get no pan.
                if (panning[channel] < 0 || cell.note == XmNoNote || cell.note == XmKeyOff)
                    continue;
                bool starts = cell.instrument != 0;
                // A note with an instrument takes effect 8 with the full pan. A glide without one
                // gets the pan in its volume column instead, shifted to 0..15, so pan 0x80 becomes
                // 0xC8. Either way, an existing effect or volume is never overwritten.
                if (starts && cell.effect == 0 && cell.param == 0) {
                    cell.effect = SetPanning;
                    cell.param = uint8_t(panning[channel]);
                } else if (!starts && cell.volume == 0) {
                    // MikMod gives a note without an instrument (a glide) the
                    // sample's own pan: the volume column restates the channel's.
                    cell.volume = uint8_t(VolumeColumnPanning | (panning[channel] >> 4));
                }
            }
    return result;
}
