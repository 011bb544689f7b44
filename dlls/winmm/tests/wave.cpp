/* Tests of the wave audio functions of winmm: every output and input
   device, its capabilities and interface name, every format it announces,
   opened plainly and with WAVE_FORMAT_DIRECT, and the refusal of an
   impossible 2 MHz format.  In interactive mode every format that opens
   plays a one-second 440 Hz tone or records one second. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>
#include <mmsystem.h>

#include "test.h"

// Runs the winmm wave calls against the devices found, outputs first and then inputs, and reports
// through ok and trace. The two device loops read a device's capabilities and use them to pick
// rows of this table, whose columns are capability bit, sample rate, bits per sample and channels.
// The row index is passed down to a format check, which builds a WAVEFORMATEX from the row, opens
// the device, prepares one second of buffer and undoes everything in reverse. Sound is played or
// recorded only in interactive mode. Completion arrives through an auto-reset event, so the order
// of the waits matters.
static const unsigned int wave_formats[20][4] = {
    {WAVE_FORMAT_1M08, 11025, 8, 1},  {WAVE_FORMAT_1S08, 11025, 8, 2},  {WAVE_FORMAT_1M16, 11025, 16, 1},
    {WAVE_FORMAT_1S16, 11025, 16, 2}, {WAVE_FORMAT_2M08, 22050, 8, 1},  {WAVE_FORMAT_2S08, 22050, 8, 2},
    {WAVE_FORMAT_2M16, 22050, 16, 1}, {WAVE_FORMAT_2S16, 22050, 16, 2}, {WAVE_FORMAT_4M08, 44100, 8, 1},
    {WAVE_FORMAT_4S08, 44100, 8, 2},  {WAVE_FORMAT_4M16, 44100, 16, 1}, {WAVE_FORMAT_4S16, 44100, 16, 2},
    {WAVE_FORMAT_48M08, 48000, 8, 1}, {WAVE_FORMAT_48S08, 48000, 8, 2}, {WAVE_FORMAT_48M16, 48000, 16, 1},
    {WAVE_FORMAT_48S16, 48000, 16, 2}, {WAVE_FORMAT_96M08, 96000, 8, 1}, {WAVE_FORMAT_96S08, 96000, 8, 2},
    {WAVE_FORMAT_96M16, 96000, 16, 1}, {WAVE_FORMAT_96S16, 96000, 16, 2},
};

/* How long the test waits for the device's signals of an open and of a
   one-second tone played before it gives up on the device. */
#define PLAY_TIMEOUT 5000

// Fills a malloc'ed block with a sine tone in the layout of wfx and stores its length in bytes in
// *size. The caller owns the block and frees it. One second at 44100 Hz, 16 bits, stereo gives
// 44100 samples of 4 bytes, 176400 bytes.
static char *make_tone_buffer(WAVEFORMATEX *wfx, double duration, DWORD *size)
{
    int i;
    int nb_samples;
    char *buf;
    char *b;

    // A sample here means one moment in time for all channels together, which is why the byte size
    // uses nBlockAlign. A fraction of a sample is cut off.
    nb_samples = (int)(duration * wfx->nSamplesPerSec);
    *size = nb_samples * wfx->nBlockAlign;
    // b walks through the block while buf keeps its start for the return.
    b = buf = (char *)malloc(*size);
    for (i = 0; i < nb_samples; i++) {
        /* 2764.601535159018 is 2 pi times 440 */
        double y = sin(i * 2764.601535159018 / wfx->nSamplesPerSec);
        // 8-bit PCM is unsigned with silence in the middle: y = -1 gives 0, y = 0 gives 127 and y
        // = 1 gives 255.
        if (wfx->wBitsPerSample == 8) {
            unsigned char sample = (unsigned char)((double)127.5 * (y + 1.0));
            *b++ = sample;
            // Stereo samples are interleaved, left then right, so writing the value twice puts the
            // same tone on both sides.
            if (wfx->nChannels == 2)
                *b++ = sample;
        } else {
            // 16-bit PCM is signed. The scale and offset reach both ends of the range without
            // overflow: y = 1 gives 32767 and y = -1 gives -32768. The two bytes are then stored
            // low byte first, as PCM wave data requires.
            signed short sample = (signed short)((double)32767.5 * y - 0.5);
            *b++ = sample & 0xff;
            *b++ = sample >> 8;
            if (wfx->nChannels == 2) {
                *b++ = sample & 0xff;
                *b++ = sample >> 8;
            }
        }
    }
    return buf;
}

