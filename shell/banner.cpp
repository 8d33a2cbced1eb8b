/*
 * Paints a striped gradient and a plain bar over two placeholder controls, then centres a line of
 * text on each. The controls supply nothing but their rectangles, so moving them in the dialog
 * template moves the painting. The fills come before the text, which is drawn with a transparent
 * background. Brushes and fonts are made for each use and held by scoped objects, so nothing is
 * cached between paints.
 */
#include "shell/banner.h"

#include <cwchar>

#include "product.h"
#include "resources/dialog_ids.h"
#include "support/scoped.h"

namespace {

constexpr COLORREF footer_colour = RGB(0, 128, 128);
constexpr COLORREF title_text_colour = RGB(255, 255, 255);
constexpr COLORREF footer_text_colour = RGB(255, 255, 0);
constexpr const wchar_t* title_text = product_name;
constexpr const wchar_t* footer_text = L"C/C++   WIN32   FireBird SQL   ZLIB   Lumora";

// The frame control's rectangle in the dialog's client coordinates.
RECT control_client_rect(HWND dialog, int control_id)
{
    // If the control is missing, the rectangle stays zero, both corners map to the same point and
    // the result is empty.
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, control_id), &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    ScopedGdiObject brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

} // namespace

// Multiplying before dividing spreads the rounding over the stripes: at width 500 the edges run 0,
// 2, 4, 6, 9, so stripes are 2 or 3 pixels wide.
int banner_stripe_edge(int left, int width, int stripe) { return left + (width * stripe) / banner_stripe_count; }

// Stripes 0 to 219 give components 36 to 255; 220 would give 256, which RGB cuts to a byte,
// wrapping to 0.
COLORREF banner_stripe_colour(int stripe) { return RGB(0, 36 + stripe, 36 + stripe); }

void paint_banners(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);

    const RECT title = control_client_rect(window, IDC_BANNER);
    const int width = title.right - title.left;
    for (int stripe = 0; stripe < banner_stripe_count; ++stripe) {
        const RECT part{banner_stripe_edge(title.left, width, stripe), title.top,
                        banner_stripe_edge(title.left, width, stripe + 1), title.bottom};
        fill(dc, part, banner_stripe_colour(stripe));
    }

    const RECT footer = control_client_rect(window, IDC_FOOTER);
    fill(dc, footer, footer_colour);

    SetBkMode(dc, TRANSPARENT); // the glyphs leave the fills visible
    draw_banner_text(title_text, dc, title, title_text_colour);
    draw_banner_text(footer_text, dc, footer, footer_text_colour);
    EndPaint(window, &paint);
}

LOGFONTW banner_font(HDC dc)
{
    LOGFONTW font{};
    // A positive height asks for the cell height, a negative one for the character height. MulDiv
    // rounds to nearest: 96 * 20 / 72 = 26.67 becomes 27.
    font.lfHeight = MulDiv(GetDeviceCaps(dc, LOGPIXELSY), 20, 72);
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
    wcscpy(font.lfFaceName, L"Arial");
    return font;
}

void draw_banner_text(const wchar_t* text, HDC dc, const RECT& rect, COLORREF colour)
{
    const LOGFONTW font = banner_font(dc);
    ScopedGdiObject created(CreateFontIndirectW(&font));
    if (!created)
        return;
    HGDIOBJ previous = SelectObject(dc, created.get());
    SetTextColor(dc, colour);
    // DrawTextW takes a writable rectangle, hence the copy.
    RECT area = rect;
    DrawTextW(dc, text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_EXTERNALLEADING);
    // The font must leave the device context before its scoped owner deletes it.
    SelectObject(dc, previous);
}
