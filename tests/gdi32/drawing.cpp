// Drawing into a bitmap through a memory device context: rectangles,
// frames, lines and edges land on exactly the pixels the platform sets;
// text lands inside its cell in the text colour; a context without a
// bitmap draws nowhere; fonts are measured by their model.
#include <windows.h>

#include <limits.h>

#include <string>

#include "check.h"

namespace {

// Pixels are compared with these by exact equality, so the expected rows hold only where the
// bitmap stores full red, black and white unrounded.
const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), red = RGB(255, 0, 0);

// Owns a memory context and the bitmap selected into it for the length of one scope. A test draws
// through dc with ordinary GDI calls, then reads the result back through row or GetPixel.
struct canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    canvas(int w, int h)
    {
        HDC screen = GetDC(NULL);
        dc = CreateCompatibleDC(screen);
        // Made from the screen's context, not from dc: a new memory context is monochrome, and a
        // bitmap compatible with it could not hold red.
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(NULL, screen);
        // The bitmap selected before is kept, because the destructor must put it back before it
        // deletes this one.
        old = SelectObject(dc, bitmap);
        RECT all = {0, 0, w, h};
        // The fill leaves out the right and bottom edges, so {0, 0, w, h} covers the whole bitmap.
        // Every test on a canvas counts on starting from white.
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    ~canvas()
    {
        // The order matters: a bitmap still selected into a context cannot be deleted, so it is
        // first swapped out, then deleted, and the context goes last.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The pixels of one row as letters: '.' white, '#' black, 'r' red,
    // 'o' anything else.
    std::string row(int y, int from, int to)
    {
        std::string s;
        // The column to is left out, so row(1, 0, 7) gives seven letters. A column outside the
        // bitmap reads as CLR_INVALID and shows as 'o'.
        for (int x = from; x < to; x++) {
            COLORREF c = GetPixel(dc, x, y);
            s += c == white ? '.' : c == black ? '#' : c == red ? 'r' : 'o';
        }
        return s;
    }
    // Counts the pixels of r, right and bottom edges left out. A pixel outside the bitmap reads as
    // CLR_INVALID and would be counted, so r has to lie within the canvas.
    int count_not_white(const RECT &r)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                n += GetPixel(dc, x, y) != white;
        return n;
    }
};

void test_rectangles()
{
    canvas c(10, 10);
    HBRUSH brush = CreateSolidBrush(red);
    // Covers columns 2 to 4 of rows 2 and 3, so rows 1 and 4 on either side must stay white.
    RECT r = {2, 2, 5, 4};
    CHECK(FillRect(c.dc, &r, brush));
    CHECK_TEXT(c.row(1, 0, 7), ".......", "above a fill");
    CHECK_TEXT(c.row(2, 0, 7), "..rrr..", "a fill leaves out its right edge");
    CHECK_TEXT(c.row(4, 0, 7), ".......", "and its bottom edge");
    // The frame is one pixel thick: rows 6 and 8 are solid from column 1 to 5, and row 7 has only
    // columns 1 and 5.
    RECT f = {1, 6, 6, 9};
    FrameRect(c.dc, &f, (HBRUSH)GetStockObject(BLACK_BRUSH));
    CHECK_TEXT(c.row(6, 0, 7), ".#####.", "a frame's top");
    CHECK_TEXT(c.row(7, 0, 7), ".#...#.", "a frame's sides");
    // A system colour number + 1 stands for its brush.
    RECT g = {7, 0, 9, 1};
    FillRect(c.dc, &g, (HBRUSH)(COLOR_WINDOWTEXT + 1));
    CHECK_TEXT(c.row(0, 6, 10), ".##.", "a system colour brush");
    DeleteObject(brush);
}

