// Shared internals of the winmm stand-in: the wave devices, which are the
// host's ALSA PCM devices.
#ifndef VOLE_WINMM_H
#define VOLE_WINMM_H

#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <vector>

namespace wave {

enum direction { output = 0, input = 1 };

struct device {
    std::string alsa_name;   // the PCM's name in ALSA's device list
    std::string label;       // szPname: the first line of its description
    DWORD formats = 0;       // the rows of WAVE_FORMAT_* that it takes
    WORD channels = 0;       // 1 or 2
    unsigned rate_min = 0, rate_max = 0;
    bool u8 = false, s16 = false;
};

// The devices of a direction, found once per process.
const std::vector<device> &devices(direction d);

// MMSYSERR_NOERROR when the device can take the format by its
// capabilities; WAVERR_BADFORMAT otherwise.
MMRESULT check_format(const device &d, const WAVEFORMATEX *format);

// The text of a result code into the caller's buffer.
MMRESULT error_text(MMRESULT error, LPSTR text, UINT size);

// The driver messages that a device answers: its interface name.
MMRESULT device_message(const device &d, UINT message, DWORD_PTR param1, DWORD_PTR param2);

} // namespace wave

#endif
