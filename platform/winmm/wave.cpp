// Wave output and input streams over ALSA.
//
// Each open device has a thread of its own that takes the queued headers
// in order.  A header is done when its data has gone to (or come from)
// ALSA and its time at the format's rate has passed since the stream
// started, so headers complete at the real rate also on devices that take
// data at once (a file or null device).  The thread never touches a header
// that is no longer queued: reset, stop and close wait until it is idle.
#include "winmm.h"

#include <string.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <alsa/asoundlib.h>

namespace {

using namespace wave;
using clock_type = std::chrono::steady_clock;

// One open device. `lock` guards the queue, the flags, the clock and the headers in the queue;
// `changed` is signalled in both directions, to wake the worker and to tell a waiting caller that
// the worker has let go. The fields without initialisers are filled by open_stream before the
// stream enters the table.
struct stream {
    direction dir;
    UINT device;
    WAVEFORMATEX format;
    DWORD flags;
    DWORD_PTR callback, instance;
    HANDLE handle = nullptr;
    snd_pcm_t *pcm = nullptr;

    std::mutex lock;
    std::condition_variable changed;
    // The headers belong to the caller and are only borrowed while queued. The one being worked on
    // stays at the front until it is done, so a reset finds it here too.
    std::deque<WAVEHDR *> queue;
    // While this is set the worker may be using the PCM and the header's data with `lock`
    // released. Others must wait for null before they touch either.
    WAVEHDR *current = nullptr; // the header the thread works on
    bool quit = false;
    bool abort = false;   // reset or stop: let go of the current header
    bool running;         // output always; input between start and stop
    // Meaningful only while clock_set is true.
    clock_type::time_point clock_end; // when the data so far has played
    bool clock_set = false;
    std::thread worker;
};

// Guards the table's slots, not the streams they point to.
std::mutex table_lock;
std::vector<stream *> table;
// Handles start here so that smaller values can be taken as device numbers by the calls that
// accept either.
const ULONG_PTR first_handle = 0x10000;

// Volumes of the output devices: left in the low word, right in the high.
std::mutex volume_lock;
// Grows when a volume is set; a device beyond its end has full volume.
std::vector<DWORD> volumes;

// Turns a handle into its stream, or null if the value is out of range, not a multiple of 4, names
// a free slot or belongs to the other direction. An input handle given to a waveOut call is thus
// refused.
stream *find(HANDLE handle, direction d)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(handle);
    std::lock_guard<std::mutex> guard(table_lock);
    if (v < first_handle || (v & 3))
        return nullptr;
    // Handle 0x10008 gives (0x10008 - 0x10000) / 4, slot 2.
    size_t i = (v - first_handle) / 4;
    return i < table.size() && table[i] && table[i]->dir == d ? table[i] : nullptr;
}

// Takes the lowest free slot, so the number of a closed handle may be given out again.
HANDLE add(stream *s)
{
    std::lock_guard<std::mutex> guard(table_lock);
    size_t i = 0;
    while (i < table.size() && table[i])
        i++;
    if (i == table.size())
        table.push_back(nullptr);
    table[i] = s;
    return reinterpret_cast<HANDLE>(first_handle + i * 4);
}

// The slot is emptied and not erased, because the handles of later streams depend on their
// positions.
void remove(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(table_lock);
    table[(reinterpret_cast<ULONG_PTR>(handle) - first_handle) / 4] = nullptr;
}

// user32 is looked up at run time, and only for streams that chose window or thread messages.
typedef BOOL(WINAPI *post_message_fn)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(WINAPI *post_thread_message_fn)(DWORD, UINT, WPARAM, LPARAM);

