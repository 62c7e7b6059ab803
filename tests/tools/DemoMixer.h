#pragma once

#include <mikmod.h>

#include <cstdint>
#include <vector>

// MikMod set up the way the demo plays its music: the software mixer at
// 44100 Hz, 16-bit stereo, library volume 96, player volume 60, wrap on so
// the song restarts at its restart position. Interpolation is off in the
// demo; a test may turn it on to get a reference render.
class DemoMixer {
public:
    static const int Rate = 44100;

    explicit DemoMixer(bool interpolate = false)
    {
        registerOnce();
        md_mode = DMODE_STEREO | DMODE_16BITS | DMODE_SOFT_MUSIC | (interpolate ? DMODE_INTERP : 0);
        md_mixfreq = Rate;
        md_volume = 96;
        md_musicvolume = 128;
        md_pansep = 128;
        md_reverb = 0;
        ready = MikMod_Init("") == 0;
    }

    ~DemoMixer()
    {
        if (module) {
            Player_Stop();
            Player_Free(module);
        }
        if (ready)
            MikMod_Exit();
    }

    DemoMixer(const DemoMixer&) = delete;
    DemoMixer& operator=(const DemoMixer&) = delete;

    bool ok() const { return ready; }

    // Loads and starts the module; false when the library rejects it.
    bool start(const std::vector<uint8_t>& bytes)
    {
        if (!ready)
            return false;
        module = Player_LoadMem(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 16, 0);
        if (!module)
            return false;
        module->wrap = 1;
        Player_Start(module);
        Player_SetVolume(60);
        return true;
    }

    int songPosition() const { return module ? module->sngpos : -1; }

    // Leaves only channels [first, last] audible: one stem of the mix.
    // One channel at a time: libmikmod 3.3.11 ignores some inclusive ranges.
    void soloChannels(int first, int last)
    {
        for (int channel = 0; module && channel < module->numchn; ++channel)
            if (channel < first || channel > last)
                Player_Mute(channel);
    }

    // Mixes the next frames into `stereo` (interleaved left, right).
    void mix(std::vector<int16_t>& stereo)
    {
        VC_WriteBytes(reinterpret_cast<SBYTE*>(stereo.data()), ULONG(stereo.size() * sizeof(int16_t)));
    }

private:
    // The library keeps its loaders and drivers in lists: registering one
    // twice links it to itself.
    static void registerOnce()
    {
        static bool registered = false;
        if (registered)
            return;
        MikMod_RegisterAllLoaders();
        MikMod_RegisterDriver(&drv_nos);
        registered = true;
    }

    bool ready = false;
    MODULE* module = nullptr;
};