// The text lives in a static buffer that the next call overwrites, so use it at once and only once
// in an argument list. The other two text helpers have buffers of their own and can appear in the
// same message.
static const char *output_error_text(MMRESULT error)
{
    static char msg[1024];
    MMRESULT rc;

    rc = waveOutGetErrorTextA(error, msg, sizeof(msg));
    // An error number without a text still yields a readable message, so callers can print the
    // result without a check.
    if (rc != MMSYSERR_NOERROR)
        sprintf(msg, "waveOutGetErrorText(%x) failed with error %x", error, rc);
    return msg;
}

// Input counterpart of output_error_text, with a separate static buffer under the same rule: the
// result lasts until the next call.
static const char *input_error_text(MMRESULT error)
{
    static char msg[1024];
    MMRESULT rc;

    rc = waveInGetErrorTextA(error, msg, sizeof(msg));
    if (rc != MMSYSERR_NOERROR)
        sprintf(msg, "waveInGetErrorText(%x) failed with error %x", error, rc);
    return msg;
}

// Spells out the open flags for a message, joined with "|": CALLBACK_EVENT with WAVE_FORMAT_DIRECT
// becomes "CALLBACK_EVENT|WAVE_FORMAT_DIRECT". The result is a static buffer, good until the next
// call.
static const char *open_flags_text(DWORD flags)
{
    static char msg[1024];
    int first = TRUE;

    // The buffer is static and the names are appended, so the text of the previous call has to be
    // cut off first.
    msg[0] = 0;
    // The callback kinds are values of one masked field and not single bits. CALLBACK_EVENT
    // contains the bit of CALLBACK_WINDOW, so a plain bit test would report both.
    if ((flags & CALLBACK_TYPEMASK) == CALLBACK_EVENT) {
        strcat(msg, "CALLBACK_EVENT");
        first = FALSE;
    }
    if ((flags & CALLBACK_TYPEMASK) == CALLBACK_FUNCTION) {
        strcat(msg, "CALLBACK_FUNCTION");
        first = FALSE;
    }
    // CALLBACK_NULL is zero and can only be recognized by comparing the whole field.
    if ((flags & CALLBACK_TYPEMASK) == CALLBACK_NULL) {
        strcat(msg, "CALLBACK_NULL");
        first = FALSE;
    }
    if ((flags & CALLBACK_TYPEMASK) == CALLBACK_THREAD) {
        strcat(msg, "CALLBACK_THREAD");
        first = FALSE;
    }
    if ((flags & CALLBACK_TYPEMASK) == CALLBACK_WINDOW) {
        strcat(msg, "CALLBACK_WINDOW");
        first = FALSE;
    }
    // From here on the flags are independent bits, so several can be added; first tells whether a
    // separator is needed.
    if ((flags & WAVE_ALLOWSYNC) == WAVE_ALLOWSYNC) {
        if (!first)
            strcat(msg, "|");
        strcat(msg, "WAVE_ALLOWSYNC");
        first = FALSE;
    }
    if ((flags & WAVE_FORMAT_DIRECT) == WAVE_FORMAT_DIRECT) {
        if (!first)
            strcat(msg, "|");
        strcat(msg, "WAVE_FORMAT_DIRECT");
        first = FALSE;
    }
    if ((flags & WAVE_FORMAT_QUERY) == WAVE_FORMAT_QUERY) {
        if (!first)
            strcat(msg, "|");
        strcat(msg, "WAVE_FORMAT_QUERY");
        first = FALSE;
    }
    if ((flags & WAVE_MAPPED) == WAVE_MAPPED) {
        if (!first)
            strcat(msg, "|");
        strcat(msg, "WAVE_MAPPED");
        first = FALSE;
    }
    return msg;
}

