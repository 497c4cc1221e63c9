// A display's refresh in thousandths of a hertz, as the pace takes it, from what each window
// system tells: a video mode's timing (X11's RandR), a whole number of hertz (Windows). 0 where
// nothing usable is told: the pace then takes 60 Hz.
#pragma once
#include <cstdint>

// A mode of `dotClock` pixels a second over hTotal x vTotal, interlaced (two fields a frame)
// or scanned double (each line twice) as its flags say.
std::uint64_t modeRefreshMillihertz(std::uint64_t dotClock, std::uint32_t hTotal,
                                    std::uint32_t vTotal, bool interlaced, bool doubleScan);

// A refresh told in whole hertz, where one below a multiple of 30 stands for the NTSC rate
// just under it (59 for 59.94 Hz, 119 for 119.88 Hz, 23 for 23.976 Hz); 0 and 1 are the
// hardware's default, which says nothing.
std::uint64_t wholeHertzRefreshMillihertz(std::uint32_t hertz);
