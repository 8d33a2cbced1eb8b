// The two banners the installer dialog paints over its frame controls 90
// (title: a teal-to-cyan gradient with the product name in white) and 91
// (footer: plain teal with the technology line in yellow).
#pragma once

#include <windows.h>

inline constexpr int banner_stripe_count = 220;

// The x where gradient stripe `stripe` (0 to banner_stripe_count) of a
// banner starting at `left`, `width` pixels wide, begins; stripe 220 gives
// the right edge, so consecutive stripes tile the banner exactly.
int banner_stripe_edge(int left, int width, int stripe);

// The colour of gradient stripe `stripe`: RGB(0, 36 + stripe, 36 + stripe).
COLORREF banner_stripe_colour(int stripe);

// The whole BeginPaint ... EndPaint cycle of the installer dialog `window`:
// both banners in full, whatever the update region.
void paint_banners(HWND window);

// The banner font for `dc`: bold Arial, a cell height of 20 points of the
// device's vertical resolution (27 pixels at 96 per inch).
LOGFONTW banner_font(HDC dc);

// Draws `text` centred on one line in `rect` in bold Arial of 20 points of
// the device; draws nothing when the font cannot be made. Leaves the text
// colour and background mode as it set them.
void draw_banner_text(const wchar_t* text, HDC dc, const RECT& rect, COLORREF colour);