/* An open accepted by the platform: done, a device that went away, or,
   with WAVE_FORMAT_DIRECT, a format or flag that the driver cannot take
   without conversion. */
static int open_accepted(MMRESULT rc, int format, DWORD flags, DWORD formats)
{
    // A device can disappear between the count and the open. Accepting the code does not mean
    // there is a handle: callers test for MMSYSERR_NOERROR again before going on.
    if (rc == MMSYSERR_NOERROR || rc == MMSYSERR_BADDEVICEID)
        return 1;
    // WAVERR_BADFORMAT on a plain open falls through to 0 and fails the check, while the same code
    // for an announced format with WAVE_FORMAT_DIRECT gives 1.
    if (flags & WAVE_FORMAT_DIRECT)
        return (rc == WAVERR_BADFORMAT && (formats & wave_formats[format][0])) || rc == MMSYSERR_INVALFLAG;
    return 0;
}

// Builds a PCM description from a table row; format must be an index from 0 to 19.
static void set_format(WAVEFORMATEX *wfx, int format)
{
    wfx->wFormatTag = WAVE_FORMAT_PCM;
    wfx->nChannels = wave_formats[format][3];
    wfx->wBitsPerSample = wave_formats[format][2];
    wfx->nSamplesPerSec = wave_formats[format][1];
    // Bytes for one sample of all channels: 2 channels of 16 bits give 2 * 16 / 8 = 4. It needs
    // the channel and bit fields set above.
    wfx->nBlockAlign = wfx->nChannels * wfx->wBitsPerSample / 8;
    // Depends on the block size just computed: 44100 * 4 = 176400 bytes a second.
    // check_input_format uses this value as its buffer size.
    wfx->nAvgBytesPerSec = wfx->nSamplesPerSec * wfx->nBlockAlign;
    wfx->cbSize = 0;
}

/* A 16-bit stereo PCM format at the rate. */
static void set_stereo_format(WAVEFORMATEX *format, DWORD rate)
{
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->nChannels = 2;
    format->wBitsPerSample = 16;
    format->nSamplesPerSec = rate;
    // With the fixed 2 channels and 16 bits this is 4, so 2000000 Hz makes 8000000 bytes a second.
    // The description stays consistent, and only the rate is out of the ordinary.
    format->nBlockAlign = format->nChannels * format->wBitsPerSample / 8;
    format->nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
    format->cbSize = 0;
}

