// The wave devices: ALSA's PCM device list, each device's formats as ALSA
// reports them, result texts and the interface-name messages.
//
// A device of the list is a wave device when ALSA can open it in that
// direction: every named PCM (no arguments) but "null", which discards
// what it gets, and each card's "sysdefault".  A host without such a
// device has no wave devices.
#include "winmm.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <mutex>

#include <alsa/asoundlib.h>

namespace wave {

namespace {

// The rows of dwFormats: rate, bits, channels; the flag of row n is 1 << n.
const struct {
    unsigned rate, bits, channels;
} format_rows[20] = {
    {11025, 8, 1}, {11025, 8, 2}, {11025, 16, 1}, {11025, 16, 2}, {22050, 8, 1}, {22050, 8, 2}, {22050, 16, 1},
    {22050, 16, 2}, {44100, 8, 1}, {44100, 8, 2}, {44100, 16, 1}, {44100, 16, 2}, {48000, 8, 1}, {48000, 8, 2},
    {48000, 16, 1}, {48000, 16, 2}, {96000, 8, 1}, {96000, 8, 2}, {96000, 16, 1}, {96000, 16, 2},
};

// The rates that the layer takes at all: those of the platform's audio
// path.
const unsigned lowest_rate = 1000, highest_rate = 192000;

// Replaces ALSA's default error handler, which prints to stderr. While the list is built, a PCM
// that fails to open is an ordinary outcome and not worth a message.
void silent(const char *, int, const char *, int, const char *, ...) {}

// Makes the device name that get_caps later copies into szPname. The result has at most
// MAXPNAMELEN - 1 bytes, which leaves room for the terminator. The text goes through UTF-16
// because each of the two conversion calls has UTF-16 on one side.
std::string ansi_label(const char *utf8)
{
    // An ALSA description can have several lines, and the first becomes the name. Without a
    // newline strcspn gives the full length, so the whole text is kept.
    std::string first(utf8, strcspn(utf8, "\n"));
    WCHAR wide[256];
    int n = MultiByteToWideChar(CP_UTF8, 0, first.c_str(), -1, wide, 256);
    // The conversion gives 0 when the text and its terminator need more than 256 units. The UTF-8
    // bytes then serve as the name, cut to the same length.
    if (n <= 0)
        return first.substr(0, MAXPNAMELEN - 1);
    char narrow[256];
    n = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof(narrow), nullptr, nullptr);
    std::string out = n > 0 ? std::string(narrow) : first;
    return out.substr(0, MAXPNAMELEN - 1);
}

// Opens the PCM in the direction without waiting for it and reads what it
// takes; false when it does not open.
bool probe(const std::string &name, direction d, device *dev)
{
    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, name.c_str(), d == output ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE,
                     SND_PCM_NONBLOCK) < 0)
        return false;
    snd_pcm_hw_params_t *any, *trial;
    snd_pcm_hw_params_alloca(&any);
    snd_pcm_hw_params_alloca(&trial);
    // Only the access mode is narrowed here, so `any` still holds every rate, channel count and
    // format that the device offers with it. Interleaved access is required because the streams
    // use snd_pcm_readi and snd_pcm_writei.
    bool ok = snd_pcm_hw_params_any(pcm, any) >= 0 &&
              snd_pcm_hw_params_set_access(pcm, any, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0;
    if (ok) {
        int dir = 0;
        unsigned channels = 0;
        snd_pcm_hw_params_get_rate_min(any, &dev->rate_min, &dir);
        snd_pcm_hw_params_get_rate_max(any, &dev->rate_max, &dir);
        snd_pcm_hw_params_get_channels_max(any, &channels);
        // Capped at stereo, the widest layout in format_rows. A plugin may report a very large
        // maximum, which would not fit the WORD.
        dev->channels = channels >= 2 ? 2 : static_cast<WORD>(channels);
        dev->u8 = snd_pcm_hw_params_test_format(pcm, any, SND_PCM_FORMAT_U8) == 0;
        dev->s16 = snd_pcm_hw_params_test_format(pcm, any, SND_PCM_FORMAT_S16_LE) == 0;
        // Tests the exact combinations, since a device may take a rate in one format and not in
        // another. Row 10 is 44100 Hz, 16 bits, mono, so a device that takes it gets 1 << 10, or
        // 0x400.
        for (int row = 0; row < 20; row++) {
            // The set calls narrow `trial` for good, so each row needs a fresh copy. Otherwise an
            // 8-bit row would leave nothing for the 16-bit row after it.
            snd_pcm_hw_params_copy(trial, any);
            if (snd_pcm_hw_params_set_format(pcm, trial, format_rows[row].bits == 8 ? SND_PCM_FORMAT_U8
                                                                                   : SND_PCM_FORMAT_S16_LE) >= 0 &&
                snd_pcm_hw_params_set_channels(pcm, trial, format_rows[row].channels) >= 0 &&
                snd_pcm_hw_params_test_rate(pcm, trial, format_rows[row].rate, 0) == 0)
                dev->formats |= 1u << row;
        }
    }
    snd_pcm_close(pcm);
    // A PCM that opens but offers no channels, or neither sample format, counts as no device, as
    // check_format would refuse every format for it.
    return ok && dev->channels > 0 && (dev->u8 || dev->s16);
}

// "default" has no colon and is listed. A name with arguments passes only if the part before the
// colon is exactly "sysdefault", so the "hw:" and "plughw:" names of a card are left out.
bool listed(const std::string &name)
{
    if (name == "null")
        return false;
    size_t colon = name.find(':');
    return colon == std::string::npos || name.compare(0, colon, "sysdefault") == 0;
}

