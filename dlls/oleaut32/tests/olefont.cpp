/* Tests of oleaut32's standard font object: it is created from no
   description at all and answers for its own interface. */
#include <windows.h>
#include <olectl.h>

#include "test.h"

/* oleaut32.dll, loaded once by the entry and never freed. */
static HMODULE oleaut32_handle;

static HRESULT (WINAPI *pOleCreateFontIndirect)(LPFONTDESC, REFIID, LPVOID *);

extern "C" void olefont_entry(void)
{
    IFont *ifnt = NULL;
    IFont *font;
    HRESULT hres;

    oleaut32_handle = LoadLibraryA("oleaut32.dll");
    pOleCreateFontIndirect =
        (HRESULT (WINAPI *)(LPFONTDESC, REFIID, LPVOID *))GetProcAddress(oleaut32_handle, "OleCreateFontIndirect");
    if (!pOleCreateFontIndirect)
        return;

    hres = pOleCreateFontIndirect(NULL, IID_IFont, (LPVOID *)&ifnt);
    ok(hres == S_OK, "OCFI (NULL,..) does not return 0, but 0x%08lx\n", hres);
    ok(ifnt != NULL, "OCFI (NULL,..) returns NULL, instead of !NULL\n");
    /* without an object there is nothing to ask */
    if (!ifnt)
        return;

    font = ifnt;
    ifnt = NULL;
    hres = IFont_QueryInterface(font, IID_IFont, (LPVOID *)&ifnt);
    ok(hres == S_OK, "IFont_QI does not return S_OK, but 0x%08lx\n", hres);
    ok(ifnt != NULL, "IFont_QI does return NULL, instead of a ptr\n");
    /* both references stay until the process ends */
}