// Takes one format through the whole life of an output handle: open, prepare, unprepare, close.
// Without interactive mode nothing is written to the device, yet the other calls are still
// checked. pcaps supplies the announced formats that open_accepted needs.
static void check_output_format(int device, int format, DWORD flags, LPWAVEOUTCAPSA pcaps)
{
    HWAVEOUT wout;
    HANDLE hevent;
    WAVEFORMATEX wfx;
    WAVEHDR frag;
    MMRESULT rc;
    DWORD volume;

    // Auto-reset and initially unsignaled: a successful wait uses up the signal, so the signal of
    // the open and that of the finished buffer can be told apart by order.
    hevent = CreateEventA(NULL, FALSE, FALSE, NULL);
    ok(hevent != NULL, "CreateEvent: error=%ld\n", GetLastError());
    if (hevent == NULL)
        return;

    set_format(&wfx, format);
    // With CALLBACK_EVENT the callback argument carries the event handle itself. The event must
    // therefore stay open until the device is closed.
    rc = waveOutOpen(&wout, device, &wfx, (DWORD_PTR)hevent, 0, CALLBACK_EVENT | flags);
    ok(open_accepted(rc, format, flags, pcaps->dwFormats),
       "waveOutOpen: device=%d format=%ldx%2dx%d flags=%lx(%s) rc=%d(%s)\n", device, wfx.nSamplesPerSec,
       wfx.wBitsPerSample, wfx.nChannels, CALLBACK_EVENT | flags, open_flags_text(CALLBACK_EVENT | flags), rc,
       output_error_text(rc));
    // A refused open leaves no handle in wout, even when the refusal was acceptable, so only the
    // event needs releasing.
    if (rc != MMSYSERR_NOERROR) {
        CloseHandle(hevent);
        return;
    }

    // The open must leave the description as requested; the tone below is generated from these
    // same fields.
    ok(wfx.nChannels == wave_formats[format][3] && wfx.wBitsPerSample == wave_formats[format][2] &&
           wfx.nSamplesPerSec == wave_formats[format][1],
       "got the wrong format: %ldx%2dx%d instead of %dx%2dx%d\n", wfx.nSamplesPerSec, wfx.wBitsPerSample,
       wfx.nChannels, wave_formats[format][1], wave_formats[format][2], wave_formats[format][3]);

    // The header must not carry stray flags into waveOutPrepareHeader, and the loop count and
    // links stay empty.
    memset(&frag, 0, sizeof(frag));
    frag.lpData = make_tone_buffer(&wfx, 1.0, &frag.dwBufferLength);

    // Kept so that the player's volume can be put back after the tone.
    rc = waveOutGetVolume(wout, &volume);
    ok(rc == MMSYSERR_NOERROR, "waveOutGetVolume: device=%d rc=%d\n", device, rc);

    // A buffer has to be prepared before it is written. The result also decides whether the
    // interactive part runs.
    rc = waveOutPrepareHeader(wout, &frag, sizeof(frag));
    ok(rc == MMSYSERR_NOERROR, "waveOutPrepareHeader: device=%d rc=%d\n", device, rc);

    if (interactive && rc == MMSYSERR_NOERROR) {
        trace("Playing 440Hz LA at %ldx%2dx%d %04lx\n", wfx.nSamplesPerSec, wfx.wBitsPerSample, wfx.nChannels,
              flags);
        // The low word is the left volume and the high word the right; 0x2000 of 0xFFFF is about
        // one eighth of full volume.
        rc = waveOutSetVolume(wout, 0x20002000);
        ok(rc == MMSYSERR_NOERROR, "waveOutSetVolume: device=%d rc=%d\n", device, rc);
        // Uses up the signal of the open. Without this wait the one after waveOutWrite could
        // return at once on that old signal, and the header would be unprepared while the tone
        // still plays.
        WaitForSingleObject(hevent, PLAY_TIMEOUT);

        // The call only queues the buffer and returns; the event is signaled when the device has
        // finished with it.
        rc = waveOutWrite(wout, &frag, sizeof(frag));
        ok(rc == MMSYSERR_NOERROR, "waveOutWrite: device=%d rc=%d\n", device, rc);
        /* Only a written buffer comes back, and one that does not come
           back in time is not waited for without end. */
        if (rc == MMSYSERR_NOERROR)
            WaitForSingleObject(hevent, PLAY_TIMEOUT);

        rc = waveOutSetVolume(wout, volume);
        ok(rc == MMSYSERR_NOERROR, "waveOutSetVolume: device=%d rc=%d\n", device, rc);
    }

    // Must come after the device is done with the buffer and before its memory is freed. A buffer
    // still queued is refused here, and the check then reports it.
    rc = waveOutUnprepareHeader(wout, &frag, sizeof(frag));
    ok(rc == MMSYSERR_NOERROR, "waveOutUnprepareHeader: device=%d rc=%d\n", device, rc);

    // Closing signals the event too, so the event handle is released after the device.
    waveOutClose(wout);
    free(frag.lpData);
    CloseHandle(hevent);
}

