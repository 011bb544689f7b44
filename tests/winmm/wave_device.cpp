// The wave devices held to their rules where the suite's checks are loose:
// the order and timing of completions, the callback sequence, close, reset
// and stop with queued buffers, the volume as applied to the samples, the
// format and flag checks, and a machine without devices.
//
// ALSA runs on the test's own configuration (ALSA_CONFIG_PATH): device 0
// of each direction is a file or null device, so the timing is winmm's own.
#include <windows.h>
#include <mmsystem.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "check.h"
#include "files.h"
#include "run.h"

namespace {

using steady = std::chrono::steady_clock;

// The record that logger fills and the output tests read. The three vectors grow together, so one
// index gives a message, its header and its time. Index 0 is the open, which makes the first
// finished buffer index 1. The tests lock it to read because the device's callbacks can come from
// another thread.
struct event_log {
    std::mutex lock;
    std::vector<UINT> messages;
    std::vector<WAVEHDR *> headers;
    std::vector<double> seconds; // since `start`
    // Counts from construction at first; a test sets it again just before writing, so that the
    // times compare directly with the length of the sound.
    steady::time_point start = steady::now();
};

// The instance value is the address of the log handed to waveOutOpen, so the log has to outlive
// the open device. For WOM_DONE param1 is the finished header, which is how the tests tell which
// buffer came back.
void CALLBACK logger(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    event_log *log = reinterpret_cast<event_log *>(instance);
    std::lock_guard<std::mutex> guard(log->lock);
    log->messages.push_back(message);
    log->headers.push_back(reinterpret_cast<WAVEHDR *>(param1));
    log->seconds.push_back(std::chrono::duration<double>(steady::now() - log->start).count());
}

// Derives the two dependent fields so that a format is consistent in itself: 44100 Hz, 16 bits and
// 2 channels give a block of 2 * 16 / 8 = 4 bytes and 176400 bytes a second. It checks nothing, so
// test_checks can also build formats that must be refused.
WAVEFORMATEX pcm_format(DWORD rate, WORD bits, WORD channels)
{
    WAVEFORMATEX f = {};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.wBitsPerSample = bits;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = channels * bits / 8;
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// A header together with the memory it points to. The device queues the header by address and
// hands the same address back, so a buffer must stay where it is until it is returned; a copy's
// lpData would still point into the original's data.
struct buffer {
    std::vector<char> data;
    WAVEHDR header = {};
    // The vector starts zeroed, which is silence for 16-bit samples.
    explicit buffer(size_t bytes) : data(bytes)
    {
        header.lpData = data.data();
        header.dwBufferLength = static_cast<DWORD>(bytes);
    }
};

// Polls until the log holds at least `count` messages, the open included, or gives up after `ms`.
// Surplus messages also end the wait, so callers compare the exact number afterwards.
bool wait_for(event_log &log, size_t count, int ms)
{
    auto until = steady::now() + std::chrono::milliseconds(ms);
    while (steady::now() < until) {
        {
            // The inner scope drops the lock before the sleep; held across it, the lock would keep
            // logger from adding the message being waited for.
            std::lock_guard<std::mutex> guard(log.lock);
            if (log.messages.size() >= count)
                return true;
        }
        Sleep(5);
    }
    return false;
}

// Headers complete in the order written, each when its time at the
// format's rate has passed; the callbacks are open, done..., close.
void test_output_order_and_timing()
{
    event_log log;
    WAVEFORMATEX f = pcm_format(44100, 16, 2);
    HWAVEOUT out;
    CHECK(waveOutOpen(&out, 0, &f, reinterpret_cast<DWORD_PTR>(logger), reinterpret_cast<DWORD_PTR>(&log),
                      CALLBACK_FUNCTION) == MMSYSERR_NOERROR);
    // At 176400 bytes a second these last 0.25, 0.5 and 0.25 s, and `whole` lasts 1 s.
    buffer a(f.nAvgBytesPerSec / 4), b(f.nAvgBytesPerSec / 2), c(f.nAvgBytesPerSec / 4), whole(f.nAvgBytesPerSec);
    for (buffer *x : {&a, &b, &c, &whole})
        CHECK(waveOutPrepareHeader(out, &x->header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    // The open is already logged, so from here the times count from the first write.
    log.start = steady::now();
    for (buffer *x : {&a, &b, &c})
        CHECK(waveOutWrite(out, &x->header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    // The first buffer needs a quarter of a second, so it is still queued here and may not be
    // queued twice.
    CHECK(waveOutWrite(out, &a.header, sizeof(WAVEHDR)) == WAVERR_STILLPLAYING);
    // Four messages: the open and three finished buffers.
    CHECK(wait_for(log, 4, 3000));
    {
        std::lock_guard<std::mutex> guard(log.lock);
        CHECK(log.messages.size() == 4 && log.messages[0] == WOM_OPEN);
        // Running sums of the lengths, since a buffer starts when the one before it ends: 0.25,
        // 0.25 + 0.5, 0.75 + 0.25.
        const double due[] = {0.25, 0.75, 1.0};
        WAVEHDR *order[] = {&a.header, &b.header, &c.header};
        // The second condition keeps the indexing inside the log when fewer messages came than
        // expected.
        for (int i = 0; i < 3 && i + 1 < static_cast<int>(log.messages.size()); i++) {
            CHECK_MSG(log.messages[i + 1] == WOM_DONE && log.headers[i + 1] == order[i],
                      "header " + std::to_string(i) + " done in order");
            // A buffer may be 30 ms early and 200 ms late, so the second one has to finish between
            // 0.72 and 0.95 s.
            CHECK_MSG(log.seconds[i + 1] > due[i] - 0.03 && log.seconds[i + 1] < due[i] + 0.2,
                      "header " + std::to_string(i) + " done after " + std::to_string(log.seconds[i + 1]) + " s");
        }
    }
    // Finished means out of the queue but still prepared, so a header can be written again without
    // another prepare.
    CHECK((a.header.dwFlags & (WHDR_DONE | WHDR_INQUEUE | WHDR_PREPARED)) == (WHDR_DONE | WHDR_PREPARED));

    // A one-second buffer, after the stream ran dry: within 1.2 s.
    log.start = steady::now();
    CHECK(waveOutWrite(out, &whole.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    CHECK(wait_for(log, 5, 3000));
    {
        std::lock_guard<std::mutex> guard(log.lock);
        // Index 4 is the fifth message. The size is tested first, so a missing completion fails
        // the check instead of reading past the end.
        CHECK_MSG(log.seconds.size() == 5 && log.seconds[4] > 0.97 && log.seconds[4] < 1.2,
                  "one second in " + std::to_string(log.seconds.size() == 5 ? log.seconds[4] : -1) + " s");
    }
    for (buffer *x : {&a, &b, &c, &whole})
        CHECK(waveOutUnprepareHeader(out, &x->header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    CHECK(waveOutClose(out) == MMSYSERR_NOERROR);
    // The close is told before waveOutClose returns.
    std::lock_guard<std::mutex> guard(log.lock);
    CHECK(log.messages.size() == 6 && log.messages[5] == WOM_CLOSE);
}

// Close refuses while buffers are queued; reset returns them all, done,
// in order, and then close goes through.
void test_output_reset_and_close()
{
    event_log log;
    WAVEFORMATEX f = pcm_format(22050, 8, 1);
    HWAVEOUT out;
    CHECK(waveOutOpen(&out, 0, &f, reinterpret_cast<DWORD_PTR>(logger), reinterpret_cast<DWORD_PTR>(&log),
                      CALLBACK_FUNCTION) == MMSYSERR_NOERROR);
    // One byte a sample at 22050 Hz makes each buffer a second long, two seconds in all.
    buffer a(f.nAvgBytesPerSec), b(f.nAvgBytesPerSec);
    waveOutPrepareHeader(out, &a.header, sizeof(WAVEHDR));
    waveOutPrepareHeader(out, &b.header, sizeof(WAVEHDR));
    waveOutWrite(out, &a.header, sizeof(WAVEHDR));
    waveOutWrite(out, &b.header, sizeof(WAVEHDR));
    // Long enough for the first buffer to be playing while the second still waits behind it;
    // neither can have finished.
    Sleep(100);
    CHECK(waveOutClose(out) == WAVERR_STILLPLAYING);
    CHECK(waveOutUnprepareHeader(out, &b.header, sizeof(WAVEHDR)) == WAVERR_STILLPLAYING);
    auto before = steady::now();
    CHECK(waveOutReset(out) == MMSYSERR_NOERROR);
    // About 1.9 s of sound is left at this point, so a reset that played the queue out would miss
    // this limit by far.
    CHECK(std::chrono::duration<double>(steady::now() - before).count() < 0.2);
    CHECK((a.header.dwFlags & WHDR_DONE) && (b.header.dwFlags & WHDR_DONE));
    CHECK(!(a.header.dwFlags & WHDR_INQUEUE) && !(b.header.dwFlags & WHDR_INQUEUE));
    {
        std::lock_guard<std::mutex> guard(log.lock);
        // There is no wait before this: both completions must have been delivered by the time
        // waveOutReset returns.
        CHECK(log.messages.size() == 3 && log.headers[1] == &a.header && log.headers[2] == &b.header);
    }
    CHECK(waveOutUnprepareHeader(out, &a.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    CHECK(waveOutUnprepareHeader(out, &b.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    CHECK(waveOutClose(out) == MMSYSERR_NOERROR);
    // The handle dies with the first close, so a second one is refused as an unknown handle, not
    // as a busy device.
    CHECK(waveOutClose(out) == MMSYSERR_INVALHANDLE);
}

// Recording: one second within 1.2 s; stop returns the buffer being
// filled with what it holds and keeps the empty ones queued; reset returns
// those; an event gets exactly open, data and close.
void test_input()
{
    // Auto-reset and initially unsignalled: a successful wait uses up the signal, so the next wait
    // can succeed only on a new one.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX f = pcm_format(48000, 16, 2);
    HWAVEIN in;
    CHECK(waveInOpen(&in, 0, &f, reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT) == MMSYSERR_NOERROR);
    // Takes the signal of the open, which must be there when waveInOpen returns. Left in place, it
    // would pass for recorded data in the waits below.
    CHECK(WaitForSingleObject(event, 0) == WAIT_OBJECT_0);
    buffer one(f.nAvgBytesPerSec), two(f.nAvgBytesPerSec);
    memset(one.data.data(), 0x55, one.data.size());
    waveInPrepareHeader(in, &one.header, sizeof(WAVEHDR));
    waveInPrepareHeader(in, &two.header, sizeof(WAVEHDR));
    CHECK(waveInAddBuffer(in, &one.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    // Nothing is recorded before the start.
    CHECK(WaitForSingleObject(event, 200) == WAIT_TIMEOUT && one.header.dwBytesRecorded == 0);
    auto start = steady::now();
    CHECK(waveInStart(in) == MMSYSERR_NOERROR);
    // The buffer holds 192000 bytes, one second at 48000 Hz with 4 bytes a frame, so the signal is
    // due after a second.
    CHECK(WaitForSingleObject(event, 1200) == WAIT_OBJECT_0);
    double took = std::chrono::duration<double>(steady::now() - start).count();
    CHECK_MSG(took > 0.97 && took < 1.2, "one second recorded in " + std::to_string(took) + " s");
    CHECK(one.header.dwBytesRecorded == f.nAvgBytesPerSec && (one.header.dwFlags & WHDR_DONE));

    // The header is still prepared from its first use and goes back in ahead of `two`, so it is
    // the one being filled when the recording stops.
    CHECK(waveInAddBuffer(in, &one.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    CHECK(waveInAddBuffer(in, &two.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    Sleep(300);
    CHECK(waveInStop(in) == MMSYSERR_NOERROR);
    // A wait of zero: the partly filled buffer has to be back before waveInStop returns.
    CHECK(WaitForSingleObject(event, 0) == WAIT_OBJECT_0);
    DWORD partial = one.header.dwBytesRecorded;
    // 0.3 s of recording is about 57600 bytes; the limits are 38400 and 96000, or 0.2 and 0.5 s,
    // which leaves room for a late wake-up from the sleep.
    CHECK_MSG(partial > f.nAvgBytesPerSec / 5 && partial < f.nAvgBytesPerSec / 2 && (one.header.dwFlags & WHDR_DONE),
              "a stopped recording returns " + std::to_string(partial) + " bytes");
    CHECK((two.header.dwFlags & WHDR_INQUEUE) && !(two.header.dwFlags & WHDR_DONE));
    // The empty buffer that the stop left queued is enough to hold up the close.
    CHECK(waveInClose(in) == WAVERR_STILLPLAYING);
    // Stopped, nothing more comes.
    CHECK(WaitForSingleObject(event, 300) == WAIT_TIMEOUT && two.header.dwBytesRecorded == 0);
    CHECK(waveInReset(in) == MMSYSERR_NOERROR);
    CHECK(WaitForSingleObject(event, 0) == WAIT_OBJECT_0);
    CHECK((two.header.dwFlags & WHDR_DONE) && !(two.header.dwFlags & WHDR_INQUEUE));
    CHECK(waveInUnprepareHeader(in, &one.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    CHECK(waveInUnprepareHeader(in, &two.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR);
    CHECK(waveInClose(in) == MMSYSERR_NOERROR);
    CHECK(WaitForSingleObject(event, 0) == WAIT_OBJECT_0);
    // The signal of the close was taken by the wait before, so this one shows that nothing follows
    // it.
    CHECK(WaitForSingleObject(event, 100) == WAIT_TIMEOUT);
    // The device signals this event, so it is closed only after the device.
    CloseHandle(event);
}

// The device's volume scales the samples that reach the device.
void test_volume(const std::string &output_dir)
{
    WAVEFORMATEX f = pcm_format(8000, 16, 2);
    HWAVEOUT out;
    DWORD volume = 0;
    // The volume calls take a device number in place of a handle; full volume on both channels is
    // the starting point the scaling below relies on.
    CHECK(waveOutGetVolume(reinterpret_cast<HWAVEOUT>(0), &volume) == MMSYSERR_NOERROR && volume == 0xFFFFFFFF);
    CHECK(waveOutOpen(&out, 0, &f, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR);
    // The low word is the left channel and the high word the right: 0x4000 of 0x10000 is a
    // quarter, 0x8000 a half.
    CHECK(waveOutSetVolume(out, 0x80004000) == MMSYSERR_NOERROR);
    // Set through the open handle and read back through the device number, which shows that both
    // reach the same setting.
    CHECK(waveOutGetVolume(reinterpret_cast<HWAVEOUT>(0), &volume) == MMSYSERR_NOERROR && volume == 0x80004000);
    // A tenth of a second: 3200 bytes, or 800 frames of two 16-bit samples.
    buffer b(f.nAvgBytesPerSec / 10);
    for (size_t i = 0; i + 3 < b.data.size(); i += 4) {
        int16_t sample = 20000;
        memcpy(&b.data[i], &sample, 2);
        memcpy(&b.data[i + 2], &sample, 2);
    }
    waveOutPrepareHeader(out, &b.header, sizeof(WAVEHDR));
    waveOutWrite(out, &b.header, sizeof(WAVEHDR));
    // CALLBACK_NULL gives no notice of completion, so the flag is polled, for about a second at
    // most.
    for (int i = 0; i < 100 && !(b.header.dwFlags & WHDR_DONE); i++)
        Sleep(10);
    CHECK(b.header.dwFlags & WHDR_DONE);
    waveOutUnprepareHeader(out, &b.header, sizeof(WAVEHDR));
    CHECK(waveOutClose(out) == MMSYSERR_NOERROR);
    // The handle is closed, so full volume is put back through the device number for whatever
    // plays next.
    waveOutSetVolume(reinterpret_cast<HWAVEOUT>(0), 0xFFFFFFFF);

    // The name carries the rate, bits and channels of `f`, so it has to change along with the
    // format above.
    std::string wav = file_text(output_dir + "/played-8000-16-2.wav", "");
    CHECK_MSG(wav.size() >= 44 + b.data.size(), "the played file holds the samples");
    // The samples follow a 44-byte WAV header, and the first frame takes bytes 44 to 47. 20000
    // becomes 5000 on the left and 10000 on the right.
    if (wav.size() >= 48) {
        int16_t left, right;
        memcpy(&left, wav.data() + 44, 2);
        memcpy(&right, wav.data() + 46, 2);
        // Left at a quarter, right at a half.
        CHECK_MSG(left == 5000 && right == 10000,
                  "volume-scaled samples " + std::to_string(left) + " " + std::to_string(right));
    }
}

void test_checks()
{
    HWAVEOUT out = nullptr;
    WAVEFORMATEX good = pcm_format(44100, 16, 2);
    // A query opens nothing, so it needs no place to store a handle.
    CHECK(waveOutOpen(nullptr, 0, &good, 0, 0, WAVE_FORMAT_QUERY) == MMSYSERR_NOERROR);
    // pcm_format keeps the derived fields consistent, so a refused format fails on its rate, bits
    // or channels alone. The last two rows have a good format, so only their flags can be the
    // cause.
    const struct {
        WAVEFORMATEX format;
        DWORD flags;
        MMRESULT expected;
    } cases[] = {
        {pcm_format(44100, 16, 2), CALLBACK_NULL | WAVE_FORMAT_QUERY, MMSYSERR_NOERROR},
        {pcm_format(2000000, 16, 2), WAVE_FORMAT_QUERY, WAVERR_BADFORMAT},
        {pcm_format(500, 16, 2), WAVE_FORMAT_QUERY, WAVERR_BADFORMAT},
        {pcm_format(44100, 24, 2), WAVE_FORMAT_QUERY, WAVERR_BADFORMAT},
        {pcm_format(44100, 16, 3), WAVE_FORMAT_QUERY, WAVERR_BADFORMAT},
        {pcm_format(44100, 16, 0), WAVE_FORMAT_QUERY, WAVERR_BADFORMAT},
        {pcm_format(44100, 16, 2), 0x40000, MMSYSERR_INVALFLAG},
        {pcm_format(44100, 16, 2), 0x70000, MMSYSERR_INVALFLAG},
    };
    for (const auto &c : cases) {
        MMRESULT r = waveOutOpen(&out, 0, &c.format, 0, 0, c.flags);
        CHECK_MSG(r == c.expected, "open case " + std::to_string(&c - cases) + ": " + std::to_string(r));
        // A successful query leaves no device open, so there is nothing to close after it.
        if (r == MMSYSERR_NOERROR && !(c.flags & WAVE_FORMAT_QUERY))
            waveOutClose(out);
    }
    WAVEFORMATEX wrong_align = good;
    // The true block is 4 bytes; the remaining fields stay good, so the mismatch itself must be
    // noticed.
    wrong_align.nBlockAlign = 3;
    CHECK(waveOutOpen(&out, 0, &wrong_align, 0, 0, 0) == WAVERR_BADFORMAT);
    WAVEFORMATEX wrong_rate = good;
    wrong_rate.nAvgBytesPerSec = 1;
    CHECK(waveOutOpen(&out, 0, &wrong_rate, 0, 0, 0) == WAVERR_BADFORMAT);
    WAVEFORMATEX not_pcm = good;
    not_pcm.wFormatTag = 2;
    CHECK(waveOutOpen(&out, 0, &not_pcm, 0, 0, 0) == WAVERR_BADFORMAT);
    CHECK(waveOutOpen(&out, 0, nullptr, 0, 0, 0) == MMSYSERR_INVALPARAM);
    CHECK(waveOutOpen(&out, 7, &good, 0, 0, 0) == MMSYSERR_BADDEVICEID);

    CHECK(waveOutOpen(&out, WAVE_MAPPER, &good, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR);
    buffer b(64);
    // The header was never prepared, and the write must notice that before it queues anything.
    CHECK(waveOutWrite(out, &b.header, sizeof(WAVEHDR)) == WAVERR_UNPREPARED);
    CHECK(waveOutPrepareHeader(out, &b.header, sizeof(WAVEHDR) - 1) == MMSYSERR_INVALPARAM);
    CHECK(waveOutClose(out) == MMSYSERR_NOERROR);
    CHECK(waveOutWrite(out, &b.header, sizeof(WAVEHDR)) == MMSYSERR_INVALHANDLE);
    CHECK(waveOutPrepareHeader(reinterpret_cast<HWAVEOUT>(0x1234), &b.header, sizeof(WAVEHDR)) ==
          MMSYSERR_INVALHANDLE);

    // Every result has a text, truncated to the buffer; other numbers none.
    char text[256];
    for (MMRESULT r = 0; r <= 35; r++) {
        MMRESULT got = waveOutGetErrorTextA(r, text, sizeof(text));
        // The known results form two separate ranges, the general ones and the wave ones; the
        // numbers between them must be refused.
        bool known = r <= MMSYSERR_LASTERROR || (r >= WAVERR_BASE && r <= WAVERR_LASTERROR);
        CHECK_MSG(known ? got == MMSYSERR_NOERROR && text[0] : got == MMSYSERR_BADERRNUM,
                  "text of result " + std::to_string(r));
    }
    // Five characters of room hold four of text and the terminator.
    CHECK(waveInGetErrorTextA(WAVERR_BADFORMAT, text, 5) == MMSYSERR_NOERROR && strlen(text) == 4);

    // The interface name: its size with the terminator, then the name.
    ULONG size = 0;
    CHECK(waveOutMessage(reinterpret_cast<HWAVEOUT>(0), DRV_QUERYDEVICEINTERFACESIZE,
                         reinterpret_cast<DWORD_PTR>(&size), 0) == MMSYSERR_NOERROR);
    // The size is in bytes: 13 characters and the terminator, two bytes each, make 28.
    CHECK(size == sizeof(u"vole_test_out"));
    WCHAR name[32];
    // One byte too few is refused; the name is not cut short as the error texts are.
    CHECK(waveOutMessage(reinterpret_cast<HWAVEOUT>(0), DRV_QUERYDEVICEINTERFACE, reinterpret_cast<DWORD_PTR>(name),
                         size - 1) == MMSYSERR_INVALPARAM);
    CHECK(waveOutMessage(reinterpret_cast<HWAVEOUT>(0), DRV_QUERYDEVICEINTERFACE, reinterpret_cast<DWORD_PTR>(name),
                         size) == MMSYSERR_NOERROR &&
          !lstrcmpW(name, u"vole_test_out"));
    CHECK(waveOutMessage(reinterpret_cast<HWAVEOUT>(1), DRV_QUERYDEVICEINTERFACESIZE,
                         reinterpret_cast<DWORD_PTR>(&size), 0) == MMSYSERR_BADDEVICEID);
    CHECK(waveInMessage(reinterpret_cast<HWAVEIN>(0), 0x123, 0, 0) == MMSYSERR_NOTSUPPORTED);
}

void test_devices()
{
    CHECK(waveOutGetNumDevs() == 1 && waveInGetNumDevs() == 1);
    WAVEOUTCAPSA caps;
    // The fill makes a field that is left unwritten show up as 0xAA instead of a plausible zero.
    memset(&caps, 0xAA, sizeof(caps));
    CHECK(waveOutGetDevCapsA(0, &caps, sizeof(caps)) == MMSYSERR_NOERROR);
    CHECK(!strcmp(caps.szPname, "Vole test output") && caps.dwFormats == 0xFFFFF && caps.wChannels == 2);
    CHECK(caps.dwSupport & WAVECAPS_VOLUME);
    // Only the size asked for is written.
    WAVEINCAPSA in;
    memset(&in, 0xAA, sizeof(in));
    // Eight bytes cover the two 16-bit ids and the 32-bit driver version, so the name that follows
    // must keep its fill. The cast below is needed because a signed char holding 0xAA is negative.
    CHECK(waveInGetDevCapsA(0, &in, 8) == MMSYSERR_NOERROR);
    CHECK(in.wMid == MM_UNMAPPED && static_cast<unsigned char>(in.szPname[0]) == 0xAA);
}

} // namespace

int main(int argc, char **argv)
{
    // The helper mode for the last check: it reports the device counts and leaves before any test
    // runs.
    if (argc == 2 && !strcmp(argv[1], "count")) {
        printf("%u %u\n", waveOutGetNumDevs(), waveInGetNumDevs());
        return 0;
    }
    test_devices();
    test_output_order_and_timing();
    test_output_reset_and_close();
    test_input();
    test_volume(WAVE_OUTPUT_DIR);
    test_checks();
    // A machine whose ALSA has no device but the null one has no wave
    // devices.
    run::options o;
    // The configuration is chosen through the environment, so a second process is started with
    // another one while this process keeps its own.
    o.set_env = {"ALSA_CONFIG_PATH=" + std::string(EMPTY_ASOUNDRC)};
    CHECK_TEXT(run::program({SELF_PROGRAM, "count"}, o).out, "0 0\r\n", "no devices");
    return check::summary("wave_device");
}
