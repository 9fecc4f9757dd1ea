#pragma once
#include <string>

#include "ModuleFFmpeg.h"

// The FFmpeg module's creation function, loaded with dlopen on the first
// call and kept for the process (a library is not unloaded while streams may
// use it); nullptr when the module cannot be loaded, with why in `raison`.
// Looked for at $AMP_MODULE_FFMPEG when set (a path; the tests name a
// missing one to check the program without it), else beside the program,
// else in the build's own folder of modules. Any thread.
TCreerFluxModule ModuleFFmpeg(std::string& raison);