// Indexed by direction; a PCM that works both ways has an entry in each list, possibly at
// different positions.
struct device_lists {
    std::vector<device> of[2];
};

// The first call builds the lists, and callers that arrive meanwhile wait in call_once. Nothing
// changes them afterwards, so device numbers, which are positions in these vectors, keep their
// meaning and the vectors can be read without a lock.
const device_lists &all_devices()
{
    static device_lists lists;
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(silent);
        void **hints = nullptr;
        // The lists stay empty and the call still counts as done, so later calls do not try again.
        if (snd_device_name_hint(-1, "pcm", &hints) < 0)
            return;
        for (void **h = hints; *h; h++) {
            char *name = snd_device_name_get_hint(*h, "NAME");
            char *desc = snd_device_name_get_hint(*h, "DESC");
            char *ioid = snd_device_name_get_hint(*h, "IOID");
            if (name && listed(name))
                for (direction d : {output, input}) {
                    // A hint without IOID stands for a PCM that works in both directions, so it is
                    // probed for each.
                    if (ioid && strcmp(ioid, d == output ? "Output" : "Input") != 0)
                        continue;
                    device dev;
                    dev.alsa_name = name;
                    dev.label = ansi_label(desc ? desc : name);
                    if (probe(name, d, &dev))
                        lists.of[d].push_back(dev);
                }
            // snd_device_name_get_hint returns allocated strings that the caller must free, or
            // null for a missing hint, which free accepts.
            free(name);
            free(desc);
            free(ioid);
        }
        snd_device_name_free_hint(hints);
    });
    return lists;
}

// The error number is the index, so the order must follow the MMSYSERR codes without gaps up to
// MMSYSERR_LASTERROR.
const char *const texts[] = {
    "The operation was carried out.",
    "An unspecified error occurred.",
    "The device number is out of range.",
    "The driver is not enabled.",
    "The device is already in use.",
    "The device handle is not valid.",
    "No driver is installed for the device.",
    "There is not enough memory.",
    "The device does not support this function.",
    "The error number is not known.",
    "A flag is not valid.",
    "A parameter is not valid.",
    "The handle is in use by another thread.",
    "The alias is not known.",
    "The registry database is damaged.",
    "The registry key was not found.",
    "The registry could not be read.",
    "The registry could not be written.",
    "The registry key could not be deleted.",
    "The registry value was not found.",
    "The driver does not call its callback.",
    "More data is to be returned.",
};
// Indexed by the distance from WAVERR_BASE, in the order of the WAVERR codes.
const char *const wave_texts[] = {
    "The device cannot take this wave format.",
    "The device is still playing or recording buffers.",
    "The header is not prepared.",
    "The device is synchronous and cannot be opened without WAVE_ALLOWSYNC.",
};

} // namespace

const std::vector<device> &devices(direction d) { return all_devices().of[d]; }

// Accepts only formats whose fields agree with each other; `f` must not be null, which open_stream
// checks first.
MMRESULT check_format(const device &d, const WAVEFORMATEX *f)
{
    if (f->wFormatTag != WAVE_FORMAT_PCM || f->nChannels < 1 || f->nChannels > d.channels)
        return WAVERR_BADFORMAT;
    if (!((f->wBitsPerSample == 8 && d.u8) || (f->wBitsPerSample == 16 && d.s16)))
        return WAVERR_BADFORMAT;
    if (f->nSamplesPerSec < lowest_rate || f->nSamplesPerSec > highest_rate || f->nSamplesPerSec < d.rate_min ||
        f->nSamplesPerSec > d.rate_max)
        return WAVERR_BADFORMAT;
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame, and at 44100 Hz the format must then
    // state 176400 bytes per second.
    DWORD align = f->nChannels * f->wBitsPerSample / 8;
    if (f->nBlockAlign != align || f->nAvgBytesPerSec != f->nSamplesPerSec * align)
        return WAVERR_BADFORMAT;
    return MMSYSERR_NOERROR;
}

MMRESULT error_text(MMRESULT error, LPSTR text, UINT size)
{
    const char *t = nullptr;
    if (error <= MMSYSERR_LASTERROR)
        t = texts[error];
    else if (error >= WAVERR_BASE && error <= WAVERR_LASTERROR)
        t = wave_texts[error - WAVERR_BASE];
    // An unknown number is reported ahead of a bad buffer.
    if (!t)
        return MMSYSERR_BADERRNUM;
    if (!text || !size)
        return MMSYSERR_INVALPARAM;
    // A text longer than the buffer is cut, still terminated, and counts as success.
    snprintf(text, size, "%s", t);
    return MMSYSERR_NOERROR;
}

// The interface name is the ALSA device's name, as wide text.
MMRESULT device_message(const device &d, UINT message, DWORD_PTR param1, DWORD_PTR param2)
{
    std::u16string name(d.alsa_name.begin(), d.alsa_name.end());
    // The size is in bytes and includes the terminator: "default" takes (7 + 1) * 2 = 16.
    DWORD bytes = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    switch (message) {
    case DRV_QUERYDEVICEINTERFACESIZE:
        if (!param1)
            return MMSYSERR_INVALPARAM;
        *reinterpret_cast<ULONG *>(param1) = bytes;
        return MMSYSERR_NOERROR;
    case DRV_QUERYDEVICEINTERFACE:
        // For this message param2 is the size of the caller's buffer in bytes; a short one gets
        // nothing rather than a cut name.
        if (!param1 || param2 < bytes)
            return MMSYSERR_INVALPARAM;
        memcpy(reinterpret_cast<void *>(param1), name.c_str(), bytes);
        return MMSYSERR_NOERROR;
    default:
        return MMSYSERR_NOTSUPPORTED;
    }
}

} // namespace wave
