// The system parameter test module with every read of a setting failing
// (ERROR_NOT_ENOUGH_MEMORY, which no not-supported rule takes for the
// platform lacking the action): a test program of the harness whose one
// test runs the module and then prints how many sets followed a failed
// read of the same setting.  None may: a value that was never read must
// not be set back as the "original".  settings.cpp runs it.
#define SystemParametersInfoA failing_read_spi_a
#define SystemParametersInfoW failing_read_spi_w
#include "sysparams.cpp"
#undef SystemParametersInfoA
#undef SystemParametersInfoW
// The real ones, which the header declared under the shims' names.
extern "C" WINUSERAPI BOOL WINAPI SystemParametersInfoA(UINT action, UINT ui, PVOID pv, UINT flags);
extern "C" WINUSERAPI BOOL WINAPI SystemParametersInfoW(UINT action, UINT ui, PVOID pv, UINT flags);

#include <set>

namespace {

// The read of each setting and the set that writes it.
const struct {
    UINT get;
    UINT set;
} pairs[] = {
    {SPI_GETBEEP, SPI_SETBEEP},
    {SPI_GETMOUSE, SPI_SETMOUSE},
    {SPI_GETKEYBOARDSPEED, SPI_SETKEYBOARDSPEED},
    {SPI_ICONHORIZONTALSPACING, SPI_ICONHORIZONTALSPACING},
    {SPI_GETSCREENSAVETIMEOUT, SPI_SETSCREENSAVETIMEOUT},
    {SPI_GETSCREENSAVEACTIVE, SPI_SETSCREENSAVEACTIVE},
    {SPI_GETKEYBOARDDELAY, SPI_SETKEYBOARDDELAY},
    {SPI_ICONVERTICALSPACING, SPI_ICONVERTICALSPACING},
    {SPI_GETICONTITLEWRAP, SPI_SETICONTITLEWRAP},
    {SPI_GETMENUDROPALIGNMENT, SPI_SETMENUDROPALIGNMENT},
    {SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS},
    {SPI_GETWORKAREA, SPI_SETWORKAREA},
    {SPI_GETSHOWSOUNDS, SPI_SETSHOWSOUNDS},
    {SPI_GETMOUSEHOVERWIDTH, SPI_SETMOUSEHOVERWIDTH},
    {SPI_GETMOUSEHOVERHEIGHT, SPI_SETMOUSEHOVERHEIGHT},
    {SPI_GETMOUSEHOVERTIME, SPI_SETMOUSEHOVERTIME},
    {SPI_GETWHEELSCROLLLINES, SPI_SETWHEELSCROLLLINES},
    {SPI_GETMENUSHOWDELAY, SPI_SETMENUSHOWDELAY},
    {SPI_GETDESKWALLPAPER, SPI_SETDESKWALLPAPER},
};

std::set<UINT> unread; // sets whose setting could not be read
LONG sets_after_failed_reads;
LONG failed_reads;

BOOL spi(UINT action, UINT ui, PVOID pv, UINT flags, bool wide)
{
    for (const auto &p : pairs) {
        bool is_read = p.get == action && (p.get != p.set || pv);
        if (is_read) {
            unread.insert(p.set);
            InterlockedIncrement(&failed_reads);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        if (p.set == action && unread.count(action))
            InterlockedIncrement(&sets_after_failed_reads);
    }
    return wide ? SystemParametersInfoW(action, ui, pv, flags) : SystemParametersInfoA(action, ui, pv, flags);
}

} // namespace

extern "C" BOOL WINAPI failing_read_spi_a(UINT action, UINT ui, PVOID pv, UINT flags)
{
    return spi(action, ui, pv, flags, false);
}

extern "C" BOOL WINAPI failing_read_spi_w(UINT action, UINT ui, PVOID pv, UINT flags)
{
    return spi(action, ui, pv, flags, true);
}

extern "C" void sysparams_reads_entry(void)
{
    sysparams_entry();
    printf("failed reads: %ld, sets after them: %ld\n", (long)failed_reads, (long)sets_after_failed_reads);
}