void test_lines_and_shapes()
{
    canvas c(12, 12);
    MoveToEx(c.dc, 1, 1, NULL);
    LineTo(c.dc, 6, 1);
    CHECK_TEXT(c.row(1, 0, 8), ".#####..", "a line leaves out its last point");
    // LineTo moves the current position to its end point even though it does not draw it. This
    // line therefore starts at (6, 1) and sets rows 1 to 3 of column 6.
    LineTo(c.dc, 6, 4);
    CHECK_TEXT(c.row(3, 5, 8), ".#.", "on down from the last point");
    CHECK_TEXT(c.row(4, 5, 8), "...", "its end left out again");
    POINT was;
    MoveToEx(c.dc, 0, 0, &was);
    // MoveToEx hands back the position it replaces, here the end of the last line, (6, 4).
    CHECK(was.x == 6 && was.y == 4);

    HBRUSH brush = CreateSolidBrush(red);
    HGDIOBJ old_brush = SelectObject(c.dc, brush);
    Rectangle(c.dc, 2, 6, 7, 10);
    CHECK_TEXT(c.row(6, 1, 8), ".#####.", "a rectangle's outline in the pen");
    CHECK_TEXT(c.row(7, 1, 8), ".#rrr#.", "its inside in the brush");
    // With the null brush only the pen draws, so column 9 keeps the canvas white between the
    // outline's columns 8 and 10.
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Rectangle(c.dc, 8, 6, 11, 9);
    CHECK_TEXT(c.row(7, 8, 11), "#.#", "the null brush leaves the inside");
    SelectObject(c.dc, old_brush);
    DeleteObject(brush);
    CHECK(SetPixel(c.dc, 11, 11, red) == red);
    CHECK(GetPixel(c.dc, 11, 11) == red);
    // The canvas is 12 wide, so column 11 is the last one and 12 is already outside.
    CHECK(GetPixel(c.dc, 12, 0) == CLR_INVALID);
    CHECK(GetPixel(c.dc, -1, 0) == CLR_INVALID);
}

