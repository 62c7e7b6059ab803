#include "tools/music/Arrangement.h"

#include "tools/music/Arranger.h"
#include "tools/music/Carols.h"
#include "tools/music/Instruments.h"

#include <string>

namespace {

const int Bar = 16;        // rows in a 4/4 bar
const int WaltzBar = 12;   // rows in a 3/4 bar
const int PatternRows = 64;
const int WaltzRows = 48;
const int OrderCount = 35;  // 24 before the closing, then 11 that loop
const uint8_t SetSpeed = 0x0F;
// The volumes below are written relative to each other; this brings the
// loudest sections to a peak of about -6 dBFS at the demo's player volume.
const double MixGain = 1.35;
const int Pads[3] = {PadChannelA, PadChannelB, PadChannelC};

std::string repeat(const std::string& bar, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += bar;
    return out;
}

// Drum steps, one character per row.
const std::string KickFour = "X---X---X---X---";
const std::string KickHalf = "X-------X-------";
const std::string KickWaltz = "x-----------";
const std::string SnareBack = "----X-------X---";
const std::string SnareGhosted = "----X--g----X-g-";
const std::string SnareFill = "----X-------XxXX";
const std::string SnareRoll = "X---x-x-XxXxXXXX";
const std::string SnareHalfTime = "--------X-------";
const std::string HatEighths = "x-X-x-X-x-X-x-o-";
const std::string HatSixteenths = "xxXxxxXxxxXxxxo-";
const std::string HatWaltz = "----x---x---";
const std::string ShakerPolka = "x-o-X-o-x-o-X-o-";
const std::string ShakerSixteenths = "xoXoxoXoxoXoxoXo";

class SongWriter {
public:
    SongWriter() : score(ChannelCount), parts(score, MixGain) {}

    Score write()
    {
        int orders[OrderCount];
        for (int order = 0; order < OrderCount; ++order)
            orders[order] = score.addOrder(order >= RestartOrder ? WaltzRows : PatternRows);
        setStereo();
        intro(orders[0], orders[2]);
        jingleBells(orders[2], orders[7]);
        deckTheHalls(orders[7], orders[11]);
        godRestYe(orders[11], orders[19]);
        goodKing(orders[19], orders[24]);
        closing(orders[24], score.totalRows());
        // Song-wide effects go in last: a note written later would clear them.
        score.setGlobalEffect(orders[0], SetSpeed, SongSpeed);
        score.setGlobalEffect(orders[0], SetSpeed, SongTempo);
        score.setGlobalEffect(orders[RestartOrder], SetSpeed, ClosingSpeed);
        score.setGlobalEffect(orders[RestartOrder], SetSpeed, SongTempo);
        return score;
    }

private:
    void setStereo()
    {
        const struct {
            int channel;
            uint8_t pan;
        } stereo[] = {
            {HatChannel, 150},      {ShakerChannel, 180},    {PadChannelA, 70},  {PadChannelB, 128},
            {PadChannelC, 186},     {HarmonyChannel, 100},   {BellChannel, 92},  {BellEchoChannel, 172},
            {ArpChannel, 160},      {ArpEchoChannel, 88},    {CrashChannel, 110}, {BoxChannel, 150},
        };
        for (const auto& s : stereo)
            score.setPanning(s.channel, s.pan);
    }

    void crash(int row, int volume = 44) { parts.note(row, CrashChannel, 60, Crash, volume); }

    void kick(int from, int to, const std::string& steps, int loud = 42)
    {
        parts.drums(KickChannel, from, to, steps, {{'X', Kick, loud}, {'x', Kick, loud * 3 / 4}});
    }
    void snare(int from, int to, const std::string& steps, int loud = 46)
    {
        parts.drums(SnareChannel, from, to, steps, {{'X', Snare, loud}, {'x', Snare, loud * 2 / 3}, {'g', Snare, 12}});
    }
    void hats(int from, int to, const std::string& steps, int loud = 30)
    {
        parts.drums(HatChannel, from, to, steps,
                    {{'X', ClosedHat, loud}, {'x', ClosedHat, loud * 2 / 3}, {'o', OpenHat, loud * 4 / 5}});
    }
    void shaker(int from, int to, const std::string& steps, int loud = 30)
    {
        parts.drums(ShakerChannel, from, to, steps,
                    {{'X', SleighBells, loud}, {'x', SleighBells, loud * 3 / 4}, {'o', SleighBells, loud / 2}});
    }

