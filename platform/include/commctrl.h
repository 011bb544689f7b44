/* comctl32: the common controls (progress bar, status bar, tab control),
   image lists and dynamic pointer arrays. */
#ifndef VOLE_COMMCTRL_H
#define VOLE_COMMCTRL_H

#include "windef.h"
#include "winuser.h"

/* Marks the functions below as imported from the library that implements them. */
#define WINCOMMCTRLAPI DECLSPEC_IMPORT

/* InitCommonControlsEx. */
typedef struct tagINITCOMMONCONTROLSEX {
    /* The caller sets this to the size of the structure. */
    DWORD dwSize;
    /* A combination of the ICC_ bits below. */
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
/* The union of the eight bits above, 0x01 to 0x80, not a class of its own. */
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800
#define ICC_PAGESCROLLER_CLASS 0x00001000
#define ICC_NATIVEFNTCTL_CLASS 0x00002000
#define ICC_STANDARD_CLASSES 0x00004000
#define ICC_LINK_CLASS 0x00008000

/* Styles that every common control takes. */
#define CCS_TOP 0x00000001L
#define CCS_NOMOVEY 0x00000002L
/* Equals CCS_TOP and CCS_NOMOVEY together, so the low two bits must be compared as a whole;
   testing one bit cannot tell the three apart. */
#define CCS_BOTTOM 0x00000003L
#define CCS_NORESIZE 0x00000004L
#define CCS_NOPARENTALIGN 0x00000008L
#define CCS_ADJUSTABLE 0x00000020L
#define CCS_NODIVIDER 0x00000040L
#define CCS_VERT 0x00000080L

/* Colours a control chooses itself. */
#define CLR_NONE 0xFFFFFFFFL
/* Both special values have a nonzero high byte, which no colour made by RGB has. */
#define CLR_DEFAULT 0xFF000000L

#define CCM_FIRST 0x2000
/* One number shared by several controls; PBM_SETBKCOLOR below is another name for it. */
#define CCM_SETBKCOLOR (CCM_FIRST + 1)

/* Notification codes of WM_NOTIFY. */
#define NM_FIRST (0U - 0U)
/* Codes count down from their base in unsigned arithmetic and wrap: this one is 0xFFFFFFFE, and
   TCN_FIRST is 0xFFFFFDDA. Compare them as unsigned values. */
#define NM_CLICK (NM_FIRST - 2)
#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)
#define SBN_FIRST (0U - 880U)

/* ---- progress bar --------------------------------------------------------- */

#define PROGRESS_CLASSA "msctls_progress32"
/* The u prefix makes 16-bit characters whatever the size of the compiler's wchar_t. */
#define PROGRESS_CLASSW u"msctls_progress32"
/* Names without a suffix mean the ANSI form throughout this header, whether or not UNICODE is
   defined. */
#define PROGRESS_CLASS PROGRESS_CLASSA

#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04

#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
/* Carries the two limits as full 32-bit values in wParam and lParam, where PBM_SETRANGE packs both
   into 16-bit halves of lParam. */
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

typedef struct {
    int iLow;
    int iHigh;
} PBRANGE, *PPBRANGE;

/* ---- status bar ----------------------------------------------------------- */

#define STATUSCLASSNAMEA "msctls_statusbar32"
#define STATUSCLASSNAMEW u"msctls_statusbar32"
#define STATUSCLASSNAME STATUSCLASSNAMEA

#define SBARS_SIZEGRIP 0x0100

/* These start at WM_USER + 1 just as the progress bar's messages do: SB_SETTEXTA and PBM_SETRANGE
   are the same number. Only the class of the receiving window tells them apart. */
#define SB_SETTEXTA (WM_USER + 1)
#define SB_GETTEXTA (WM_USER + 2)
#define SB_GETTEXTLENGTHA (WM_USER + 3)
#define SB_SETPARTS (WM_USER + 4)
#define SB_GETPARTS (WM_USER + 6)
#define SB_GETBORDERS (WM_USER + 7)
#define SB_SETMINHEIGHT (WM_USER + 8)
#define SB_SIMPLE (WM_USER + 9)
#define SB_GETRECT (WM_USER + 10)
#define SB_SETTEXTW (WM_USER + 11)
#define SB_GETTEXTLENGTHW (WM_USER + 12)
#define SB_GETTEXTW (WM_USER + 13)
#define SB_ISSIMPLE (WM_USER + 14)
#define SB_SETTEXT SB_SETTEXTA
#define SB_GETTEXT SB_GETTEXTA
#define SB_GETTEXTLENGTH SB_GETTEXTLENGTHA

/* The drawing kind of a part, in the high word of SB_SETTEXT's wParam and
   of SB_GETTEXTLENGTH's result. */
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200
#define SBT_RTLREADING 0x0400
#define SBT_OWNERDRAW 0x1000

/* ---- tab control ---------------------------------------------------------- */

#define WC_TABCONTROLA "SysTabControl32"
#define WC_TABCONTROLW u"SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLA

#define TCS_SCROLLOPPOSITE 0x0001
#define TCS_BOTTOM 0x0002
/* Shares its bit with TCS_BOTTOM; TCS_VERTICAL decides which of the two is meant. */
#define TCS_RIGHT 0x0002
#define TCS_MULTISELECT 0x0004
#define TCS_FLATBUTTONS 0x0008
#define TCS_FORCEICONLEFT 0x0010
#define TCS_FORCELABELLEFT 0x0020
#define TCS_HOTTRACK 0x0040
#define TCS_VERTICAL 0x0080
/* Zero, like TCS_SINGLELINE and TCS_RIGHTJUSTIFY: these name the default and cannot be tested with
   a bit mask. Check that the opposite style is absent instead. */
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_RIGHTJUSTIFY 0x0000
#define TCS_FIXEDWIDTH 0x0400
#define TCS_RAGGEDRIGHT 0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED 0x2000
#define TCS_TOOLTIPS 0x4000
#define TCS_FOCUSNEVER 0x8000

#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)
#define TCM_SETITEMA (TCM_FIRST + 6)
#define TCM_INSERTITEMA (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_SETITEMEXTRA (TCM_FIRST + 14)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_REMOVEIMAGE (TCM_FIRST + 42)
#define TCM_SETPADDING (TCM_FIRST + 43)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_SETMINTABWIDTH (TCM_FIRST + 49)
/* The wide item messages have numbers of their own, so a control can tell from the message which
   TCITEM form lParam points to. */
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCM_GETITEM TCM_GETITEMA
#define TCM_SETITEM TCM_SETITEMA
#define TCM_INSERTITEM TCM_INSERTITEMA

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010

#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002

#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
/* A mask of both bits, 0x0006: test it with & when it does not matter which part of the tab was
   hit. */
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

typedef struct tagTCITEMA {
    /* TCIF_ bits saying which of the other members are valid or wanted. */
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    /* Size of the buffer at pszText, in characters, used when text is being read back. */
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMA, *LPTCITEMA;

/* Differs from TCITEMA only in the character type of pszText, so both have the same size and
   offsets. */
typedef struct tagTCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMW, *LPTCITEMW;

typedef struct tagTCHITTESTINFO {
    POINT pt;
    /* Receives the TCHT_ result for the point in pt. */
    UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

#define TCITEM TCITEMA
#define LPTCITEM LPTCITEMA

/* ---- image lists ---------------------------------------------------------- */

struct _IMAGELIST;
/* The structure is never defined here, so programs can only pass the pointer along. */
typedef struct _IMAGELIST *HIMAGELIST;

#define ILC_MASK 0x0001
#define ILC_COLOR 0x0000
/* Covers the bits of all the depth values below. Those values equal the bits per pixel, 0x0018
   being 24, and ILC_MASK may be added to them. */
#define ILC_COLORDDB 0x00FE
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

/* ---- dynamic pointer arrays ----------------------------------------------- */

struct _DPA;
typedef struct _DPA *HDPA;

/* Returns a negative number, zero or a positive number as p1 sorts before, with or after p2;
   lParam is the value given to the sort or search. */
typedef int(CALLBACK *PFNDPACOMPARE)(void *p1, void *p2, LPARAM lParam);

/* The largest int, used as an insert position to mean the end of the array. */
#define DPA_APPEND 0x7fffffff
#define DPA_ERR (-1)

#define DPAS_SORTED 0x0001
#define DPAS_INSERTBEFORE 0x0002
#define DPAS_INSERTAFTER 0x0004

/* The count of pointers and the pointers themselves lead the array's
   record, as the platform's macros read them. */
#define DPA_GetPtrCount(hdpa) (*(int *)(hdpa))
/* Reads the pointer directly after the count, at offset 4. The array's record must keep these two
   members first and without padding between them. */
#define DPA_GetPtrPtr(hdpa) (*((void ***)(((BYTE *)(hdpa)) + sizeof(int))))
/* Indexes without any check: the array must exist and i must be from 0 to the count minus 1. */
#define DPA_FastGetPtr(hdpa, i) (DPA_GetPtrPtr(hdpa)[i])

#ifdef __cplusplus
/* Seven members of four bytes each. The check holds only where pointers and LPARAM are 32 bits
   wide, and it runs only in C++ sources. */
static_assert(sizeof(TCITEMA) == 28, "TCITEMA");
static_assert(sizeof(TCITEMW) == 28, "TCITEMW");
#endif

EXTERN_C_START

WINCOMMCTRLAPI void WINAPI InitCommonControls(void);
WINCOMMCTRLAPI BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX *icc);

WINCOMMCTRLAPI HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
WINCOMMCTRLAPI BOOL WINAPI ImageList_Destroy(HIMAGELIST list);
WINCOMMCTRLAPI BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int *cx, int *cy);
WINCOMMCTRLAPI int WINAPI ImageList_GetImageCount(HIMAGELIST list);

WINCOMMCTRLAPI HDPA WINAPI DPA_Create(int grow);
WINCOMMCTRLAPI BOOL WINAPI DPA_Destroy(HDPA dpa);
WINCOMMCTRLAPI BOOL WINAPI DPA_Grow(HDPA dpa, int count);
WINCOMMCTRLAPI LPVOID WINAPI DPA_GetPtr(HDPA dpa, int index);
WINCOMMCTRLAPI int WINAPI DPA_GetPtrIndex(HDPA dpa, const void *p);
WINCOMMCTRLAPI int WINAPI DPA_InsertPtr(HDPA dpa, int index, LPVOID p);
WINCOMMCTRLAPI BOOL WINAPI DPA_SetPtr(HDPA dpa, int index, LPVOID p);
WINCOMMCTRLAPI LPVOID WINAPI DPA_DeletePtr(HDPA dpa, int index);
WINCOMMCTRLAPI BOOL WINAPI DPA_DeleteAllPtrs(HDPA dpa);
WINCOMMCTRLAPI BOOL WINAPI DPA_Sort(HDPA dpa, PFNDPACOMPARE compare, LPARAM lParam);
/* With DPAS_SORTED the array must already be in the order that the same compare function defines,
   since the search relies on it. */
WINCOMMCTRLAPI int WINAPI DPA_Search(HDPA dpa, LPVOID find, int start, PFNDPACOMPARE compare, LPARAM lParam,
                                     UINT options);

EXTERN_C_END

#endif