// Checks first that a device number out of range is refused, then goes through the devices one by
// one. A device that vanishes in the meantime is skipped, not counted as a failure.
static void test_output_devices(void)
{
    WAVEOUTCAPSA caps;
    WAVEFORMATEX format, oformat;
    HWAVEOUT wout;
    MMRESULT rc;
    UINT ndev, d, f;
    WCHAR *wname;
    CHAR *name;
    DWORD size;

    ndev = waveOutGetNumDevs();
    trace("found %d WaveOut devices\n", ndev);

    // Valid numbers run from 0 to ndev - 1, so ndev + 1 is out of range even with no devices at
    // all.
    rc = waveOutGetDevCapsA(ndev + 1, &caps, sizeof(caps));
    ok(rc == MMSYSERR_BADDEVICEID, "waveOutGetDevCapsA: MMSYSERR_BADDEVICEID expected, got %d\n", rc);

    // An ordinary format, so that the device number is the only thing wrong with the open that
    // follows.
    set_stereo_format(&format, 44100);
    rc = waveOutOpen(&wout, ndev + 1, &format, 0, 0, CALLBACK_NULL);
    ok(rc == MMSYSERR_BADDEVICEID, "waveOutOpen: MMSYSERR_BADDEVICEID expected, got %d\n", rc);

    for (d = 0; d < ndev; d++) {
        // Stays NULL when either name query fails; the trace then prints "none" and the free does
        // nothing.
        name = NULL;
        /* A record the call does not fill holds nothing. */
        memset(&caps, 0, sizeof(caps));
        rc = waveOutGetDevCapsA(d, &caps, sizeof(caps));
        ok(rc == MMSYSERR_NOERROR || rc == MMSYSERR_BADDEVICEID,
           "waveOutGetDevCapsA: failed to get capabilities of device %d: rc=%d\n", d, rc);
        if (rc == MMSYSERR_BADDEVICEID)
            continue;

        // These messages take a device number in place of an open handle, hence the cast. The size
        // comes back in bytes, including the terminator, and not in characters.
        rc = waveOutMessage((HWAVEOUT)(ULONG_PTR)d, DRV_QUERYDEVICEINTERFACESIZE, (DWORD_PTR)&size, 0);
        ok(rc == MMSYSERR_NOERROR, "waveOutMessage: failed to get interface size for device: %d rc=%d\n", d, rc);
        if (rc == MMSYSERR_NOERROR) {
            wname = (WCHAR *)malloc(size);
            rc = waveOutMessage((HWAVEOUT)(ULONG_PTR)d, DRV_QUERYDEVICEINTERFACE, (DWORD_PTR)wname, size);
            ok(rc == MMSYSERR_NOERROR, "waveOutMessage: failed to get interface name for device:: %d rc=%d\n", d,
               rc);
            if (rc == MMSYSERR_NOERROR) {
                // Bytes are turned into a character count: 100 bytes are 50 wide characters. The
                // count includes the terminator, so the converted name is terminated as well.
                name = (char *)malloc(size / sizeof(WCHAR));
                WideCharToMultiByte(CP_ACP, 0, wname, size / sizeof(WCHAR), name, size / sizeof(WCHAR), NULL, NULL);
            }
            free(wname);
        }

        // The driver version holds the major number above the low byte and the minor number in it:
        // 0x0501 prints as 5.1.
        trace("  %d: \"%s\" (%s) %d.%d (%d:%d): channels=%d formats=%05lx support=%04lx\n", d, caps.szPname,
              (name ? name : "none"), caps.vDriverVersion >> 8, caps.vDriverVersion & 0xff, caps.wMid, caps.wPid,
              caps.wChannels, caps.dwFormats, caps.dwSupport);
        free(name);

        // 20 is the number of rows in wave_formats and has to change together with the table.
        for (f = 0; f < 20; f++) {
            // After a failed capability query the cleared record announces no formats, so nothing
            // is opened here.
            if (caps.dwFormats & wave_formats[f][0]) {
                check_output_format(d, f, 0, &caps);
                // The second pass forbids conversion, so the driver itself has to take the format.
                // That is why open_accepted allows more results for it.
                check_output_format(d, f, WAVE_FORMAT_DIRECT, &caps);
            }
        }

        /* Try an invalid format to test error handling */
        trace("Testing invalid 2MHz format\n");
        set_stereo_format(&format, 2000000); /* 2MHz! */
        // Keeps the request, because the open gets a pointer to format; the trace can then show
        // both what was asked and what came back.
        oformat = format;
        rc = waveOutOpen(&wout, d, &format, 0, 0, WAVE_FORMAT_DIRECT);
        ok(rc == WAVERR_BADFORMAT, "waveOutOpen: opening the device at 2MHz should fail %d: rc=%d\n", d, rc);
        // An unexpected success leaves an open handle, which has to be closed before the device is
        // opened again.
        if (rc == MMSYSERR_NOERROR) {
            trace("     got %ldx%2dx%d for %ldx%2dx%d\n", format.nSamplesPerSec, format.wBitsPerSample,
                  format.nChannels, oformat.nSamplesPerSec, oformat.wBitsPerSample, oformat.nChannels);
            waveOutClose(wout);
        }

        // Filled afresh, so that the second attempt does not depend on what the first left in the
        // structure.
        set_stereo_format(&format, 2000000); /* 2MHz! */
        rc = waveOutOpen(&wout, d, &format, 0, 0, WAVE_FORMAT_DIRECT);
        ok(rc == WAVERR_BADFORMAT || rc == MMSYSERR_INVALFLAG,
           "waveOutOpen: opening the device at 2MHz should fail %d: rc=%d\n", d, rc);
        if (rc == MMSYSERR_NOERROR) {
            trace("     got %ldx%2dx%d for %dx%2dx%d\n", format.nSamplesPerSec, format.wBitsPerSample,
                  format.nChannels, 2000000, 16, 2);
            waveOutClose(wout);
        }
    }
}

