// The standard font object: what it answers for, its reference count, and
// the description it holds.
#include <windows.h>
#include <olectl.h>

#include <cstring>

#include "check.h"

namespace {

// Checks the standard font object in three groups: the interfaces it answers for, its count under
// several threads, and the properties it stores. refs_of reads the count by adding a reference and
// giving it back, since Release returns what remains. That number is only steady while no other
// thread uses the font, so threads calls it after waiting for its workers. Each group creates and
// releases its own fonts.
ULONG refs_of(IFont *f)
{
    f->lpVtbl->AddRef(f);
    return f->lpVtbl->Release(f);
}

void interfaces()
{
    IFont *font = nullptr;
    CHECK(OleCreateFontIndirect(nullptr, IID_IFont, reinterpret_cast<void **>(&font)) == S_OK && font);
    // Creation hands over one reference; the checks below count from it and return to it.
    CHECK(refs_of(font) == 1);

    /* IUnknown and IFont are the object itself, with a reference each */
    static const IID *const mine[] = {&IID_IUnknown, &IID_IFont};
    for (const IID *iid : mine) {
        void *got = nullptr;
        CHECK(IFont_QueryInterface(font, *iid, &got) == S_OK && got == font && refs_of(font) == 2);
        // Gives back the reference from the query, so the next pass starts from 1 again.
        IFont_Release(font);
    }
    /* anything else is not there, and the result says so */
    static const IID *const others[] = {&IID_IDispatch, &IID_ITypeInfo, &IID_IStorage};
    for (const IID *iid : others) {
        // Starts non-null, so the null checked below must have been written by the call.
        void *got = font;
        CHECK(IFont_QueryInterface(font, *iid, &got) == E_NOINTERFACE && got == nullptr && refs_of(font) == 1);
    }
    CHECK(IFont_QueryInterface(font, IID_IFont, nullptr) == E_POINTER);
    // The last Release takes the count to 0, and the font must not be used after it.
    CHECK(IFont_AddRef(font) == 2 && IFont_Release(font) == 1 && IFont_Release(font) == 0);

    /* creation asks for an interface too */
    void *got = &got;
    // got starts as its own address, a non-null value, so a call that left it alone would be
    // noticed.
    CHECK(OleCreateFontIndirect(nullptr, IID_IDispatch, &got) == E_NOINTERFACE && got == nullptr);
    CHECK(OleCreateFontIndirect(nullptr, IID_IFont, nullptr) == E_POINTER);
    IUnknown *unk = nullptr;
    CHECK(OleCreateFontIndirect(nullptr, IID_IUnknown, reinterpret_cast<void **>(&unk)) == S_OK && unk &&
          IUnknown_Release(unk) == 0);
}

/* References counted from several threads at once lose no count. */
IFont *shared_font;

// Each pass leaves the count where it was. If the count were not changed atomically, two threads
// could overwrite each other's update and the final count would be off.
DWORD WINAPI churn(LPVOID)
{
    for (int i = 0; i < 100000; i++) {
        IFont_AddRef(shared_font);
        IFont_Release(shared_font);
    }
    return 0;
}

void threads()
{
    // This reference is held until the workers are done, so their releases cannot bring the count
    // to 0.
    CHECK(OleCreateFontIndirect(nullptr, IID_IFont, reinterpret_cast<void **>(&shared_font)) == S_OK);
    HANDLE t[4];
    for (HANDLE &h : t)
        h = CreateThread(nullptr, 0, churn, nullptr, 0, nullptr);
    // Gives up after a minute, so a hanging worker shows as a failure.
    CHECK(WaitForMultipleObjects(4, t, TRUE, 60000) == WAIT_OBJECT_0);
    for (HANDLE h : t)
        CloseHandle(h);
    CHECK(refs_of(shared_font) == 1 && IFont_Release(shared_font) == 0);
}

void description()
{
    // The size is a CY, counted in ten-thousandths, so 95000 is 9.5 points.
    FONTDESC d = {sizeof(FONTDESC), const_cast<LPOLESTR>(u"Arial"), {{95000, 0}}, 700, 2, TRUE, FALSE, TRUE};
    IFont *font = nullptr;
    CHECK(OleCreateFontIndirect(&d, IID_IFont, reinterpret_cast<void **>(&font)) == S_OK);
    BSTR name = nullptr;
    CY size = {};
    SHORT weight = 0, charset = 0;
    // Each flag starts as the opposite of what the font holds, so a getter that writes nothing
    // fails its check.
    BOOL bold = FALSE, italic = FALSE, underline = TRUE, strike = FALSE;
    // memcmp counts bytes: five characters of two bytes each make 10.
    CHECK(IFont_get_Name(font, &name) == S_OK && SysStringLen(name) == 5 && std::memcmp(name, u"Arial", 10) == 0);
    SysFreeString(name);
    CHECK(IFont_get_Size(font, &size) == S_OK && size.int64 == 95000);
    CHECK(IFont_get_Weight(font, &weight) == S_OK && weight == 700 && IFont_get_Bold(font, &bold) == S_OK && bold);
    CHECK(IFont_get_Charset(font, &charset) == S_OK && charset == 2);
    CHECK(IFont_get_Italic(font, &italic) == S_OK && italic && IFont_get_Underline(font, &underline) == S_OK &&
          !underline && IFont_get_Strikethrough(font, &strike) == S_OK && strike);
    CHECK(IFont_get_Name(font, nullptr) == E_POINTER && IFont_get_Size(font, nullptr) == E_POINTER);

    /* a clone describes the same font until one of them changes */
    IFont *clone = nullptr;
    CHECK(IFont_Clone(font, &clone) == S_OK && clone && clone != font && IFont_IsEqual(font, clone) == S_OK);
    // Turning bold off is seen through the weight, which drops from 700 to 400.
    CHECK(IFont_put_Bold(clone, FALSE) == S_OK && IFont_get_Weight(clone, &weight) == S_OK && weight == 400);
    CHECK(IFont_IsEqual(font, clone) == S_FALSE && IFont_IsEqual(font, nullptr) == E_POINTER);
    BSTR other = SysAllocString(u"Courier");
    CHECK(IFont_put_Name(clone, other) == S_OK && IFont_put_Name(clone, nullptr) == E_INVALIDARG);
    // Freed before the name is read back below, so the font must have made its own copy.
    SysFreeString(other);
    CHECK(IFont_get_Name(clone, &name) == S_OK && SysStringLen(name) == 7);
    SysFreeString(name);
    CHECK(IFont_SetRatio(clone, 0, 1) == E_INVALIDARG && IFont_SetRatio(clone, 72, 2540) == S_OK);
    CHECK(IFont_Release(clone) == 0 && IFont_Release(font) == 0);

    /* a description of another size, or without a name, is refused */
    d.cbSizeofstruct = sizeof(FONTDESC) - 4;
    void *got = &got;
    CHECK(OleCreateFontIndirect(&d, IID_IFont, &got) == E_INVALIDARG && got == nullptr);
    // The size is right again, so only the missing name can cause the next refusal.
    d.cbSizeofstruct = sizeof(FONTDESC);
    d.lpstrName = nullptr;
    CHECK(OleCreateFontIndirect(&d, IID_IFont, &got) == E_INVALIDARG);

    /* the default: the system font, 12 points, normal weight */
    CHECK(OleCreateFontIndirect(nullptr, IID_IFont, reinterpret_cast<void **>(&font)) == S_OK);
    CHECK(IFont_get_Name(font, &name) == S_OK && SysStringLen(name) == 6 && std::memcmp(name, u"System", 12) == 0);
    SysFreeString(name);
    CHECK(IFont_get_Size(font, &size) == S_OK && size.int64 == 120000 && IFont_get_Bold(font, &bold) == S_OK && !bold);
    IFont_Release(font);
}

} // namespace

int main()
{
    interfaces();
    threads();
    description();
    return check::summary("oleaut32_fonts");
}