    // A snare run over the last bar before `end`, rising into the next section.
    void riseInto(int end, int loud = 46)
    {
        snare(end - Bar, end, SnareRoll, loud);
    }

    // Orders 0-1: a music box turning over a pad; the refrain's first bars
    // appear, and a sleigh-bell shake swells into the beat. No drums.
    void intro(int start, int end)
    {
        int second = start + 4 * Bar;
        parts.chords(start, "F:16 | Bbmaj7:16 | Dm:16 | C7sus4:8 C:8 |", Bar);
        parts.chords(second, "F:16 | Dm:16 | Gm7:8 C7:8 | F:8 C7:8 |", Bar);
        parts.pad(Pads, start, end, Pad, 38);
        parts.arpeggio(BoxChannel, start, second, "02435342", 2, 72, MusicBox, 30);
        parts.echo(BoxChannel, BellEchoChannel, start, second, 6, 0.5);
        const int sixthOctave = 84;  // C6
        for (int bar = start; bar < second; bar += Bar)
            parts.note(bar, BellChannel, sixthOctave + parts.chordAt(bar).root, Bells, 22);
        parts.melody(BoxChannel, second, "A5:4 A5 A5:8 | A5:4 A5 A5:8 | A5:4 C6 F5:6 G5:2 | A5:16 |", Bar,
                     MusicBox, 34, 12);
        parts.echo(BoxChannel, BellEchoChannel, second, end, 6, 0.45);
        parts.arpeggio(BellChannel, second, end, "0-1-2-1-", 2, 65, Bells, 16);
        parts.bass(BassChannel, second, end, "R---------------", Bass, 30);
        for (int row = end - Bar, step = 0; row < end; row += 2, ++step)
            parts.note(row, ShakerChannel, 60, SleighBells, 8 + step * 4);
    }

    void groove(int from, int to, bool sixteenths)
    {
        kick(from, to, KickFour);
        snare(from, to, repeat(SnareGhosted, 3) + SnareFill);
        hats(from, to, sixteenths ? HatSixteenths : HatEighths);
        shaker(from, to, ShakerPolka);
    }

    // Orders 2-6: the beat starts under "Jingle Bells": a bell riff, the
    // first half of the refrain on the bells, the second half on the lead
    // with a music-box accent every 4 rows.
    void jingleBells(int start, int end)
    {
        int theme = start + 4 * Bar;
        int lead = theme + 8 * Bar;
        parts.chords(start, "F:16 | Dm:16 | Bb:16 | C7sus4:8 C7:8 |", Bar);
        parts.chords(theme, carols::JingleBellsFirstChords, Bar);
        parts.chords(lead, carols::JingleBellsSecondChords, Bar);

        crash(start);
        groove(start, end, false);
        riseInto(end);
        parts.bass(BassChannel, start, end, "R--R--O-F--F--Or", Bass, 40);
        parts.pad(Pads, start, end, Pad, 28);

        parts.arpeggio(BellChannel, start, theme, "0213", 2, 65, Bells, 30);
        parts.echo(BellChannel, BellEchoChannel, start, theme, 3, 0.45);

        parts.melody(BellChannel, theme, carols::JingleBellsFirst, Bar, Bells, 46);
        parts.echo(BellChannel, BellEchoChannel, theme, lead, 3, 0.45);
        parts.arpeggio(ArpChannel, theme, lead, "0-2-1-2-", 2, 53, Pluck, 22);

        crash(lead, 36);
        parts.melody(LeadChannel, lead, carols::JingleBellsSecond, Bar, Lead, 44, -12);
        parts.harmony(HarmonyChannel, lead, carols::JingleBellsSecond, Bar, Lead, 24, {5, false}, -2, -12);
        parts.arpeggio(BoxChannel, lead, end, "2314", 4, 72, MusicBox, 30);
        parts.echo(BoxChannel, BellEchoChannel, lead, end, 2, 0.4);
    }

