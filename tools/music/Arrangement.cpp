#include "tools/music/Arrangement.h"

#include "tools/music/Arranger.h"
#include "tools/music/Carols.h"
#include "tools/music/Instruments.h"
#include "tools/music/Motifs.h"

#include <stdexcept>
#include <string>

namespace {

const int Bar = 16;        // rows in a 4/4 bar
const int WaltzBar = 12;   // rows in a 3/4 bar
const int PatternRows = 64;
const int WaltzRows = 48;
const int OrderCount = 44;  // 24 before the closing, then 20 that loop (2.5 minutes)
const uint8_t SetSpeed = 0x0F;
// The volumes below are written relative to each other; this brings the
// opening to about -17.5 LUFS at the demo's player volume (measured through
// its mixer), with the true peak well under -1 dBFS. Volumes cap at 64.
const double MixGain = 2.0;
const int Pads[3] = {PadChannelA, PadChannelB, PadChannelC};
// The closing's pads glide on from Good King's, and from the end of the
// loop, without a new note: they keep the volume Good King's set.
const int CarriedPadVolume = 36;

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

    ArrangedSong write()
    {
        int orders[OrderCount];
        for (int order = 0; order < OrderCount; ++order)
            orders[order] = score.addOrder(order >= RestartOrder ? WaltzRows : PatternRows);
        setStereo();
        planChords(orders);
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
        return {score, parts.chordTrack()};
    }

private:
    // Every chord change of the song, written before any part so that a
    // part can look ahead across a section's end (a bass push, a glide).
    void planChords(const int (&orders)[OrderCount])
    {
        parts.chords(orders[0], "F:16 | Bb:16 | Dm:16 | C7sus4:8 C:8 |", Bar);
        parts.chords(orders[1], "F:16 | Dm:16 | Gm7:8 C7:8 | F:8 C7:8 |", Bar);

        parts.chords(orders[2], "F:16 | Dm:16 | Bb:16 | C7sus4:8 C7:8 |", Bar);
        parts.chords(orders[3], carols::JingleBellsFirstChords, Bar);
        parts.chords(orders[5], carols::JingleBellsSecondChords, Bar);

        parts.chords(orders[7], carols::DeckTheHallsChords, Bar);

        const char* cycle = "Em:16 | C:16 | Am:16 | B7:16 |";
        parts.chords(orders[11], cycle, Bar);
        parts.chords(orders[12], cycle, Bar);
        parts.chords(orders[13], carols::GodRestYeFirstChords, Bar);
        parts.chords(orders[15], carols::GodRestYeSecondChords, Bar);
        parts.chords(orders[17], carols::GodRestYeTidingsChords, Bar);
        parts.chords(orders[18], "Em:16 | G:16 | Am7:16 | B7sus4:8 B7:8 |", Bar);

        parts.chords(orders[19], "A:16 | F#m:16 | D:16 | E7sus4:8 E7:8 |", Bar);
        parts.chords(orders[20], carols::GoodKingChords, Bar);

        const char* hook = "F:12 | Bb:12 | Dm:8 C7:4 | C7:12 |";
        const char* answer = "F:12 | Bb:12 | Gm7:8 C7:4 | F:12 |";
        parts.chords(orders[24], hook, WaltzBar);
        parts.chords(orders[25], carols::WeWishYouChords, WaltzBar);
        parts.chords(orders[29], answer, WaltzBar);
        parts.chords(orders[30], carols::OTannenbaumChords, WaltzBar);
        const char* interlude = "Dm:12 | Bb:12 | Gm7:12 | C7sus4:8 C7:4 |";
        parts.chords(orders[33], interlude, WaltzBar);
        parts.chords(orders[34], interlude, WaltzBar);
        parts.chords(orders[35], carols::WeWishYouChords, WaltzBar);
        parts.chords(orders[39], carols::OTannenbaumChords, WaltzBar);
        parts.chords(orders[42], answer, WaltzBar);
        parts.chords(orders[43], hook, WaltzBar);
    }

