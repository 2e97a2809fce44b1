#pragma once
// The PCX splash loader: reads a PCX file's header, recognises one of three picture kinds,
// switches the adapter into the matching mode, loads the picture's palette and hands the
// image data to the matching decoder. It neither waits for a key nor returns to text mode.
//
// Kinds, tested in this order (bits per pixel, Xmax, Ymax; Xmin and Ymin are not read):
//   8, 319, 199  mode 13h, the 768-byte palette at the end of the file, data between
//   1, 639, 479  mode 12h, the 16 header colours into DAC registers 0-15, data to the end
//   1, 639, 349  mode 10h, the 16 header colours into the EGA palette registers
//
// A file too short for its kind is still shown: the image data is what lies between the header
// and the palette (possibly nothing); a 256-colour file shorter than its palette gives as much
// of the palette as it holds, from its start, the rest 0. Of the image data no more is read than
// a picture of the kind can need, twice its decoded size (every byte a run of one): 128,000
// bytes for 320x200, 307,200 for 640x480 and 224,000 for 640x350; decoded output that falls
// past video memory is dropped. Only regular files open (pcx_result::kNotOpened otherwise), so
// however large or strange the file, loading takes bounded time and memory.

#include <filesystem>

#include "console/file_services.h"
#include "native/video_adapter.h"

namespace tavorin {

namespace pcx_result {
inline constexpr int kShown = 0;
inline constexpr int kNotOpened = 1;
inline constexpr int kNotPcx = 2;       // the first byte is not 10
inline constexpr int kUnknownKind = 3;  // none of the three kinds
}  // namespace pcx_result

// Shows the PCX picture in `file` (relative to the current directory unless absolute); the
// result is one of pcx_result. The display is changed only for result 0.
int FASTPCX(VideoAdapter& video, const std::filesystem::path& file);

// The same on a file already open.
int load_pcx(VideoAdapter& video, ReadableFile& file);

}  // namespace tavorin