// Tells the caller about the stream, in the way it chose.
void notify(const stream *s, UINT message, DWORD_PTR param)
{
    // Must be called without the stream's lock: a callback function runs right here, on the
    // calling thread, and may queue another header, which takes that lock. The event case carries
    // neither message nor header.
    switch (s->flags & CALLBACK_TYPEMASK) {
    case CALLBACK_EVENT:
        SetEvent(reinterpret_cast<HANDLE>(s->callback));
        break;
    case CALLBACK_FUNCTION:
        if (s->callback)
            reinterpret_cast<LPWAVECALLBACK>(s->callback)(s->handle, message, s->instance, param, 0);
        break;
    case CALLBACK_WINDOW:
    case CALLBACK_THREAD: {
        HMODULE user32 = LoadLibraryA("user32.dll");
        if ((s->flags & CALLBACK_TYPEMASK) == CALLBACK_WINDOW) {
            auto post = reinterpret_cast<post_message_fn>(GetProcAddress(user32, "PostMessageA"));
            if (post && s->callback)
                post(reinterpret_cast<HWND>(s->callback), message, reinterpret_cast<WPARAM>(s->handle), param);
        } else {
            auto post = reinterpret_cast<post_thread_message_fn>(GetProcAddress(user32, "PostThreadMessageA"));
            if (post && s->callback)
                post(static_cast<DWORD>(s->callback), message, reinterpret_cast<WPARAM>(s->handle), param);
        }
        break;
    }
    default:
        break;
    }
}

// Moves the stream's clock on by the time of `frames` and waits until then,
// or until the stream is told to let go.  A stream that has run dry starts
// its clock again.
void pace(stream *s, std::unique_lock<std::mutex> &held, snd_pcm_uframes_t frames)
{
    // The deadline moves on from the previous one, not from now, so small delays in the loop do
    // not add up. Only when the deadline has already passed does the clock start again from now.
    auto now = clock_type::now();
    if (!s->clock_set || s->clock_end < now)
        s->clock_end = now;
    s->clock_set = true;
    // The product is taken in 64 bits before the division. 2206 frames at 44100 Hz give 50022
    // microseconds.
    s->clock_end += std::chrono::microseconds(static_cast<long long>(frames) * 1000000 / s->format.nSamplesPerSec);
    // `held` is released during the wait, so callers can queue headers or ask for a reset
    // meanwhile. The predicate keeps a newly queued header from ending the wait early.
    s->changed.wait_until(held, s->clock_end, [s] { return s->abort || s->quit; });
}

// Applies the device's volume to a copy of the samples.
void apply_volume(const stream *s, const char *data, size_t bytes, std::string *out)
{
    DWORD volume;
    {
        // Read afresh for each chunk, so a new volume is heard from the next chunk on, within a
        // header too.
        std::lock_guard<std::mutex> guard(volume_lock);
        volume = s->device < volumes.size() ? volumes[s->device] : 0xFFFFFFFF;
    }
    // The caller's buffer is never changed; scaling is done on the copy.
    out->assign(data, bytes);
    // Both channels are at full volume, so the samples pass through unscaled.
    if (volume == 0xFFFFFFFF)
        return;
    unsigned left = LOWORD(volume), right = HIWORD(volume);
    int channels = s->format.nChannels;
    if (s->format.wBitsPerSample == 8) {
        for (size_t i = 0; i < bytes; i++) {
            // Samples alternate left and right in stereo; mono follows the left volume.
            unsigned v = (channels == 2 && (i % 2)) ? right : left;
            // 8-bit samples are unsigned around 128, so they are centred before scaling. With
            // volume 0x8000 a sample of 200 becomes 72, then 36, and is stored as 164.
            int centred = static_cast<unsigned char>((*out)[i]) - 128;
            (*out)[i] = static_cast<char>(centred * static_cast<int>(v) / 0xFFFF + 128);
        }
    } else {
        for (size_t i = 0; i + 1 < bytes; i += 2) {
            unsigned v = (channels == 2 && ((i / 2) % 2)) ? right : left;
            int16_t sample;
            memcpy(&sample, out->data() + i, 2);
            // The largest product, 32768 * 65535, still fits a 32-bit int. With volume 0x8000 a
            // sample of 1000 becomes 500.
            sample = static_cast<int16_t>(sample * static_cast<int>(v) / 0xFFFF);
            memcpy(out->data() + i, &sample, 2);
        }
    }
}

// One period at a time, so that a reset is seen soon.
snd_pcm_uframes_t chunk_frames(const stream *s) { return s->format.nSamplesPerSec / 20 + 1; }