    void setStereo()
    {
        const struct {
            int channel;
            uint8_t pan;
        } stereo[] = {
            {HatChannel, 176},      {ShakerChannel, 210},    {PadChannelA, 36},  {PadChannelB, 128},
            {PadChannelC, 220},     {HarmonyChannel, 76},    {BellChannel, 64},  {BellEchoChannel, 196},
            {ArpChannel, 192},      {ArpEchoChannel, 56},    {CrashChannel, 100}, {BoxChannel, 184},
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
    // A snare run over the last bar before `end`, its last beat one
    // retriggered note that rises into the next section.
    void riseInto(int end, int loud = 46)
    {
        snare(end - Bar, end - Bar / 4, SnareRoll, loud);
        parts.roll(SnareChannel, end - Bar / 4, end, 60, Snare, loud * 2 / 3, 2);
    }

    // Orders 0-1: a music box turning over a pad: the hook, then the
    // refrain's first bars; a sleigh-bell shake swells into the beat. No drums.
    void intro(int start, int end)
    {
        int second = start + 4 * Bar;
        parts.pad(Pads, start, end, Pad, 24);
        parts.melody(BoxChannel, start, std::string(motifs::HookQuestion) + " " + motifs::HookAnswer, Bar, MusicBox,
                     26);
        parts.echo(BoxChannel, BellEchoChannel, start, second, 6, 0.5);
        const int sixthOctave = 84;  // C6
        for (int bar = start; bar < second; bar += 2 * Bar)
            parts.note(bar, BellChannel, sixthOctave + parts.chordAt(bar).root, Bells, 18);
        parts.melody(BoxChannel, second, "A5:4 A5 A5:8 | A5:4 A5 A5:8 | A5:4 C6 F5:6 G5:2 | A5:16 |", Bar,
                     MusicBox, 28, 12);
        parts.echo(BoxChannel, BellEchoChannel, second, end, 6, 0.45);
        parts.arpeggio(BellChannel, second, end, "0-1-2-1-", 2, 65, Bells, 14);
        parts.bass(BassChannel, second, end, "R---------------", Bass, 24);
        for (int row = end - Bar, step = 0; row < end; row += 2, ++step)
            parts.note(row, ShakerChannel, 60, SleighBells, 8 + step * 4);
    }

    void groove(int from, int to, bool sixteenths, int loud = 44)
    {
        kick(from, to, KickFour, loud);
        snare(from, to, repeat(SnareGhosted, 3) + SnareFill, loud + 4);
        hats(from, to, sixteenths ? HatSixteenths : HatEighths, loud * 3 / 4);
        shaker(from, to, ShakerPolka, loud * 3 / 4);
    }

    // Orders 2-6: the beat starts under "Jingle Bells": a bell riff, the
    // first half of the refrain on the bells, the second half on the lead
    // with a music-box accent every 4 rows.
    void jingleBells(int start, int end)
    {
        int theme = start + 4 * Bar;
        int lead = theme + 8 * Bar;

        crash(start);
        groove(start, end, false, 40);
        riseInto(end);
        parts.bass(BassChannel, start, end, "R--R--O-F--F--Or", Bass, 44);
        parts.pad(Pads, start, end, Pad, 26);

        parts.arpeggio(BellChannel, start, theme, "0213", 2, 65, Bells, 30);
        parts.echo(BellChannel, BellEchoChannel, start, theme, 3, 0.5);

        parts.melody(BellChannel, theme, carols::JingleBellsFirst, Bar, Bells, 46);
        parts.echo(BellChannel, BellEchoChannel, theme, lead, 3, 0.5);
        parts.arpeggio(ArpChannel, theme, lead, "0-2-1-2-", 2, 53, Pluck, 24);

        crash(lead, 40);
        parts.melody(LeadChannel, lead, carols::JingleBellsSecond, Bar, Lead, 42, -12);
        parts.scoops(LeadChannel, lead, end, 8, 2);
        parts.harmony(HarmonyChannel, lead, carols::JingleBellsSecond, Bar, Lead, 24, {5, false}, -2, -12);
        parts.arpeggio(BoxChannel, lead, end, "2314", 4, 72, MusicBox, 32);
        parts.echo(BoxChannel, BellEchoChannel, lead, end, 2, 0.45);
        parts.swell(CrashChannel, end - Bar / 2, end, 60, Crash, 4, SongSpeed);
    }

    // Orders 7-10: "Deck the Halls" at full strength on the lead, scooped
    // into its long notes, with a harmony a third below, its echo across the
    // field and a countermelody on the bells.
    void deckTheHalls(int start, int end)
    {
        int third = start + 8 * Bar;
        crash(start, 56);
        crash(third, 46);
        groove(start, end, true, 48);
        riseInto(end, 44);
        parts.bass(BassChannel, start, end, "R-O-R-O-F-O-R-Or", Bass, 50);
        parts.pad(Pads, start, end, Pad, 34);
        parts.melody(LeadChannel, start, carols::DeckTheHalls, Bar, Lead, 48);
        parts.scoops(LeadChannel, start, end, 6, 2);
        parts.echo(LeadChannel, ArpEchoChannel, start, end, 3, 0.55);
        parts.harmony(HarmonyChannel, start, carols::DeckTheHalls, Bar, Lead, 32, {7, false}, -2);
        parts.melody(BellChannel, start, motifs::DeckCounter, Bar, Bells, 40);
        parts.echo(BellChannel, BellEchoChannel, start, end, 3, 0.5);
        parts.arpeggio(ArpChannel, start, end, "0213", 2, 55, Pluck, 28);
        parts.arpeggio(BoxChannel, start, end, "2-3-", 4, 79, MusicBox, 26);
    }

    // Orders 11-18: "God Rest Ye Merry, Gentlemen" in the dark: sixteenth
    // arpeggios with their echo and chords cycled on one chip voice over a
    // filtered pad, the tune on the bells and then the lead, and a break at
    // 18: the drums stop and the hook returns over the pad alone.
    void godRestYe(int start, int end)
    {
        int tune = start + 8 * Bar;
        int second = tune + 8 * Bar;
        int tidings = second + 8 * Bar;
        int brk = tidings + 4 * Bar;

        crash(start, 46);
        parts.pad(Pads, start, brk, DarkPad, 46);
        parts.pad(Pads, brk, end, DarkPad, 20);
        parts.arpeggio(ArpChannel, start, brk, "0123", 1, 52, Pluck, 28);
        parts.echo(ArpChannel, ArpEchoChannel, start, brk, 3, 0.55);
        parts.chipChords(HarmonyChannel, start + 4 * Bar, brk, 64, Lead, 14);
        parts.bass(BassChannel, start, brk, "R-r-R-r-R-r-R-rO", Bass, 42);
        parts.bass(BassChannel, brk, end, "R---------------", Bass, 20);

        kick(start, brk, KickFour, 40);
        hats(start + 4 * Bar, tune, "x-x-X-x-x-x-X-x-", 26);
        hats(tune, brk, HatSixteenths, 28);
        snare(tune, second, SnareHalfTime, 42);
        snare(second, brk, SnareBack, 48);
        shaker(second, brk, "--x---x---x---x-", 26);

        parts.melody(BellChannel, tune - 4, carols::GodRestYeFirst, Bar, Bells, 48, 12);
        parts.echo(BellChannel, BellEchoChannel, tune - 4, second, 6, 0.5);
        crash(second, 44);
        parts.melody(LeadChannel, second, carols::GodRestYeSecond, Bar, Lead, 46);
        parts.melody(LeadChannel, tidings, carols::GodRestYeTidings, Bar, Lead, 48);
        parts.scoops(LeadChannel, second, brk, 8, 2);
        parts.melody(BellChannel, tidings, carols::GodRestYeTidings, Bar, Bells, 36, 12);
        parts.echo(BellChannel, BellEchoChannel, tidings, brk, 6, 0.5);
        parts.release(brk, LeadChannel);
        parts.release(brk, ArpChannel);

        // The break: the hook on the music box, in G, over the pad.
        parts.melody(BoxChannel, brk, std::string(motifs::HookQuestion) + " " + motifs::HookAnswer, Bar, MusicBox,
                     24, 2);
        parts.echo(BoxChannel, BellEchoChannel, brk, end - Bar, 4, 0.45);
        parts.roll(SnareChannel, end - Bar / 2, end, 60, Snare, 14, 3);
    }

    // Orders 19-23: "Good King Wenceslas", brighter: a build from the hook
    // on the bells, then the tune on the bells, on the lead over a
    // countermelody, and at last with harmony and everything.
    void goodKing(int start, int end)
    {
        int line1 = start + 4 * Bar;
        int line2 = line1 + 4 * Bar;
        int line3 = line2 + 4 * Bar;
        int line4 = line3 + 4 * Bar;

        crash(start, 40);
        parts.pad(Pads, start, end, Pad, CarriedPadVolume);
        parts.arpeggio(ArpChannel, start, end, "0124", 1, 57, Pluck, 20);
        parts.echo(ArpChannel, ArpEchoChannel, start, end, 3, 0.5);
        parts.melody(BellChannel, start, motifs::HookAnswer, Bar, Bells, 36, 4);
        parts.echo(BellChannel, BellEchoChannel, start, line1, 3, 0.5);
        parts.bass(BassChannel, start, line1, "R-------R---O---", Bass, 40);
        parts.bass(BassChannel, line1, end - Bar, "R--R--O-F--F--Or", Bass, 46);
        parts.bass(BassChannel, end - Bar, end, "R---R---R-------", Bass, 46);
        kick(start, line1, KickHalf, 34);
        hats(start, line1, HatEighths, 20);
        riseInto(line1, 36);

        crash(line1, 42);
        groove(line1, line2, false, 38);
        parts.melody(BellChannel, line1, carols::GoodKingLine1, Bar, Bells, 48, 12);
        parts.echo(BellChannel, BellEchoChannel, line1, line2, 3, 0.5);

        crash(line2, 46);
        groove(line2, end - Bar, false, 44);
        parts.melody(LeadChannel, line2, carols::GoodKingLine2, Bar, Lead, 44);
        parts.melody(BellChannel, line2, motifs::GoodKingCounter, Bar, Bells, 38);
        parts.echo(BellChannel, BellEchoChannel, line2, end, 3, 0.5);

        crash(line3, 52);
        parts.arpeggio(ArpChannel, line3, end, "0124", 1, 57, Pluck, 28);
        parts.melody(LeadChannel, line3, carols::GoodKingLine3, Bar, Lead, 50);
        parts.melody(LeadChannel, line4, carols::GoodKingLine4, Bar, Lead, 50);
        parts.scoops(LeadChannel, line2, end, 8, 2);
        parts.harmony(HarmonyChannel, line3, std::string(carols::GoodKingLine3) + " " + carols::GoodKingLine4, Bar,
                      Lead, 32, {9, false}, -2);
        parts.echo(ArpChannel, ArpEchoChannel, line3, end, 3, 0.5);
        parts.melody(BoxChannel, line3, std::string(carols::GoodKingLine3) + " " + carols::GoodKingLine4, Bar,
                     MusicBox, 28, 12);
        kick(end - Bar, end, "X---X---X-------", 48);
        snare(end - Bar, end, "----X---X-X-XXXX", 48);
        hats(end - Bar, end, "x-X-x-X-o-------", 34);
    }

    // Orders 24 to the end: the closing waltz that the song loops. The
    // hook, "We Wish You a Merry Christmas" on the music box, the hook's
    // answer, "O Tannenbaum" on a soft lead with the bells against it, a
    // chip interlude, "We Wish You" again in full with harmony and drums,
    // "O Tannenbaum" on the bells over plucked chords, and the hook as a
    // coda whose last bar leads back into the first: the pads never stop,
    // they glide over the loop point.
    void closing(int start, int end)
    {
        int hook = start;
        int wish = hook + 4 * WaltzBar;
        int answer = wish + 16 * WaltzBar;
        int tree = answer + 4 * WaltzBar;
        int chip = tree + 12 * WaltzBar;
        int wishFull = chip + 8 * WaltzBar;
        int treeBells = wishFull + 16 * WaltzBar;
        int coda = treeBells + 12 * WaltzBar;
        if (coda + 8 * WaltzBar != end)
            throw std::logic_error("the closing's sections do not fill its orders");

        parts.pad(Pads, start, end, Pad, CarriedPadVolume, true);
        parts.bass(BassChannel, start, end, "R---F---O---", Bass, 46);
        parts.arpeggio(ArpChannel, start, end, "-12", 4, 60, Pluck, 26);
        parts.arpeggio(ArpEchoChannel, start, end, "-23", 4, 60, Pluck, 22);
        parts.release(start, LeadChannel);
        parts.release(start, HarmonyChannel);
        parts.release(start, ArpChannel);
        crash(start, 40);

        parts.melody(BoxChannel, hook, motifs::WaltzHookQuestion, WaltzBar, MusicBox, 44);
        const std::string wishTune = std::string(carols::WeWishYouPickup) + " " + carols::WeWishYou;
        parts.melody(BoxChannel, wish - 4, wishTune, WaltzBar, MusicBox, 50, 12);
        parts.echo(BoxChannel, BellEchoChannel, hook, answer, 4, 0.5);
        shaker(wish, answer, "----o---o---", 24);

        parts.melody(BellChannel, answer, motifs::WaltzHookAnswer, WaltzBar, Bells, 44);

        const std::string treeTune = std::string(carols::OTannenbaumPickup) + " " + carols::OTannenbaum;
        parts.melody(LeadChannel, tree - 4, treeTune, WaltzBar, Lead, 46);
        parts.scoops(LeadChannel, tree, chip, 8, 2);
        parts.melody(BellChannel, tree, motifs::TannenbaumCounter, WaltzBar, Bells, 36);
        parts.echo(BellChannel, BellEchoChannel, answer, chip, 4, 0.5);
        kick(tree, chip, KickWaltz, 34);
        hats(tree, chip, HatWaltz, 24);
        parts.release(chip, LeadChannel);

        // Stops a beat early: the harmony's pickup follows on the same channel.
        parts.chipChords(HarmonyChannel, chip, wishFull - 4, 64, Lead, 22);
        parts.arpeggio(BoxChannel, chip, wishFull - 4, "024242", 2, 72, MusicBox, 36);

        parts.melody(LeadChannel, wishFull - 4, wishTune, WaltzBar, Lead, 46);
        parts.scoops(LeadChannel, wishFull, treeBells, 8, 2);
        parts.harmony(HarmonyChannel, wishFull - 4, wishTune, WaltzBar, Lead, 26, {5, false}, -2);
        parts.melody(BellChannel, wishFull - 4, wishTune, WaltzBar, Bells, 28, 12);
        parts.echo(BellChannel, BellEchoChannel, wishFull - 4, treeBells, 4, 0.45);
        kick(wishFull, treeBells, KickWaltz, 40);
        snare(wishFull, treeBells, "--------x---", 30);
        hats(wishFull, treeBells, "x---x-X-x---", 26);
        shaker(wishFull, treeBells, "----o---o---", 22);
        crash(wishFull, 40);
        parts.release(treeBells, LeadChannel);
        parts.release(treeBells, HarmonyChannel);

        parts.melody(BellChannel, treeBells - 4, treeTune, WaltzBar, Bells, 46, 12);
        parts.echo(BellChannel, BellEchoChannel, treeBells - 4, coda, 4, 0.5);
        parts.melody(BoxChannel, treeBells, motifs::TannenbaumCounter, WaltzBar, MusicBox, 30, 12);
        parts.arpeggio(ArpChannel, treeBells, coda, "012", 4, 53, Pluck, 34);
        hats(treeBells, coda, HatWaltz, 22);

        parts.melody(BoxChannel, coda, motifs::WaltzHookAnswer, WaltzBar, MusicBox, 44);
        parts.melody(BellChannel, coda + 4 * WaltzBar, motifs::WaltzHookQuestion, WaltzBar, Bells, 44);
        parts.echo(BoxChannel, BellEchoChannel, coda, coda + 4 * WaltzBar, 4, 0.5);
        kick(coda, end, KickWaltz, 30);
        shaker(coda, end, "----o---o---", 22);
    }

    Score score;
    Arranger parts;
};

}  // namespace

ArrangedSong arrangeSong()
{
    return SongWriter().write();
}