// Input counterpart of check_output_format. It also insists on the signals: one after the open,
// one for the filled buffer in interactive mode and one after the close, each wait using up one
// signal.
static void check_input_format(int device, int format, DWORD flags, LPWAVEINCAPSA pcaps)
{
    HWAVEIN win;
    HANDLE hevent;
    WAVEFORMATEX wfx;
    WAVEHDR frag;
    MMRESULT rc;
    DWORD res;

    // Auto-reset, so that a signal already waited for cannot satisfy a later wait.
    hevent = CreateEventA(NULL, FALSE, FALSE, NULL);
    ok(hevent != NULL, "CreateEvent: error=%ld\n", GetLastError());
    if (hevent == NULL)
        return;

    set_format(&wfx, format);
    rc = waveInOpen(&win, device, &wfx, (DWORD_PTR)hevent, 0, CALLBACK_EVENT | flags);
    ok(open_accepted(rc, format, flags, pcaps->dwFormats),
       "waveInOpen: device=%d format=%ldx%2dx%d flags=%lx(%s) rc=%d(%s)\n", device, wfx.nSamplesPerSec,
       wfx.wBitsPerSample, wfx.nChannels, CALLBACK_EVENT | flags, open_flags_text(CALLBACK_EVENT | flags), rc,
       input_error_text(rc));
    // No input handle exists after a refusal, so the event is all there is to release.
    if (rc != MMSYSERR_NOERROR) {
        CloseHandle(hevent);
        return;
    }
    // Done in both modes, since the open is expected to signal within a second. It also clears the
    // event before recording starts.
    res = WaitForSingleObject(hevent, 1000);
    ok(res == WAIT_OBJECT_0, "WaitForSingleObject failed for open\n");

    ok(wfx.nChannels == wave_formats[format][3] && wfx.wBitsPerSample == wave_formats[format][2] &&
           wfx.nSamplesPerSec == wave_formats[format][1],
       "got the wrong format: %ldx%2dx%d instead of %dx%2dx%d\n", wfx.nSamplesPerSec, wfx.wBitsPerSample,
       wfx.nChannels, wave_formats[format][1], wave_formats[format][2], wave_formats[format][3]);

    // Exactly one second of sound: 22050 bytes at 22050 Hz, 8 bits, mono, and 384000 at 96000 Hz,
    // 16 bits, stereo.
    frag.lpData = (char *)malloc(wfx.nAvgBytesPerSec);
    frag.dwBufferLength = wfx.nAvgBytesPerSec;
    frag.dwBytesRecorded = 0;
    frag.dwUser = 0;
    // The header is not cleared as a whole, so the flags must be zeroed by hand before preparing;
    // the next checks look at bits that the driver sets in them.
    frag.dwFlags = 0;
    frag.dwLoops = 0;
    frag.lpNext = 0;

    rc = waveInPrepareHeader(win, &frag, sizeof(frag));
    ok(rc == MMSYSERR_NOERROR, "waveInPrepareHeader: device=%d rc=%d(%s)\n", device, rc, input_error_text(rc));
    ok(frag.dwFlags & WHDR_PREPARED, "waveInPrepareHeader: prepared flag not set\n");

    if (interactive && rc == MMSYSERR_NOERROR) {
        trace("Recording at %ldx%2dx%d %04lx\n", wfx.nSamplesPerSec, wfx.wBitsPerSample, wfx.nChannels, flags);

        // The buffer is queued before the start, so that the device has somewhere to put the first
        // samples.
        rc = waveInAddBuffer(win, &frag, sizeof(frag));
        ok(rc == MMSYSERR_NOERROR, "waveInAddBuffer: device=%d rc=%d(%s)\n", device, rc, input_error_text(rc));

        rc = waveInStart(win);
        ok(rc == MMSYSERR_NOERROR, "waveInStart: device=%d rc=%d(%s)\n", device, rc, input_error_text(rc));

        // One second of recording plus 200 ms of margin.
        res = WaitForSingleObject(hevent, 1200);
        ok(res == WAIT_OBJECT_0, "WaitForSingleObject failed for header\n");
        ok(frag.dwFlags & WHDR_DONE, "WHDR_DONE not set in frag.dwFlags\n");
        // The buffer should come back full, not merely done: 11025 bytes for one second at 11025
        // Hz, 8 bits, mono.
        ok(frag.dwBytesRecorded == wfx.nAvgBytesPerSec, "frag.dwBytesRecorded=%ld, should=%ld\n",
           frag.dwBytesRecorded, wfx.nAvgBytesPerSec);
        /* stop playing on error */
        if (res != WAIT_OBJECT_0) {
            // Stopping makes the device give back the current buffer, which otherwise could not be
            // unprepared below.
            rc = waveInStop(win);
            ok(rc == MMSYSERR_NOERROR, "waveInStop: device=%d rc=%d(%s)\n", device, rc, input_error_text(rc));
        }
    }

    rc = waveInUnprepareHeader(win, &frag, sizeof(frag));
    ok(rc == MMSYSERR_NOERROR, "waveInUnprepareHeader: device=%d rc=%d(%s)\n", device, rc, input_error_text(rc));

    // The close sends the last signal, so the event is waited for first and released afterwards.
    waveInClose(win);
    res = WaitForSingleObject(hevent, 1000);
    ok(res == WAIT_OBJECT_0, "WaitForSingleObject failed for close\n");
    free(frag.lpData);
    CloseHandle(hevent);
}

