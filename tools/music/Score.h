#pragma once

#include "tools/music/XmModule.h"

#include <cstdint>
#include <vector>

// The song as one long grid of rows: every order gets a pattern of its own,
// and parts are written at absolute rows that may run across pattern
// boundaries.
class Score {
public:
    explicit Score(int channels);

    // Appends the pattern for the next order; returns its first absolute row.
    int addOrder(int rows);

    int orderCount() const { return int(patterns.size()); }
    int orderStart(int order) const { return starts.at(order); }
    int totalRows() const { return rowCount; }
    int channels() const { return channelCount; }

    // The cell at an absolute row; throws std::out_of_range outside the song.
    XmCell& at(int row, int channel);
    const XmCell& at(int row, int channel) const;

    // Stereo position (0 left .. 255 right) given to every note that a
    // channel starts with an instrument, unless the cell's effect is in use,
    // and restated on glide notes whose volume column is free.
    void setPanning(int channel, uint8_t panning);

    // Places a song-wide effect (speed, tempo) on `row` in the first free
    // effect column from the right; throws std::logic_error if none is free.
    void setGlobalEffect(int row, uint8_t effect, uint8_t param);

    // The patterns with the channel panning applied.
    std::vector<XmPattern> finishedPatterns() const;

private:
    int locate(int row) const;

    int channelCount;
    int rowCount = 0;
    std::vector<int> starts;
    std::vector<XmPattern> patterns;
    std::vector<int> panning;   // -1 = the sample's own
};
