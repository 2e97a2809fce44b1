#pragma once
// The graphics routines of the splash picture, on the adapter stand-in: mode switches, palette
// loading, and decoders that draw run-length encoded picture data straight into video memory.
//
// Run-length rule shared by the show routines: a byte of 0xC0 or more is a run of its low six
// bits' count (0-63) of the byte that follows; any other byte stands for itself. `count` bytes
// of `data` are decoded (never more than `data` holds). When a run marker is the last counted
// byte, the byte after it is still taken as the run's value if `data` has it; otherwise that
// run is dropped.

#include <cstddef>
#include <cstdint>
#include <span>

#include "native/video_adapter.h"

namespace tavorin {

// Enter mode 13h, 12h or 10h unless the adapter reports it is already in it, so that a second
// call leaves the picture and colours alone.
void VGA13MODE(VideoAdapter& video);
void VGA12INIT(VideoAdapter& video);
void EGA10INIT(VideoAdapter& video);
// Always sets text mode 3: a blank text screen with the standard colours.
void TXTMODE(VideoAdapter& video);

// Loads `n` colours of 3 bytes (red, green, blue, 0-255) into DAC registers 0 to n-1. Each byte
// of the table is divided by 4 in place. Only the colours the table holds whole are loaded,
// and at most 256.
void SETVGAPAL(VideoAdapter& video, std::span<std::uint8_t> table, int n);
// Loads 16 colours of 3 bytes into EGA palette registers 0-15, each byte reduced to a level by
// its top two bits. Colours the table does not hold whole are left as they are.
void SETEGAPAL(VideoAdapter& video, std::span<const std::uint8_t> table);

// Mode 13h: output bytes go to offsets 0, 1, 2... of the segment; what falls past it is
// dropped. Shows the result on the monitor.
void VGA13SHOW(VideoAdapter& video, std::span<const std::uint8_t> data, std::size_t count);
// Planar 640-pixel modes: output collects in a 320-byte line (four 80-byte planes); each full
// line is copied into planes 0-3 at line * 80 through the map mask, which is left selecting
// plane 3. A run that passes the line's end goes on in the next line; a line left incomplete is
// not drawn, nor is the line a run ends when its marker was the last counted byte. Lines past
// the segment are dropped. Shows the result on the monitor.
void VGA12SHOW(VideoAdapter& video, std::span<const std::uint8_t> data, std::size_t count);
void EGA10SHOW(VideoAdapter& video, std::span<const std::uint8_t> data, std::size_t count);

}  // namespace tavorin