    // Orders 7-10: "Deck the Halls" at full strength, a tone higher, on the
    // lead with a harmony a third below and the bells an octave above.
    void deckTheHalls(int start, int end)
    {
        int third = start + 8 * Bar;
        parts.chords(start, carols::DeckTheHallsChords, Bar);
        crash(start, 50);
        crash(third, 40);
        groove(start, end, true);
        riseInto(end, 40);
        parts.bass(BassChannel, start, end, "R-O-R-O-F-O-R-Or", Bass, 42);
        parts.pad(Pads, start, end, Pad, 28);
        parts.melody(LeadChannel, start, carols::DeckTheHalls, Bar, Lead, 46);
        parts.harmony(HarmonyChannel, start, carols::DeckTheHalls, Bar, Lead, 26, {7, false}, -2);
        parts.melody(BellChannel, start, carols::DeckTheHalls, Bar, Bells, 26, 12);
        parts.echo(BellChannel, BellEchoChannel, start, end, 3, 0.4);
        parts.arpeggio(ArpChannel, start, end, "0213", 2, 55, Pluck, 22);
    }

    // Orders 11-18: "God Rest Ye Merry, Gentlemen" in the dark: sixteenth
    // arpeggios with their echo over a filtered pad, the tune on the bells
    // and then the lead, and a break from 18 with no drums.
    void godRestYe(int start, int end)
    {
        int tune = start + 8 * Bar;
        int second = tune + 8 * Bar;
        int tidings = second + 8 * Bar;
        int brk = tidings + 4 * Bar;
        const char* cycle = "Em:16 | C:16 | Am:16 | B7:16 |";
        parts.chords(start, cycle, Bar);
        parts.chords(start + 4 * Bar, cycle, Bar);
        parts.chords(tune, carols::GodRestYeFirstChords, Bar);
        parts.chords(second, carols::GodRestYeSecondChords, Bar);
        parts.chords(tidings, carols::GodRestYeTidingsChords, Bar);
        parts.chords(brk, "Em:16 | C:16 | Am7:16 | B7sus4:8 B7:8 |", Bar);

        crash(start, 40);
        parts.pad(Pads, start, end, DarkPad, 44);
        parts.arpeggio(ArpChannel, start, end, "0123", 1, 52, Pluck, 26);
        parts.echo(ArpChannel, ArpEchoChannel, start, end, 3, 0.5);
        parts.bass(BassChannel, start, brk, "R-r-R-r-R-r-R-rO", Bass, 36);
        parts.bass(BassChannel, brk, end, "R---------------", Bass, 34);

        kick(start, brk, KickFour, 34);
        hats(start + 4 * Bar, tune, "x-x-X-x-x-x-X-x-", 22);
        hats(tune, brk, HatSixteenths, 24);
        snare(tune, second, SnareHalfTime, 38);
        snare(second, brk, SnareBack, 42);
        shaker(second, brk, "--x---x---x---x-", 20);

        parts.melody(BellChannel, tune - 4, carols::GodRestYeFirst, Bar, Bells, 46, 12);
        parts.echo(BellChannel, BellEchoChannel, tune - 4, second, 6, 0.45);
        crash(second, 36);
        parts.melody(LeadChannel, second, carols::GodRestYeSecond, Bar, Lead, 44);
        parts.melody(LeadChannel, tidings, carols::GodRestYeTidings, Bar, Lead, 46);
        parts.melody(BellChannel, tidings, carols::GodRestYeTidings, Bar, Bells, 34, 12);
        parts.echo(BellChannel, BellEchoChannel, tidings, brk, 6, 0.45);

        // The break: only pad, arpeggios and a bell on every fourth row.
        parts.arpeggio(BoxChannel, brk, end, "3120", 4, 76, MusicBox, 26);
        riseInto(end, 40);
    }

