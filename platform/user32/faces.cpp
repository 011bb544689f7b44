// What the controls' faces share: the font, the push button's raised or
// pushed face, text that is greyed when disabled, and the boxes of check
// boxes and radio buttons.
#include "controls.h"

HFONT face_font(const control_state &st)
{
    return st.font ? st.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void draw_push_face(HDC dc, RECT &r, bool pushed, bool is_default)
{
    if (is_default) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (pushed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&r, -1, -1);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        OffsetRect(&r, 1, 1);
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
}

void draw_face_text(HDC dc, const wstring16 &text, RECT r, UINT format, bool enabled)
{
    SetBkMode(dc, TRANSPARENT);
    if (enabled) {
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, format);
        return;
    }
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT light = r;
    OffsetRect(&light, 1, 1);
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &light, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, format);
    SetTextColor(dc, old);
}

void draw_check_mark(HDC dc, RECT box, bool radio, UINT check, bool enabled)
{
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &box, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    if (check == BST_UNCHECKED)
        return;
    COLORREF mark = GetSysColor(check == BST_INDETERMINATE || !enabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    HBRUSH brush = CreateSolidBrush(mark);
    if (radio) {
        RECT dot = box;
        InflateRect(&dot, -2, -2);
        FillRect(dc, &dot, brush);
    } else {
        // A tick: down from the left, then up to the right, 3 pixels thick.
        static const int drop[7] = {2, 3, 4, 3, 2, 1, 0};
        for (int i = 0; i < 7; i++) {
            RECT col = {box.left + 1 + i, box.top + 1 + drop[i], box.left + 2 + i, box.top + 4 + drop[i]};
            FillRect(dc, &col, brush);
        }
    }
    DeleteObject(brush);
}
