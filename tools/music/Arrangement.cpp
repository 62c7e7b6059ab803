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
const int OrderCount = 44;   // 24 before the closing, then 20 that loop (2.5 minutes)
const uint8_t SetSpeed = 0x0F;
const int Pads[3] = {PadChannelA, PadChannelB, PadChannelC};
// The closing's pads glide on from Good King's, and from the end of the
// loop, without a new note: they keep the volume Good King set, low enough
// for the closing's tunes to stand over them.
const int CarriedPadVolume = 16;
const int LongRows = 8;   // a note this long fades, and is scooped into
// The scoops' rows, in ticks.
const int FourFourTicks = SongSpeed;
const int WaltzTicks = ClosingSpeed;
const int WholeTone = 2;   // the closing's second half, a whole tone above its home key

std::string repeat(const std::string& bar, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += bar;
    return out;
}

std::string joined(const char* first, const char* second)
{
    return std::string(first) + " " + second;
}

// Drum steps, one character per row.
const std::string KickFour = "X---X---X---X---";
const std::string KickHalf = "X-------X-------";
const std::string KickWaltz = "X-----------";
const std::string SnareBack = "----X-------X---";
const std::string SnareGhosted = "----X--g----X-g-";
const std::string SnareFill = "----X-------XxXX";
const std::string SnareRoll = "X---x-x-XxXxXXXX";
const std::string SnareHalfTime = "--------X-------";
const std::string HatEighths = "x-X-x-X-x-X-x-o-";
const std::string HatSixteenths = "xxXxxxXxxxXxxxo-";
const std::string HatWaltz = "----x---x---";
const std::string ShakerPolka = "x-o-X-o-x-o-X-o-";
const std::string ShakerWaltz = "x-o-X-o-X-o-";
const std::string HatWaltzEighths = "x-x-X-x-X-x-";

class SongWriter {
public:
    SongWriter() : score(ChannelCount), parts(score) {}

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
        // The hook's question rests on the dominant, its answer on the tonic.
        parts.chords(orders[0], "F:16 | Dm:8 C:8 | F:16 | Bb:4 C:4 F:8 |", Bar);
        parts.chords(orders[1], "F:16 | Dm:16 | Dm:4 Gm7:4 C7sus4:8 | F:8 Fmaj7:8 |", Bar);

        parts.chords(orders[2], "F:16 | Dm:16 | Bb:16 | C7sus4:8 C7:8 |", Bar);
        parts.chords(orders[3], carols::JingleBellsFirstChords, Bar);
        parts.chords(orders[5], carols::JingleBellsSecondChords, Bar);

        parts.chords(orders[7], carols::DeckTheHallsChords, Bar);

        const char* cycle = "Em:16 | C:16 | Am:16 | B7:16 |";
        parts.chords(orders[11], cycle, Bar);
        // The bells' pickup (E) leans into the tune's first chord.
        parts.chords(orders[12], "Em:16 | C:16 | Am:16 | B7:12 Em:4 |", Bar);
        parts.chords(orders[13], carols::GodRestYeFirstChords, Bar);
        parts.chords(orders[15], carols::GodRestYeSecondChords, Bar);
        parts.chords(orders[17], carols::GodRestYeTidingsChords, Bar);
        // The break: the hook in G, its answer home on G, rising into A.
        parts.chords(orders[18], "Em:16 | G:16 | Am7:16 | Em:4 D:4 G:8 |", Bar);

        // The hook by the whole band in A: question on the dominant, answer home.
        parts.chords(orders[19], "A:16 | F#m:8 E:8 | D:16 | Bm:4 E:4 A:8 |", Bar);
        parts.chords(orders[20], carols::GoodKingChords, Bar);