// The worker of an output stream. It holds the lock except while ALSA takes data and while the
// caller is notified, and ends only on `quit`.
void play(stream *s)
{
    std::unique_lock<std::mutex> held(s->lock);
    for (;;) {
        // During an abort the queue may still hold headers. Testing `abort` here keeps the worker
        // from taking the front one again before reset has emptied the queue.
        s->changed.wait(held, [s] { return s->quit || (!s->queue.empty() && !s->abort); });
        if (s->quit)
            return;
        WAVEHDR *h = s->current = s->queue.front();
        DWORD align = s->format.nBlockAlign;
        // Counted in whole frames; bytes beyond the last one are not played. A header of zero
        // length skips the loop and is done at once.
        snd_pcm_uframes_t total = h->dwBufferLength / align, done = 0;
        bool let_go = false;
        while (done < total && !let_go) {
            snd_pcm_uframes_t n = std::min(chunk_frames(s), total - done);
            std::string samples;
            apply_volume(s, h->lpData + done * align, n * align, &samples);
            // The write can block until the device has room, and callers must be able to queue
            // headers or request a reset in that time.
            held.unlock();
            snd_pcm_sframes_t w = snd_pcm_writei(s->pcm, samples.data(), n);
            // After an underrun or a suspend the PCM must be prepared before it takes data again.
            // The same chunk is tried once more.
            if (w == -EPIPE || w == -ESTRPIPE) {
                snd_pcm_prepare(s->pcm);
                w = snd_pcm_writei(s->pcm, samples.data(), n);
            }
            held.lock();
            // A device that fails is not waited for: its data is lost, its
            // time still passes.
            done += n;
            pace(s, held, n);
            let_go = s->abort || s->quit;
        }
        s->current = nullptr;
        // The header stays in the queue, unmarked, even if its last chunk was written, and reset
        // hands it back. The signal wakes halt, which waits for `current` to be null.
        if (let_go) {
            s->changed.notify_all();
            continue;
        }
        // Taken from the queue and marked before the lock is released, so that the caller can
        // reuse the header as soon as it is notified. From then on the worker does not touch it.
        s->queue.pop_front();
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        held.unlock();
        notify(s, WOM_DONE, reinterpret_cast<DWORD_PTR>(h));
        held.lock();
        s->changed.notify_all();
    }
}

// The worker of an input stream, built like play but also idle while `running` is false. A header
// can thus wait in the queue through a stop until the next start.
void record(stream *s)
{
    std::unique_lock<std::mutex> held(s->lock);
    for (;;) {
        s->changed.wait(held, [s] { return s->quit || (s->running && !s->queue.empty() && !s->abort); });
        if (s->quit)
            return;
        WAVEHDR *h = s->current = s->queue.front();
        DWORD align = s->format.nBlockAlign;
        // Continues behind what the header already holds; enqueue sets that to zero.
        snd_pcm_uframes_t total = h->dwBufferLength / align, done = h->dwBytesRecorded / align;
        while (done < total && s->running && !s->abort && !s->quit) {
            snd_pcm_uframes_t n = std::min(chunk_frames(s), total - done);
            char *at = h->lpData + done * align;
            // The read can block until the chunk has arrived. The header stays valid because
            // `current` is set and it is still queued.
            held.unlock();
            snd_pcm_sframes_t r = snd_pcm_readi(s->pcm, at, n);
            if (r == -EPIPE || r == -ESTRPIPE) {
                snd_pcm_prepare(s->pcm);
                r = snd_pcm_readi(s->pcm, at, n);
            }
            held.lock();
            if (r < 0) {
                // A device that fails gives silence for its time.
                memset(at, s->format.wBitsPerSample == 8 ? 0x80 : 0, n * align);
                r = static_cast<snd_pcm_sframes_t>(n);
            }
            // A read may return fewer frames than asked for, so the count moves on by what came
            // and the loop asks for the rest.
            done += static_cast<snd_pcm_uframes_t>(r);
            // Kept up to date after each chunk, because waveInStop judges by it whether the front
            // header holds data.
            h->dwBytesRecorded = static_cast<DWORD>(done * align);
            pace(s, held, static_cast<snd_pcm_uframes_t>(r));
        }
        s->current = nullptr;
        // Only a full buffer goes back from here: stop returns a partly
        // filled one, reset all of them.
        if (done < total) {
            s->changed.notify_all();
            continue;
        }
        // `current` was cleared under the same hold of the lock, so a waiting stop or reset never
        // sees this full header still in the queue.
        s->queue.pop_front();
        h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        held.unlock();
        notify(s, WIM_DATA, reinterpret_cast<DWORD_PTR>(h));
        held.lock();
        s->changed.notify_all();
    }
}