    // Orders 19-23: "Good King Wenceslas", brighter: a build, then the tune
    // on the bells, on the lead, and at last with harmony and everything.
    void goodKing(int start, int end)
    {
        int line1 = start + 4 * Bar;
        int line2 = line1 + 4 * Bar;
        int line3 = line2 + 4 * Bar;
        int line4 = line3 + 4 * Bar;
        parts.chords(start, "A:16 | F#m:16 | D:16 | E7sus4:8 E7:8 |", Bar);
        parts.chords(line1, carols::GoodKingChords, Bar);

        crash(start, 40);
        parts.pad(Pads, start, end, Pad, 30);
        parts.arpeggio(ArpChannel, start, end, "0124", 1, 57, Pluck, 22);
        parts.echo(ArpChannel, ArpEchoChannel, start, end, 3, 0.45);
        parts.bass(BassChannel, start, line1, "R-------R---O---", Bass, 40);
        parts.bass(BassChannel, line1, end - Bar, "R--R--O-F--F--Or", Bass, 40);
        parts.bass(BassChannel, end - Bar, end, "R---R---R-------", Bass, 40);
        kick(start, line1, KickHalf, 38);
        hats(start, line1, HatEighths, 24);
        riseInto(line1, 36);

        crash(line1, 42);
        groove(line1, end - Bar, false);
        kick(end - Bar, end, "X---X---X-------");
        hats(end - Bar, end, "x-X-x-X-o-------");
        parts.melody(BellChannel, line1, carols::GoodKingLine1, Bar, Bells, 46, 12);
        parts.echo(BellChannel, BellEchoChannel, line1, line2, 3, 0.45);

        parts.melody(LeadChannel, line2, carols::GoodKingLine2, Bar, Lead, 44);
        parts.arpeggio(BellChannel, line2, line3, "0-1-2---", 4, 81, Bells, 24);
        parts.echo(BellChannel, BellEchoChannel, line2, line3, 3, 0.4);

        crash(line3, 46);
        parts.melody(LeadChannel, line3, carols::GoodKingLine3, Bar, Lead, 46);
        parts.melody(LeadChannel, line4, carols::GoodKingLine4, Bar, Lead, 46);
        parts.harmony(HarmonyChannel, line3, std::string(carols::GoodKingLine3) + " " + carols::GoodKingLine4, Bar,
                      Lead, 26, {9, false}, -2);
        parts.melody(BellChannel, line3, std::string(carols::GoodKingLine3) + " " + carols::GoodKingLine4, Bar,
                     Bells, 28, 12);
        parts.echo(BellChannel, BellEchoChannel, line3, end, 3, 0.4);
        crash(end - 8, 40);
    }

    // Orders 24-34: the closing waltz, "We Wish You a Merry Christmas" at an
    // easy pace: an intro, the tune on the music box, an interlude, the tune
    // on a soft lead, and a turnaround that leads back to order 24.
    void closing(int start, int end)
    {
        int tune = start + 4 * WaltzBar;
        int interlude = tune + 16 * WaltzBar;
        int again = interlude + 4 * WaltzBar;
        int outro = again + 16 * WaltzBar;
        const char* turn = "F:12 | Dm:12 | Bb:12 | C7:12 |";
        parts.chords(start, turn, WaltzBar);
        parts.chords(tune, carols::WeWishYouChords, WaltzBar);
        parts.chords(interlude, "Bb:12 | F/A:12 | Gm7:12 | C7sus4:8 C7:4 |", WaltzBar);
        parts.chords(again, carols::WeWishYouChords, WaltzBar);
        parts.chords(outro, turn, WaltzBar);

        parts.pad(Pads, start, end, Pad, 30);
        parts.bass(BassChannel, start, end, "R-----------", Bass, 38);
        parts.arpeggio(ArpChannel, start, end, "-12", 4, 60, Pluck, 20);
        parts.arpeggio(ArpEchoChannel, start, end, "-23", 4, 60, Pluck, 16);

        parts.arpeggio(BoxChannel, start, tune - 4, "024242", 2, 72, MusicBox, 24);
        parts.melody(BoxChannel, tune - 4, std::string(carols::WeWishYouPickup) + " " + carols::WeWishYou,
                     WaltzBar, MusicBox, 44, 12);
        parts.echo(BoxChannel, BellEchoChannel, start, interlude, 4, 0.4);

        parts.arpeggio(BellChannel, interlude, again - 4, "012343", 2, 69, Bells, 22);
        parts.melody(LeadChannel, again - 4, std::string(carols::WeWishYouPickup) + " " + carols::WeWishYou,
                     WaltzBar, Lead, 42, -12);
        parts.melody(BellChannel, again - 4, std::string(carols::WeWishYouPickup) + " " + carols::WeWishYou,
                     WaltzBar, Bells, 22, 12);
        parts.echo(BellChannel, BellEchoChannel, interlude, outro, 4, 0.4);
        kick(again, outro, KickWaltz, 30);
        hats(again, outro, HatWaltz, 18);
        shaker(interlude, outro, "----o---o---", 16);

        parts.arpeggio(BoxChannel, outro, end, "024242", 2, 72, MusicBox, 24);
        parts.echo(BoxChannel, BellEchoChannel, outro, end, 4, 0.4);
    }

    Score score;
    Arranger parts;
};

}  // namespace

Score arrangeSong()
{
    return SongWriter().write();
}
