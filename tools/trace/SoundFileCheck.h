#pragma once

#include "platform/Library.h"

#include <string>
#include <vector>

namespace beltsim {

// Opens every sound file the library names with the decoder and reads its
// header: a file that is missing, is no audio or holds no samples gives one
// message naming the sound. Files already checked unchanged (same size and
// time) are not opened again, which keeps repeated loads fast.
std::vector<std::string> checkSoundFiles(const Library& library);

}  // namespace beltsim