// Tells the thread to let go of its header and waits until it has.
void halt(stream *s, std::unique_lock<std::mutex> &held)
{
    // `abort` is left set on return, and the caller clears it once the queue is in order. Because
    // the worker may be inside an ALSA call, this can take about one chunk.
    s->abort = true;
    s->changed.notify_all();
    s->changed.wait(held, [s] { return s->current == nullptr; });
}

// Validates, configures ALSA, then publishes the stream and starts its worker. With
// WAVE_FORMAT_QUERY it stops after the format test: no stream is made, no callback is called and
// `handle` may be null.
MMRESULT open_stream(direction dir, HANDLE *handle, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    const std::vector<wave::device> &list = devices(dir);
    // The mapper is simply the first device of the list.
    if (device == WAVE_MAPPER) {
        if (list.empty())
            return MMSYSERR_BADDEVICEID;
        device = 0;
    }
    if (device >= list.size())
        return MMSYSERR_BADDEVICEID;
    if (!format)
        return MMSYSERR_INVALPARAM;
    MMRESULT r = check_format(list[device], format);
    if (r != MMSYSERR_NOERROR)
        return r;
    DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_WINDOW && kind != CALLBACK_THREAD && kind != CALLBACK_FUNCTION &&
        kind != CALLBACK_EVENT)
        return MMSYSERR_INVALFLAG;
    if (!(flags & WAVE_FORMAT_QUERY) && !handle)
        return MMSYSERR_INVALPARAM;

    // A query opens without blocking, so it does not wait for a busy device. A real stream needs
    // blocking mode, in which its worker's reads and writes wait for the device.
    snd_pcm_t *pcm = nullptr;
    int e = snd_pcm_open(&pcm, list[device].alsa_name.c_str(),
                         dir == output ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE,
                         (flags & WAVE_FORMAT_QUERY) ? SND_PCM_NONBLOCK : 0);
    if (e < 0)
        return e == -EBUSY ? MMSYSERR_ALLOCATED : MMSYSERR_NODRIVER;
    snd_pcm_hw_params_t *hw;
    snd_pcm_hw_params_alloca(&hw);
    // The 50 ms period matches chunk_frames, a twentieth of a second. ALSA may choose nearby
    // values for both times.
    unsigned buffer_us = 200000, period_us = 50000;
    // The rate is set exactly, without a nearby substitute, since pace and the caller count on the
    // format's own rate.
    bool ok = snd_pcm_hw_params_any(pcm, hw) >= 0 &&
              snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
              snd_pcm_hw_params_set_format(pcm, hw, format->wBitsPerSample == 8 ? SND_PCM_FORMAT_U8
                                                                             : SND_PCM_FORMAT_S16_LE) >= 0 &&
              snd_pcm_hw_params_set_channels(pcm, hw, format->nChannels) >= 0 &&
              snd_pcm_hw_params_set_rate(pcm, hw, format->nSamplesPerSec, 0) >= 0;
    // Asked before the buffer times are set, so a query answers for the format alone.
    if (ok && (flags & WAVE_FORMAT_QUERY)) {
        snd_pcm_close(pcm);
        return MMSYSERR_NOERROR;
    }
    ok = ok && snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer_us, nullptr) >= 0 &&
         snd_pcm_hw_params_set_period_time_near(pcm, hw, &period_us, nullptr) >= 0 && snd_pcm_hw_params(pcm, hw) >= 0;
    if (!ok) {
        snd_pcm_close(pcm);
        return WAVERR_BADFORMAT;
    }

    stream *s = new stream;
    s->dir = dir;
    s->device = device;
    s->format = *format;
    s->flags = flags;
    s->callback = callback;
    s->instance = instance;
    s->pcm = pcm;
    // Input waits for waveInStart.
    s->running = dir == output;
    // Enters the table before the notification, so that a callback can already use the handle.
    s->handle = add(s);
    *handle = s->handle;
    // Sent before the worker starts, so the open message comes ahead of any header's. Headers
    // queued from the callback wait until the worker runs.
    notify(s, dir == output ? WOM_OPEN : WIM_OPEN, 0);
    s->worker = std::thread(dir == output ? play : record, s);
    return MMSYSERR_NOERROR;
}