void test_edges()
{
    canvas c(8, 8);
    RECT r = {0, 0, 8, 8};
    // EDGE_SUNKEN is an outer and an inner ring, each one pixel wide. The checks below read column
    // 0 and 7 for the outer ring, 1 and 6 for the inner one. Without BF_MIDDLE the inside stays
    // white.
    CHECK(DrawEdge(c.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    CHECK_MSG(r.left == 2 && r.top == 2 && r.right == 6 && r.bottom == 6, "BF_ADJUST takes off two rings");
    CHECK(GetPixel(c.dc, 0, 3) == GetSysColor(COLOR_BTNSHADOW));
    CHECK(GetPixel(c.dc, 7, 3) == GetSysColor(COLOR_BTNHIGHLIGHT));
    CHECK(GetPixel(c.dc, 1, 3) == GetSysColor(COLOR_3DDKSHADOW));
    CHECK(GetPixel(c.dc, 6, 3) == GetSysColor(COLOR_3DLIGHT));
    CHECK(GetPixel(c.dc, 3, 3) == white);
    RECT m = {2, 2, 6, 6};
    // BDR_RAISEDINNER is a single ring, so column 2 is the edge and column 3 is already the
    // middle, which BF_MIDDLE fills with the button face.
    DrawEdge(c.dc, &m, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    CHECK(GetPixel(c.dc, 2, 3) == GetSysColor(COLOR_BTNHIGHLIGHT));
    CHECK(GetPixel(c.dc, 3, 3) == GetSysColor(COLOR_BTNFACE));
    // A focus rectangle twice leaves the pixels as they were.
    RECT f = {0, 0, 8, 8};
    COLORREF before = GetPixel(c.dc, 2, 0);
    // The rectangle is drawn by XOR, which is why a second call undoes the first. Its pattern is
    // dotted, so the pixel looked at has to be one that it changes.
    DrawFocusRect(c.dc, &f);
    CHECK(GetPixel(c.dc, 2, 0) != before);
    DrawFocusRect(c.dc, &f);
    CHECK(GetPixel(c.dc, 2, 0) == before);
}

void test_fonts()
{
    // No bitmap is selected: measuring text needs only the context's font.
    HDC dc = CreateCompatibleDC(NULL);
    TEXTMETRICA tm;
    CHECK(GetTextMetricsA(dc, &tm));
    CHECK_MSG(tm.tmHeight == 16 && tm.tmAscent == 13 && tm.tmDescent == 3 && tm.tmWeight == FW_BOLD,
              "the system font is 16 high and bold");
    SIZE whole, part1, part2;
    CHECK(GetTextExtentPoint32A(dc, "Extracting:", 11, &whole));
    GetTextExtentPoint32A(dc, "Extract", 7, &part1);
    GetTextExtentPoint32A(dc, "ing:", 4, &part2);
    // Characters are measured without kerning, so splitting the 11 characters into 7 and 4 loses
    // no width.
    CHECK_MSG(whole.cx == part1.cx + part2.cx && whole.cy == 16, "a text's width is the sum of its characters'");
    SIZE alphabet;
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    // The dialog base unit is the average letter width, rounded: an alphabet 390 to 441 wide gives
    // 15 or 16 after the division by 26, and (15 + 1) / 2 and (16 + 1) / 2 are both 8.
    CHECK_MSG((alphabet.cx / 26 + 1) / 2 == 8, "the system font's average width makes base units of 8");
    CHECK(!GetTextExtentPoint32A(dc, "x", -1, &whole));

    LOGFONTA lf = {};
    lf.lfHeight = -22;
    lf.lfWeight = FW_NORMAL;
    HFONT big = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, big);
    TEXTMETRICW tw;
    GetTextMetricsW(dc, &tw);
    // A positive lfHeight would ask for the cell height instead, which includes the internal
    // leading.
    CHECK_MSG(tw.tmHeight - tw.tmInternalLeading == 22, "a negative height is the character height");
    LOGFONTA back;
    CHECK(GetObjectA(big, sizeof(back), &back) == sizeof(back) && back.lfHeight == -22);
    SIZE wide;
    GetTextExtentPoint32A(dc, "Extracting:", 11, &wide);
    CHECK(wide.cx > whole.cx);
    // The font must leave the context before it is deleted; the type of 0 afterwards shows that
    // the handle is dead.
    SelectObject(dc, old);
    CHECK(DeleteObject(big));
    CHECK(GetObjectType(big) == 0);
    DeleteDC(dc);
}

void test_text()
{
    canvas c(120, 40);
    SetTextColor(c.dc, red);
    SetBkMode(c.dc, TRANSPARENT);
    CHECK(TextOutA(c.dc, 10, 5, "Stop", 4));
    SIZE size;
    GetTextExtentPoint32A(c.dc, "Stop", 4, &size);
    RECT cell = {10, 5, 10 + size.cx, 5 + size.cy};
    int inside = c.count_not_white(cell);
    RECT all = {0, 0, 120, 40};
    // Some ink must be found first, otherwise the comparison below would also hold for text that
    // was never drawn.
    CHECK_MSG(inside > 10, "text is drawn: " + std::to_string(inside));
    CHECK_MSG(c.count_not_white(all) == inside, "nothing outside its cell");
    // Opaque: the cell takes the background colour.
    canvas o(60, 20);
    SetBkMode(o.dc, OPAQUE);
    SetBkColor(o.dc, black);
    // A space has no ink, so a black pixel can only come from the opaque background.
    TextOutA(o.dc, 0, 0, " ", 1);
    CHECK(GetPixel(o.dc, 0, 0) == black);

    // DrawText: line breaks between words, and the rectangle it needs.
    HDC dc = CreateCompatibleDC(NULL);
    RECT r = {0, 0, 60, 0};
    // DT_CALCRECT measures without drawing and changes r. The result is a multiple of the 16-pixel
    // line height, and since top is 0 it equals the new bottom.
    int h = DrawTextA(dc, "one two three four", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    CHECK_MSG(h == 16 * 3 || h == 16 * 2 || h == 16 * 4, "wrapped into lines: " + std::to_string(h));
    CHECK(r.right <= 60 && r.bottom == h);
    RECT one = {0, 0, 0, 0};
    // "&&" stands for one ampersand and a single "&" only underlines the next letter, so the text
    // is as wide as the 8 characters of "A&B File".
    CHECK(DrawTextA(dc, "A&&B &File", -1, &one, DT_SINGLELINE | DT_CALCRECT) == 16);
    SIZE plain;
    GetTextExtentPoint32A(dc, "A&B File", 8, &plain);
    CHECK_MSG(one.right == plain.cx, "prefix characters take no room");
    DeleteDC(dc);
}

// Edges, sizes and points at the ends of the int range: what lies inside
// the bitmap is drawn as a smaller rectangle would draw it, and no
// rectangle comes back inverted or wrapped round.
void test_extreme_edges()
{
    canvas c(6, 6);
    HBRUSH brush = CreateSolidBrush(red);
    // The width, INT_MAX + 10, does not fit an int, so the fill has to be clipped without
    // computing it that way.
    RECT wide = {-10, 0, INT_MAX, 1};
    FillRect(c.dc, &wide, brush);
    CHECK_TEXT(c.row(0, 0, 6), "rrrrrr", "FillRect from -10 to INT_MAX");
    HGDIOBJ old_brush = SelectObject(c.dc, brush);
    // The right edge, 2 + INT_MAX, is past the int range as well; columns 2 to 5 are what remains
    // on the canvas. PatBlt takes the selected brush, hence red, while the lines below take the
    // black pen.
    PatBlt(c.dc, 2, 1, INT_MAX, 1, PATCOPY);
    CHECK_TEXT(c.row(1, 0, 6), "..rrrr", "PatBlt INT_MAX wide");
    MoveToEx(c.dc, INT_MAX, 2, NULL);
    LineTo(c.dc, 0, 2);
    CHECK_TEXT(c.row(2, 0, 6), ".#####", "a line from INT_MAX back to 0");
    MoveToEx(c.dc, 5, INT_MAX, NULL);
    LineTo(c.dc, 5, 3);
    CHECK_TEXT(c.row(4, 4, 6), ".#", "a line from INT_MAX up");
    // A rectangle whose right edge is INT_MIN draws its left side alone.
    Rectangle(c.dc, 1, 3, INT_MIN, 6);
    // The row is read only up to column 4, because column 5 already holds the line drawn from
    // INT_MAX.
    CHECK_TEXT(c.row(4, 0, 5), ".#...", "Rectangle to INT_MIN");
    SelectObject(c.dc, old_brush);
    DeleteObject(brush);
    CHECK_MSG(SetPixel(c.dc, INT_MAX, INT_MAX, red) == (COLORREF)-1 && GetPixel(c.dc, INT_MAX, 0) == CLR_INVALID,
              "a pixel at INT_MAX is outside");
    SetBkMode(c.dc, OPAQUE);
    CHECK(TextOutA(c.dc, INT_MAX - 2, INT_MAX - 2, "Stop", 4));
    // Both sides are 2^32 - 1 long, more than an int holds.
    RECT frame = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    CHECK(FrameRect(c.dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH)));
    CHECK(InvertRect(c.dc, &frame));

    HDC dc = CreateCompatibleDC(NULL);
    const struct {
        RECT in;
        UINT format;
        int height; // 0: not checked
        RECT out;   // the rectangle after DT_CALCRECT
        const char *what;
    } texts[] = {
        {{INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}, DT_SINGLELINE, 16, {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX},
         "measured near INT_MAX"},
        {{INT_MIN, 0, INT_MAX, 0}, DT_WORDBREAK, 16, {INT_MIN, 0, 0, 16}, "broken in the widest rectangle"},
    };
    for (const auto &t : texts) {
        RECT r = t.in;
        int h = DrawTextA(dc, "one two three four", -1, &r, t.format | DT_CALCRECT);
        SIZE whole;
        GetTextExtentPoint32A(dc, "one two three four", 18, &whole);
        RECT want = t.out;
        // A right edge of 0 in the table marks one that depends on the font: the four words fit on
        // one line, so the rectangle shrinks to INT_MIN plus their measured width.
        if (!want.right)
            want.right = INT_MIN + whole.cx;
        CHECK_MSG(h == t.height, std::string(t.what) + ": the height, got " + std::to_string(h));
        CHECK_MSG(r.left == want.left && r.top == want.top && r.right == want.right && r.bottom == want.bottom,
                  std::string(t.what) + ": the rectangle");
        // DT_CALCRECT has overwritten r, so the drawing calls start again from the table's
        // rectangle.
        r = t.in;
        CHECK_MSG(DrawTextA(dc, "one two three four", -1, &r, t.format | DT_CENTER) == t.height,
                  std::string(t.what) + ": drawn centred");
        // With DT_VCENTER the result is the offset from the rectangle's top to the text's bottom,
        // not the text height, so only its sign is checked.
        CHECK_MSG(DrawTextA(dc, "one two three four", -1, &r, t.format | DT_RIGHT | DT_VCENTER) > 0,
                  std::string(t.what) + ": drawn at the right");
    }
    // Two rings move left from 0 to 2, right from 4 to 2 and bottom up by 2, while top cannot go
    // beyond INT_MAX and stays.
    RECT edge = {0, INT_MAX, 4, INT_MAX};
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    CHECK_MSG(edge.left == 2 && edge.top == INT_MAX && edge.right == 2 && edge.bottom == INT_MAX - 2,
              "BF_ADJUST stops at INT_MAX");
    RECT focus = {INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX};
    CHECK(DrawFocusRect(dc, &focus));
    DeleteDC(dc);
}

// DT_EXPANDTABS: a tab becomes spaces up to the next stop, 8 average
// character widths apart, however long the line is.
void test_expanded_tabs()
{
    HDC dc = CreateCompatibleDC(NULL);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    const int stop = 8 * tm.tmAveCharWidth;
    SIZE space;
    GetTextExtentPoint32A(dc, " ", 1, &space);
    std::string long_line;
    for (int i = 0; i < 2000; i++)
        long_line += i % 3 ? "x\t" : "word\t\t";
    long_line += "end";
    const std::string texts[] = {"\t", "a\tb", "a\tbb\t\tc", "abcdefghijklmnop\tz", "\t\tx", long_line};
    for (const std::string &text : texts) {
        // The width the stops give: each tab adds whole spaces until the
        // width reaches the next stop past where the tab began.
        long long width = 0;
        for (char ch : text) {
            if (ch == '\t') {
                // The next stop is strictly past width, so a tab that begins on a stop still
                // advances. With a stop of 56 and a space of 5, say, a tab at 0 adds 12 spaces and
                // ends at 60; the one after it aims for 112.
                long long next = (width / stop + 1) * stop;
                do
                    width += space.cx;
                while (width < next);
                continue;
            }
            SIZE one;
            // The length of 1 is passed, so the lone character needs no terminator.
            GetTextExtentPoint32A(dc, &ch, 1, &one);
            width += one.cx;
        }
        RECT r = {0, 0, 0, 0};
        DrawTextA(dc, text.c_str(), (int)text.size(), &r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
        std::string what = text.size() > 20 ? "a line of 2,000 tabs and more" : "\"" + text + "\"";
        CHECK_MSG(r.right == width, what + ": width " + std::to_string(r.right) + ", the stops give " +
                                        std::to_string(width));
    }
    DeleteDC(dc);
}

void test_nowhere()
{
    // A context with no bitmap draws nothing and reads nothing.
    HDC dc = CreateCompatibleDC(NULL);
    RECT r = {0, 0, 5, 5};
    // Drawing without a bitmap still reports success; only reading a pixel back shows that there
    // is nothing there.
    CHECK(FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)));
    CHECK(TextOutA(dc, 0, 0, "x", 1));
    CHECK(GetPixel(dc, 0, 0) == CLR_INVALID);
    DeleteDC(dc);
    // The handle is dead after DeleteDC, so here the call itself must fail, unlike the ones above.
    CHECK(!PatBlt(dc, 0, 0, 1, 1, PATCOPY));
}

} // namespace

int main()
{
    // Each test makes its own contexts and bitmaps, so none depends on the order of these calls.
    test_rectangles();
    test_lines_and_shapes();
    test_edges();
    test_fonts();
    test_text();
    test_extreme_edges();
    test_expanded_tabs();
    test_nowhere();
    return check::summary("gdi32_drawing");
}