        const char* hook = "F:12 | Bb:12 | Dm:12 | C7:12 |";
        const char* answer = "F:12 | Bb:12 | Dm:8 C7:4 | F:12 |";
        parts.chords(orders[24], hook, WaltzBar);
        parts.chords(orders[25], carols::WeWishYouChords, WaltzBar);
        parts.chords(orders[29], answer, WaltzBar);
        parts.chords(orders[30], carols::OTannenbaumChords, WaltzBar);
        parts.chords(orders[33], "Dm:12 | Bb:12 | Gm7:12 | C7sus4:8 C7:4 |", WaltzBar);
        // A whole tone up: the interlude turns to G through its dominant,
        // and the bells' last chord turns home to F through C7.
        parts.chords(orders[34], "Dm:12 | Bb:12 | Am7:12 | D7sus4:8 D7:4 |", WaltzBar);
        parts.chords(orders[35], carols::WeWishYouChords, WaltzBar, WholeTone);
        parts.chords(orders[39], carols::OTannenbaumChords, WaltzBar, WholeTone);
        parts.chords(orders[42] - 4, "C7:4", WaltzBar);
        parts.chords(orders[42], hook, WaltzBar);
        parts.chords(orders[43], answer, WaltzBar);
    }

    void setStereo()
    {
        const struct {
            int channel;
            uint8_t pan;
        } stereo[] = {
            {HatChannel, 176},  {ShakerChannel, 210}, {PadChannelA, 36},   {PadChannelB, 128},
            {PadChannelC, 220}, {HarmonyChannel, 76}, {BellChannel, 64},   {BellEchoChannel, 196},
            {ArpChannel, 192},  {ArpEchoChannel, 56}, {CrashChannel, 100}, {BoxChannel, 184},
        };
        for (const auto& s : stereo)
            score.setPanning(s.channel, s.pan);
    }

    void crash(int row, int volume = 48) { parts.note(row, CrashChannel, 60, Crash, volume); }
    void silence(int channel, int from, int to) { parts.drums(channel, from, to, "-", {}); }
    void padRamp(int from, int to, int fromVolume, int toVolume)
    {
        parts.ramp({PadChannelA, PadChannelB, PadChannelC}, from, to, fromVolume, toVolume);
    }

    void kick(int from, int to, const std::string& steps, int loud = 56)
    {
        parts.drums(KickChannel, from, to, steps, {{'X', Kick, loud}, {'x', Kick, loud * 3 / 4}});
    }
    void snare(int from, int to, const std::string& steps, int loud = 52)
    {
        parts.drums(SnareChannel, from, to, steps, {{'X', Snare, loud}, {'x', Snare, loud * 2 / 3}, {'g', Snare, 16}});
    }
    void hats(int from, int to, const std::string& steps, int loud = 40)
    {
        parts.drums(HatChannel, from, to, steps,
                    {{'X', ClosedHat, loud}, {'x', ClosedHat, loud * 2 / 3}, {'o', OpenHat, loud * 4 / 5}});
    }
    void shaker(int from, int to, const std::string& steps, int loud = 40)
    {
        parts.drums(ShakerChannel, from, to, steps,
                    {{'X', SleighBells, loud}, {'x', SleighBells, loud * 3 / 4}, {'o', SleighBells, loud / 2}});
    }

    // A snare run over the last bar before `end`, its last beat one
    // retriggered note that rises into the next section.
    void riseInto(int end, int loud = 52)
    {
        snare(end - Bar, end - Bar / 4, SnareRoll, loud);
        parts.roll(SnareChannel, end - Bar / 4, end, 60, Snare, loud * 2 / 3, 2);
    }

    // A lead line played, not just struck: articulated, then scooped into
    // its long notes (a half note in 4/4, more than two beats in the waltz).
    void phrase(int from, int to, int ticksPerRow, int scoopRows = LongRows)
    {
        parts.articulate(LeadChannel, from, to, LongRows);
        parts.scoops(LeadChannel, from, to, scoopRows, ticksPerRow);
    }

    // Orders 0-1: out of silence, a music box turning over a pad: the hook,
    // then the refrain's first bars; the pad and a sleigh-bell shake swell
    // into the beat. No drums.
    void intro(int start, int end)
    {
        int second = start + 4 * Bar;
        parts.pad(Pads, start, end, Pad, 22, false, 2 * Bar);
        parts.melody(BoxChannel, start, motifs::HookQuestion, Bar, MusicBox, 40);
        parts.melody(BoxChannel, start + 2 * Bar, motifs::HookAnswer, Bar, MusicBox, 52);
        parts.echo(BoxChannel, BellEchoChannel, start, second, 6, 0.5);
        const int sixthOctave = 84;   // C6
        for (int bar = start; bar < second; bar += 2 * Bar)
            parts.note(bar, BellChannel, sixthOctave + parts.chordAt(bar).root, Bells, 30);
        parts.melody(BoxChannel, second, "A5:4 A5 A5:8 | A5:4 A5 A5:8 |", Bar, MusicBox, 42, 12);
        parts.melody(BoxChannel, second + 2 * Bar, "A5:4 C6 F5:6 G5:2 | A5:16 |", Bar, MusicBox, 54, 12);
        parts.echo(BoxChannel, BellEchoChannel, second, end, 6, 0.45);
        parts.arpeggio(BellChannel, second, end, "0-1-2-1-", 2, 65, Bells, 26);
        parts.bass(BassChannel, second, end, "R---------------", Bass, 40);
        padRamp(end - 2 * Bar, end, 22, 44);
        for (int row = end - 2 * Bar, step = 0; row < end; row += 2, ++step)
            parts.note(row, ShakerChannel, 60, SleighBells, 8 + step * 3);
    }

    void groove(int from, int to, bool sixteenths, int loud = 52)
    {
        kick(from, to, KickFour, loud);
        snare(from, to, repeat(SnareGhosted, 3) + SnareFill, loud);
        hats(from, to, sixteenths ? HatSixteenths : HatEighths, loud * 3 / 4);
        shaker(from, to, ShakerPolka, loud * 2 / 3);
    }

    // Orders 2-6: the beat starts under "Jingle Bells": a bell riff, the
    // first half of the refrain on the bells, the second half on the lead
    // with a music-box accent every 4 rows; the last bar holds its breath
    // for the title.
    void jingleBells(int start, int end)
    {
        int theme = start + 4 * Bar;
        int lead = theme + 8 * Bar;
        int stop = lead - 2 * Bar;

        crash(start, 46);
        groove(start, end - Bar, false, 54);
        parts.bass(BassChannel, start, stop, "R--R--O-F--F--Or", Bass, 58);
        parts.bass(BassChannel, stop, lead, "R-------R-------", Bass, 58);
        parts.bass(BassChannel, lead, end - Bar, "R--R--O-F--F--Or", Bass, 58);
        parts.bass(BassChannel, end - Bar, end, "R---------------", Bass, 32);
        // The intro's swell recedes under the beat.
        parts.pad(Pads, start, end, Pad, 28, true);
        padRamp(start, start + Bar, 44, 28);

        parts.arpeggio(BellChannel, start, theme, "0213", 2, 65, Bells, 46);
        parts.echo(BellChannel, BellEchoChannel, start, theme, 3, 0.5);

        parts.melody(BellChannel, theme, carols::JingleBellsFirst, Bar, Bells, 58);
        parts.echo(BellChannel, BellEchoChannel, theme, lead, 3, 0.5);
        parts.arpeggio(ArpChannel, theme, stop, "0-2-1-2-", 2, 53, Pluck, 42);

        // The beat comes in a layer at a time: kick and bass, then the hats,
        // then the backbeat and the shaker. Two bars before the lead it
        // stops, but for the kick, and a fill brings the lead in.
        silence(SnareChannel, start, start + 2 * Bar);
        silence(ShakerChannel, start, start + 2 * Bar);
        silence(HatChannel, start, start + Bar);
        silence(HatChannel, stop, lead);
        silence(ShakerChannel, stop, lead);
        kick(stop, lead, "X-------X-------X---------------", 54);
        snare(stop, lead, "----------------------------XxXX", 50);

        crash(lead, 46);
        parts.melody(LeadChannel, lead, carols::JingleBellsSecond, Bar, Lead, 44, -12);
        phrase(lead, end, FourFourTicks);
        parts.harmony(HarmonyChannel, lead, carols::JingleBellsSecond, Bar, Lead, 34, {5, false}, -2, -12);
        parts.arpeggio(BoxChannel, lead, end - Bar, "2314", 4, 72, MusicBox, 50);
        parts.release(end - Bar, BoxChannel);
        parts.echo(BoxChannel, BellEchoChannel, lead, end, 2, 0.45);
        // The breath: the backbeat drops out, then all but the kick's
        // heartbeat under the held note and a cymbal swelling into the crash.
        silence(SnareChannel, end - 2 * Bar, end - Bar);
        silence(ShakerChannel, end - 2 * Bar, end - Bar);
        kick(end - Bar, end, KickHalf, 34);
        parts.swell(CrashChannel, end - Bar / 2, end, 60, Crash, 8, SongSpeed);
    }

    // Orders 7-10: "Deck the Halls" at full strength on the lead, scooped
    // into its long notes, with a harmony a third below, its echo across the
    // field and a countermelody on the bells.
    void deckTheHalls(int start, int end)
    {
        int third = start + 8 * Bar;
        crash(start, 60);
        crash(third, 50);
        groove(start, end, true, 60);
        riseInto(end, 58);
        parts.bass(BassChannel, start, end, "R-O-R-O-F-O-R-Or", Bass, 62);
        parts.pad(Pads, start, end, Pad, 36);
        parts.melody(BellChannel, start, motifs::DeckCounter, Bar, Bells, 52);
        parts.harmony(HarmonyChannel, start, carols::DeckTheHalls, Bar, Lead, 46, {7, false}, -2);
        parts.arpeggio(ArpChannel, start, end, "0213", 2, 55, Pluck, 46);
        parts.arpeggio(BoxChannel, start, end, "2-3-", 4, 79, MusicBox, 44);
        parts.melody(LeadChannel, start, carols::DeckTheHalls, Bar, Lead, 60);
        phrase(start, end, FourFourTicks, 6);
        parts.echo(LeadChannel, ArpEchoChannel, start, end, 3, 0.55);
        parts.echo(BellChannel, BellEchoChannel, start, end, 3, 0.5);
    }

    // Orders 11-18: "God Rest Ye Merry, Gentlemen" in the dark: sixteenth
    // arpeggios with their echo and chords cycled on one chip voice over a
    // filtered pad that swells out of nothing, the tune on the bells and
    // then the lead, and a break at 18: the drums stop and the hook returns
    // over the pad alone, until a roll climbs into the plasma.
    void godRestYe(int start, int end)
    {
        int tune = start + 8 * Bar;
        int second = tune + 8 * Bar;
        int tidings = second + 8 * Bar;
        int brk = tidings + 4 * Bar;

        crash(start, 44);
        parts.pad(Pads, start, brk, DarkPad, 24, false, 3 * Bar);
        padRamp(second, second + Bar, 24, 36);
        parts.pad(Pads, brk, end, DarkPad, 16);
        parts.arpeggio(ArpChannel, start, second, "0123", 1, 52, Pluck, 32);
        parts.arpeggio(ArpChannel, second, brk, "0123", 1, 52, Pluck, 42);
        parts.echo(ArpChannel, ArpEchoChannel, start, brk, 3, 0.55);
        parts.chipChords(HarmonyChannel, start + 4 * Bar, brk, 64, Lead, 22);
        parts.bass(BassChannel, start, second, "R-r-R-r-R-r-R-rO", Bass, 42);
        parts.bass(BassChannel, second, brk, "R-r-R-r-R-r-R-rO", Bass, 58);
        parts.bass(BassChannel, brk, end, "R---------------", Bass, 36);

        kick(start + 2 * Bar, second, KickFour, 44);
        kick(second, brk, KickFour, 58);
        hats(start + 4 * Bar, tune, "x-x-X-x-x-x-X-x-", 28);
        hats(tune, second, HatSixteenths, 34);
        hats(second, brk, HatSixteenths, 44);
        snare(tune, second, SnareHalfTime, 44);
        snare(second, brk, SnareBack, 58);
        shaker(second, brk, "--x---x---x---x-", 40);

        parts.melody(BellChannel, tune - 4, carols::GodRestYeFirst, Bar, Bells, 60, 12);
        parts.echo(BellChannel, BellEchoChannel, tune - 4, second, 6, 0.5);
        crash(second, 52);
        parts.melody(LeadChannel, second, carols::GodRestYeSecond, Bar, Lead, 56);
        parts.melody(LeadChannel, tidings, carols::GodRestYeTidings, Bar, Lead, 60);
        parts.melody(BellChannel, tidings, carols::GodRestYeTidings, Bar, Bells, 50, 12);
        parts.echo(BellChannel, BellEchoChannel, tidings, brk, 6, 0.5);
        phrase(second, brk, FourFourTicks);
        parts.release(brk, LeadChannel);
        parts.release(brk, ArpChannel);

        // The break: the hook on the music box, in G, over the pad.
        parts.melody(BoxChannel, brk, joined(motifs::HookQuestion, motifs::HookAnswer), Bar, MusicBox, 40, 2);
        parts.echo(BoxChannel, BellEchoChannel, brk, end - Bar, 4, 0.45);
        parts.roll(SnareChannel, end - Bar, end, 60, Snare, 8, 3);
    }

    // Orders 19-23: "Good King Wenceslas", brighter: the hook by the whole
    // band, then the tune on the bells, on the lead over a countermelody,
    // and at last with harmony and everything.
    void goodKing(int start, int end)
    {
        int line1 = start + 4 * Bar;
        int line2 = line1 + 4 * Bar;
        int line3 = line2 + 4 * Bar;
        int line4 = line3 + 4 * Bar;
        const int inA = 4 - 12;   // the hook on the lead, an octave down in A

        crash(start, 48);
        parts.pad(Pads, start, end, Pad, CarriedPadVolume);
        parts.arpeggio(ArpChannel, start + 2 * Bar, end, "0124", 1, 57, Pluck, 26);
        parts.echo(ArpChannel, ArpEchoChannel, start, end, 3, 0.5);
        parts.bass(BassChannel, start, line1, "R-------R---O---", Bass, 48);
        parts.bass(BassChannel, line1, end - Bar, "R--R--O-F--F--Or", Bass, 60);
        parts.bass(BassChannel, end - Bar, end, "R---R---R-------", Bass, 62);
        // The question over the pads and the bass alone; the drums and the
        // arpeggio come in under the answer.
        kick(start + 2 * Bar, line1, KickHalf, 48);
        snare(start + 2 * Bar, line1 - Bar, SnareHalfTime, 44);
        hats(start + 2 * Bar, line1, HatEighths, 34);
        riseInto(line1, 42);
        parts.harmony(HarmonyChannel, start, motifs::HookQuestion, Bar, Lead, 22, {9, false}, -2, inA);
        parts.harmony(HarmonyChannel, start + 2 * Bar, motifs::HookAnswer, Bar, Lead, 32, {9, false}, -2, inA);
        parts.melody(LeadChannel, start, motifs::HookQuestion, Bar, Lead, 34, inA);
        parts.melody(LeadChannel, start + 2 * Bar, motifs::HookAnswer, Bar, Lead, 46, inA);
        phrase(start, line1, FourFourTicks);

        crash(line1, 48);
        groove(line1, line2, false, 54);
        parts.melody(BellChannel, line1, carols::GoodKingLine1, Bar, Bells, 60, 12);
        parts.echo(BellChannel, BellEchoChannel, line1, line2, 3, 0.5);

        crash(line2, 52);
        groove(line2, end - Bar, false, 58);
        parts.melody(BellChannel, line2, motifs::GoodKingCounter, Bar, Bells, 48);
        parts.echo(BellChannel, BellEchoChannel, line2, end, 3, 0.5);

        crash(line3, 58);
        parts.arpeggio(ArpChannel, line3, end, "0124", 1, 57, Pluck, 44);
        parts.harmony(HarmonyChannel, line3, joined(carols::GoodKingLine3, carols::GoodKingLine4), Bar, Lead, 48,
                      {9, false}, -2);
        parts.melody(BoxChannel, line3, joined(carols::GoodKingLine3, carols::GoodKingLine4), Bar, MusicBox, 54, 12);
        parts.melody(LeadChannel, line2, carols::GoodKingLine2, Bar, Lead, 52);
        parts.melody(LeadChannel, line3, carols::GoodKingLine3, Bar, Lead, 64);
        parts.melody(LeadChannel, line4, carols::GoodKingLine4, Bar, Lead, 64);
        phrase(line2, end, FourFourTicks);
        parts.echo(ArpChannel, ArpEchoChannel, line3, end, 3, 0.5);
        kick(end - Bar, end, "X---X---X-------", 60);
        snare(end - Bar, end, "----X---X-X-XXXX", 58);
        hats(end - Bar, end, "x-X-x-X-o-------", 44);
    }

    // Orders 24 to the end: the closing waltz that the song loops. The
    // hook, "We Wish You a Merry Christmas" on the music box, the hook's
    // answer, "O Tannenbaum" on a soft lead with the bells against it, a
    // chip interlude without the pads that turns a whole tone up, "We Wish
    // You" again in full with harmony and drums and "O Tannenbaum" on the
    // bells over plucked chords, both in G, and the hook by the whole band
    // back in F as a coda whose last bar leads into the first: the pads
    // never stop, they glide over the loop point.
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
        const Key home = {5, false}, up = {7, false};

        parts.pad(Pads, start, end, Pad, CarriedPadVolume, true);
        padRamp(chip, chip + 2 * WaltzBar, CarriedPadVolume, 0);
        padRamp(wishFull, wishFull + 2 * WaltzBar, 0, 20);
        parts.bass(BassChannel, start, end, "R---F---O---", Bass, 62);
        // The waltz's "pah-pah" over G4, clear of the tunes' low octave.
        parts.arpeggio(ArpChannel, start, end, "-12", 4, 67, Pluck, 34);
        parts.arpeggio(ArpEchoChannel, start, end, "-23", 4, 67, Pluck, 28);
        // The interlude drops back with the pads: the band's quietest bars.
        parts.bass(BassChannel, chip, wishFull, "R---F---O---", Bass, 44);
        parts.arpeggio(ArpChannel, chip, wishFull, "-12", 4, 67, Pluck, 24);
        parts.arpeggio(ArpEchoChannel, chip, wishFull, "-23", 4, 67, Pluck, 20);
        // The lead rings a beat into the closing, over its first chord
        // (a chord tone there whether Good King or the coda ended).
        silence(LeadChannel, start, start + 1);
        parts.release(start + 4, LeadChannel);
        parts.release(start, HarmonyChannel);
        parts.release(start, ArpChannel);
        crash(start, 50);
        kick(start, chip, KickWaltz, 54);
        shaker(start, chip, ShakerWaltz, 46);
        hats(start, chip, HatWaltz, 40);

        parts.melody(BoxChannel, hook, motifs::WaltzHookQuestion, WaltzBar, MusicBox, 58);
        const std::string wishTune = joined(carols::WeWishYouPickup, carols::WeWishYou);
        parts.melody(BoxChannel, wish - 4, wishTune, WaltzBar, MusicBox, 56, 12);
        parts.echo(BoxChannel, BellEchoChannel, hook, answer, 4, 0.5);

        parts.melody(BellChannel, answer, motifs::WaltzHookAnswer, WaltzBar, Bells, 60);

        const std::string treeTune = joined(carols::OTannenbaumPickup, carols::OTannenbaum);
        parts.melody(BellChannel, tree, motifs::TannenbaumCounter, WaltzBar, Bells, 40);
        parts.echo(BellChannel, BellEchoChannel, answer, chip, 4, 0.5);
        parts.melody(LeadChannel, tree - 4, treeTune, WaltzBar, Lead, 56);
        phrase(tree, chip, WaltzTicks);
        parts.release(chip, LeadChannel);

        // Stops a beat early: the harmony's pickup follows on the same channel.
        parts.chipChords(HarmonyChannel, chip, wishFull - 4, 64, Lead, 22);
        parts.arpeggio(BoxChannel, chip, wishFull - 4, "024242", 2, 72, MusicBox, 36);
        parts.release(wishFull - 4, BoxChannel);

        crash(wishFull, 52);
        kick(wishFull, treeBells, KickWaltz, 64);
        snare(wishFull, treeBells, "----x---X---", 60);
        padRamp(treeBells, treeBells + WaltzBar, 20, CarriedPadVolume);
        hats(wishFull, treeBells, HatWaltzEighths, 40);
        shaker(wishFull, treeBells, ShakerWaltz, 52);
        parts.harmony(HarmonyChannel, wishFull - 4, wishTune, WaltzBar, Lead, 40, up, -2, WholeTone);
        parts.melody(BellChannel, wishFull - 4, wishTune, WaltzBar, Bells, 56, 12 + WholeTone);
        parts.echo(BellChannel, BellEchoChannel, wishFull - 4, treeBells, 4, 0.45);
        parts.melody(LeadChannel, wishFull - 4, wishTune, WaltzBar, Lead, 64, WholeTone);
        phrase(wishFull, treeBells, WaltzTicks);
        parts.release(treeBells, LeadChannel);
        parts.release(treeBells, HarmonyChannel);

        parts.melody(BellChannel, treeBells - 4, treeTune, WaltzBar, Bells, 62, 12 + WholeTone);
        parts.echo(BellChannel, BellEchoChannel, treeBells - 4, coda, 4, 0.5);
        parts.melody(BoxChannel, treeBells, motifs::TannenbaumCounter, WaltzBar, MusicBox, 38, 12 + WholeTone);
        parts.arpeggio(ArpChannel, treeBells, coda, "012", 4, 60, Pluck, 40);
        kick(treeBells, coda, KickWaltz, 58);
        hats(treeBells, coda, HatWaltz, 38);
        shaker(treeBells, coda, ShakerWaltz, 50);

        const int hookOnLead = -12;
        const std::string codaTune = joined(motifs::WaltzHookQuestion, motifs::WaltzHookAnswer);
        crash(coda, 50);
        kick(coda, end, KickWaltz, 64);
        snare(coda, end, "----x---X---", 60);
        // Up for the band's hook, and back before the loop point.
        padRamp(coda, coda + WaltzBar, CarriedPadVolume, 24);
        padRamp(coda + 4 * WaltzBar, coda + 5 * WaltzBar, 24, CarriedPadVolume);
        hats(coda, end, HatWaltzEighths, 40);
        shaker(coda, end, ShakerWaltz, 52);
        parts.harmony(HarmonyChannel, coda, codaTune, WaltzBar, Lead, 40, home, -2, hookOnLead);
        parts.melody(BoxChannel, coda, codaTune, WaltzBar, MusicBox, 56);
        parts.echo(BoxChannel, BellEchoChannel, coda, end, 4, 0.45);
        parts.melody(LeadChannel, coda, codaTune, WaltzBar, Lead, 64, hookOnLead);
        phrase(coda, end, WaltzTicks);
        // The last bar winds down to the kick alone, into the hook's quiet return.
        silence(SnareChannel, end - WaltzBar, end);
        silence(HatChannel, end - WaltzBar, end);
        silence(ShakerChannel, end - WaltzBar, end);
    }

    Score score;
    Arranger parts;
};

}   // namespace

ArrangedSong arrangeSong()
{
    return SongWriter().write();
}