// Refuses while headers are queued, and the stream then stays open and usable. For input this
// includes empty buffers, which a reset must return first.
MMRESULT close_stream(stream *s)
{
    {
        std::unique_lock<std::mutex> held(s->lock);
        if (!s->queue.empty())
            return WAVERR_STILLPLAYING;
        s->quit = true;
        s->changed.notify_all();
    }
    // Joined with the lock released, because the worker needs it to see `quit`. It may still be
    // notifying about its last header, so the PCM, the handle and the stream must outlive this
    // line.
    s->worker.join();
    // Lets the data still in ALSA's buffer play out before the close; captured data has no such
    // need.
    if (s->dir == output)
        snd_pcm_drain(s->pcm);
    snd_pcm_close(s->pcm);
    remove(s->handle);
    // The caller hears of the close before the call returns.
    notify(s, s->dir == output ? WOM_CLOSE : WIM_CLOSE, 0);
    // Last, because notify still reads the flags, callback and handle.
    delete s;
    return MMSYSERR_NOERROR;
}

// Nothing is locked or mapped here; preparing is only a flag that enqueue demands. Preparing twice
// succeeds, but not while the header is queued.
MMRESULT prepare(stream *s, LPWAVEHDR h, UINT size)
{
    if (!s)
        return MMSYSERR_INVALHANDLE;
    // A null data pointer is accepted only together with length zero.
    if (!h || size < sizeof(WAVEHDR) || (!h->lpData && h->dwBufferLength))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    if (h->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    h->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// Succeeds also for a header that was never prepared; only a queued one is refused.
MMRESULT unprepare(stream *s, LPWAVEHDR h, UINT size)
{
    if (!s)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    if (h->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// Hands the header to the worker. It must be prepared and not yet queued, so no header is in the
// queue twice.
MMRESULT enqueue(stream *s, LPWAVEHDR h, UINT size)
{
    if (!s)
        return MMSYSERR_INVALHANDLE;
    if (!h || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(s->lock);
    if (!(h->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (h->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    // WHDR_DONE from an earlier round is cleared, or a caller that polls the flag would take the
    // header as finished at once.
    h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    if (s->dir == input)
        h->dwBytesRecorded = 0;
    s->queue.push_back(h);
    s->changed.notify_all();
    return MMSYSERR_NOERROR;
}

// Returns every queued header, done, in order.
MMRESULT reset(stream *s)
{
    if (!s)
        return MMSYSERR_INVALHANDLE;
    std::deque<WAVEHDR *> returned;
    {
        std::unique_lock<std::mutex> held(s->lock);
        // From here the worker is idle and `abort` keeps it so, which makes it possible to take
        // the queue and use the PCM below.
        halt(s, held);
        // Headers that arrived while halt waited are returned as well.
        returned.swap(s->queue);
        for (WAVEHDR *h : returned)
            h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        if (s->dir == input)
            s->running = false;
        // Drop throws away what ALSA still holds and leaves the PCM stopped; prepare makes it
        // ready for the next data.
        snd_pcm_drop(s->pcm);
        snd_pcm_prepare(s->pcm);
        s->clock_set = false;
        // Cleared when the queue is already empty and before the lock is released, so the worker
        // has nothing to take up until a new header comes.
        s->abort = false;
    }
    // Done without the lock, so a callback may queue a header again. It then goes into the
    // stream's new queue and is not returned by this reset.
    for (WAVEHDR *h : returned)
        notify(s, s->dir == output ? WOM_DONE : WIM_DATA, reinterpret_cast<DWORD_PTR>(h));
    return MMSYSERR_NOERROR;
}

// Serves both capability structures. `id` is a device number, or the handle of an open stream of
// this direction, which stands for its device.
template <typename CAPS> MMRESULT get_caps(direction dir, UINT_PTR id, CAPS *caps, UINT size)
{
    const std::vector<wave::device> &list = devices(dir);
    if (id >= first_handle) {
        stream *s = find(reinterpret_cast<HANDLE>(id), dir);
        if (!s)
            return MMSYSERR_INVALHANDLE;
        id = s->device;
    } else if (id == WAVE_MAPPER && !list.empty())
        id = 0;
    if (id >= list.size())
        return MMSYSERR_BADDEVICEID;
    if (!caps)
        return MMSYSERR_INVALPARAM;
    const wave::device &d = list[id];
    // Filled in full and copied afterwards, so a caller with a smaller `size` gets the leading
    // part and nothing is written beyond it.
    CAPS full = {};
    full.wMid = MM_UNMAPPED;
    full.wPid = MM_PID_UNMAPPED;
    full.vDriverVersion = (SND_LIB_MAJOR << 8) | SND_LIB_MINOR;
    snprintf(full.szPname, sizeof(full.szPname), "%s", d.label.c_str());
    full.dwFormats = d.formats;
    full.wChannels = d.channels;
    // The output structure is larger than the input one by this member; the size test tells them
    // apart at compile time.
    if constexpr (sizeof(CAPS) == sizeof(WAVEOUTCAPSA))
        full.dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME | WAVECAPS_SAMPLEACCURATE;
    memcpy(caps, &full, size < sizeof(full) ? size : sizeof(full));
    return MMSYSERR_NOERROR;
}

// A device number in place of a handle, or an open stream.
MMRESULT message(direction dir, HANDLE handle, UINT msg, DWORD_PTR param1, DWORD_PTR param2)
{
    const std::vector<wave::device> &list = devices(dir);
    ULONG_PTR id = reinterpret_cast<ULONG_PTR>(handle);
    // The handle case replaces `id` with the stream's device number, so both cases share the range
    // check below.
    if (id >= first_handle) {
        stream *s = find(handle, dir);
        if (!s)
            return MMSYSERR_INVALHANDLE;
        id = s->device;
    }
    if (id >= list.size())
        return MMSYSERR_BADDEVICEID;
    return device_message(list[id], msg, param1, param2);
}

// The device whose volume a handle or device number names.
MMRESULT volume_device(HWAVEOUT handle, UINT *device)
{
    // Volume belongs to the device, not the stream: setting it through one handle changes every
    // output stream on that device.
    ULONG_PTR id = reinterpret_cast<ULONG_PTR>(handle);
    if (id >= first_handle) {
        stream *s = find(handle, output);
        if (!s)
            return MMSYSERR_INVALHANDLE;
        id = s->device;
    }
    if (id >= devices(output).size())
        return MMSYSERR_BADDEVICEID;
    *device = static_cast<UINT>(id);
    return MMSYSERR_NOERROR;
}

} // namespace

extern "C" {

UINT WINAPI waveOutGetNumDevs(void) { return static_cast<UINT>(devices(output).size()); }

UINT WINAPI waveInGetNumDevs(void) { return static_cast<UINT>(devices(input).size()); }

MMRESULT WINAPI waveOutGetDevCapsA(UINT_PTR device, LPWAVEOUTCAPSA caps, UINT size)
{
    return get_caps(output, device, caps, size);
}

MMRESULT WINAPI waveInGetDevCapsA(UINT_PTR device, LPWAVEINCAPSA caps, UINT size)
{
    return get_caps(input, device, caps, size);
}

MMRESULT WINAPI waveOutGetErrorTextA(MMRESULT error, LPSTR text, UINT size) { return error_text(error, text, size); }

MMRESULT WINAPI waveInGetErrorTextA(MMRESULT error, LPSTR text, UINT size) { return error_text(error, text, size); }

MMRESULT WINAPI waveOutMessage(HWAVEOUT device, UINT msg, DWORD_PTR param1, DWORD_PTR param2)
{
    return message(output, device, msg, param1, param2);
}

MMRESULT WINAPI waveInMessage(HWAVEIN device, UINT msg, DWORD_PTR param1, DWORD_PTR param2)
{
    return message(input, device, msg, param1, param2);
}

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT handle, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback,
                            DWORD_PTR instance, DWORD flags)
{
    return open_stream(output, reinterpret_cast<HANDLE *>(handle), device, format, callback, instance, flags);
}

MMRESULT WINAPI waveInOpen(LPHWAVEIN handle, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback,
                           DWORD_PTR instance, DWORD flags)
{
    return open_stream(input, reinterpret_cast<HANDLE *>(handle), device, format, callback, instance, flags);
}

MMRESULT WINAPI waveOutClose(HWAVEOUT handle)
{
    stream *s = find(handle, output);
    // The handle is looked up per call, so after a successful close it names no stream and a
    // second close gives MMSYSERR_INVALHANDLE.
    return s ? close_stream(s) : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI waveInClose(HWAVEIN handle)
{
    stream *s = find(handle, input);
    return s ? close_stream(s) : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI waveOutGetVolume(HWAVEOUT handle, LPDWORD volume)
{
    UINT device;
    MMRESULT r = volume_device(handle, &device);
    if (r != MMSYSERR_NOERROR)
        return r;
    if (!volume)
        return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(volume_lock);
    *volume = device < volumes.size() ? volumes[device] : 0xFFFFFFFF;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutSetVolume(HWAVEOUT handle, DWORD volume)
{
    UINT device;
    MMRESULT r = volume_device(handle, &device);
    if (r != MMSYSERR_NOERROR)
        return r;
    std::lock_guard<std::mutex> guard(volume_lock);
    // New entries get full volume: setting device 2 first makes three entries, with 0 and 1 at
    // 0xFFFFFFFF.
    if (volumes.size() <= device)
        volumes.resize(device + 1, 0xFFFFFFFF);
    volumes[device] = volume;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return prepare(find(handle, output), header, size);
}

MMRESULT WINAPI waveInPrepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size)
{
    return prepare(find(handle, input), header, size);
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return unprepare(find(handle, output), header, size);
}

MMRESULT WINAPI waveInUnprepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size)
{
    return unprepare(find(handle, input), header, size);
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size)
{
    return enqueue(find(handle, output), header, size);
}

MMRESULT WINAPI waveInAddBuffer(HWAVEIN handle, LPWAVEHDR header, UINT size)
{
    return enqueue(find(handle, input), header, size);
}

MMRESULT WINAPI waveOutReset(HWAVEOUT handle) { return reset(find(handle, output)); }

MMRESULT WINAPI waveInReset(HWAVEIN handle) { return reset(find(handle, input)); }

MMRESULT WINAPI waveInStart(HWAVEIN handle)
{
    stream *s = find(handle, input);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::mutex> guard(s->lock);
    // Starting a running stream changes nothing and still succeeds.
    if (!s->running) {
        s->running = true;
        // The time spent stopped must not count, so the clock starts with the first data after
        // this.
        s->clock_set = false;
        snd_pcm_start(s->pcm);
        // The worker may have been waiting with headers queued and needs `running` to go on.
        s->changed.notify_all();
    }
    return MMSYSERR_NOERROR;
}

// The buffer being filled goes back with what it holds; empty ones stay
// queued for the next start.
MMRESULT WINAPI waveInStop(HWAVEIN handle)
{
    stream *s = find(handle, input);
    if (!s)
        return MMSYSERR_INVALHANDLE;
    std::unique_lock<std::mutex> held(s->lock);
    if (!s->running)
        return MMSYSERR_NOERROR;
    // Ends the worker's loop after its present chunk. `abort` is not used, because the queue is to
    // survive.
    s->running = false;
    s->changed.notify_all();
    // The lock is released while waiting, so the worker can finish its chunk and record its
    // length.
    s->changed.wait(held, [s] { return s->current == nullptr; });
    WAVEHDR *partial = nullptr;
    // If the worker filled its header, it has already removed it, and the front is then the next
    // one with zero bytes. So at most one header goes back from here.
    if (!s->queue.empty() && s->queue.front()->dwBytesRecorded > 0) {
        partial = s->queue.front();
        s->queue.pop_front();
        partial->dwFlags = (partial->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    // Capture ends and unread data is dropped, so the next start does not begin with old sound.
    // The worker is idle, so the PCM is not in use.
    snd_pcm_drop(s->pcm);
    snd_pcm_prepare(s->pcm);
    // Released before the notification, as the callback may queue the buffer again.
    held.unlock();
    if (partial)
        notify(s, WIM_DATA, reinterpret_cast<DWORD_PTR>(partial));
    return MMSYSERR_NOERROR;
}

} // extern "C"