// Same course as test_output_devices with the input calls: wrong device numbers, then
// capabilities, interface name, announced formats and the impossible rate for each device present.
static void test_input_devices(void)
{
    WAVEINCAPSA caps;
    WAVEFORMATEX format, oformat;
    HWAVEIN win;
    MMRESULT rc;
    UINT ndev, d, f;
    WCHAR *wname;
    CHAR *name;
    DWORD size;

    ndev = waveInGetNumDevs();
    trace("found %d WaveIn devices\n", ndev);

    // One past the first invalid number, ndev, so it is refused on a system without inputs too.
    rc = waveInGetDevCapsA(ndev + 1, &caps, sizeof(caps));
    ok(rc == MMSYSERR_BADDEVICEID, "waveInGetDevCapsA: MMSYSERR_BADDEVICEID expected, got %d(%s)\n", rc,
       input_error_text(rc));

    set_stereo_format(&format, 44100);
    rc = waveInOpen(&win, ndev + 1, &format, 0, 0, CALLBACK_NULL);
    ok(rc == MMSYSERR_BADDEVICEID, "waveInOpen: MMSYSERR_BADDEVICEID expected, got %d(%s)\n", rc,
       input_error_text(rc));

    for (d = 0; d < ndev; d++) {
        name = NULL;
        /* A record the call does not fill holds nothing. */
        memset(&caps, 0, sizeof(caps));
        rc = waveInGetDevCapsA(d, &caps, sizeof(caps));
        ok(rc == MMSYSERR_NOERROR || rc == MMSYSERR_BADDEVICEID,
           "waveInGetDevCapsA: failed to get capabilities of device %d: rc=%d(%s)\n", d, rc, input_error_text(rc));
        if (rc == MMSYSERR_BADDEVICEID)
            continue;

        // As for outputs, the device number stands in for a handle and the size is in bytes.
        rc = waveInMessage((HWAVEIN)(ULONG_PTR)d, DRV_QUERYDEVICEINTERFACESIZE, (DWORD_PTR)&size, 0);
        ok(rc == MMSYSERR_NOERROR, "waveInMessage: failed to get interface size for device: %d rc=%d(%s)\n", d, rc,
           input_error_text(rc));
        if (rc == MMSYSERR_NOERROR) {
            wname = (WCHAR *)malloc(size);
            rc = waveInMessage((HWAVEIN)(ULONG_PTR)d, DRV_QUERYDEVICEINTERFACE, (DWORD_PTR)wname, size);
            ok(rc == MMSYSERR_NOERROR, "waveInMessage: failed to get interface name for device:: %d rc=%d(%s)\n", d,
               rc, input_error_text(rc));
            if (rc == MMSYSERR_NOERROR) {
                // Half the byte size, since a WCHAR has two bytes; the terminator is part of the
                // count.
                name = (char *)malloc(size / sizeof(WCHAR));
                WideCharToMultiByte(CP_ACP, 0, wname, size / sizeof(WCHAR), name, size / sizeof(WCHAR), NULL, NULL);
            }
            free(wname);
        }

        trace("  %d: \"%s\" (%s) %d.%d (%d:%d): channels=%d formats=%05lx\n", d, caps.szPname,
              (name ? name : "none"), caps.vDriverVersion >> 8, caps.vDriverVersion & 0xff, caps.wMid, caps.wPid,
              caps.wChannels, caps.dwFormats);
        free(name);

        // The bound follows the rows of wave_formats, as in the output loop.
        for (f = 0; f < 20; f++) {
            if (caps.dwFormats & wave_formats[f][0]) {
                check_input_format(d, f, 0, &caps);
                check_input_format(d, f, WAVE_FORMAT_DIRECT, &caps);
            }
        }

        /* Try an invalid format to test error handling */
        trace("Testing invalid 2MHz format\n");
        set_stereo_format(&format, 2000000); /* 2MHz! */
        oformat = format;
        rc = waveInOpen(&win, d, &format, 0, 0, WAVE_FORMAT_DIRECT);
        ok(rc == WAVERR_BADFORMAT, "waveInOpen: opening the device at 2MHz should fail %d: rc=%d\n", d, rc);
        // A handle obtained against expectation is closed, or it could get in the way of the next
        // open.
        if (rc == MMSYSERR_NOERROR) {
            trace("     got %ldx%2dx%d for %ldx%2dx%d\n", format.nSamplesPerSec, format.wBitsPerSample,
                  format.nChannels, oformat.nSamplesPerSec, oformat.wBitsPerSample, oformat.nChannels);
            waveInClose(win);
        }

        set_stereo_format(&format, 2000000); /* 2MHz! */
        rc = waveInOpen(&win, d, &format, 0, 0, WAVE_FORMAT_DIRECT);
        ok(rc == WAVERR_BADFORMAT || rc == MMSYSERR_INVALFLAG,
           "waveInOpen: opening the device at 2MHz should fail %d: rc=%d\n", d, rc);
        if (rc == MMSYSERR_NOERROR) {
            trace("     got %ldx%2dx%d for %dx%2dx%d\n", format.nSamplesPerSec, format.wBitsPerSample,
                  format.nChannels, 2000000, 16, 2);
            waveInClose(win);
        }
    }
}

// The two halves share no device state, so failures among the outputs do not keep the inputs from
// being tested.
extern "C" void wave_entry(void)
{
    test_output_devices();
    test_input_devices();
}
