// The banner geometry and text drawing, on a bitmap of this process.
#include "shell/banner.h"

#include <gtest/gtest.h>

#include "support/scoped.h"

namespace {

// Neighbouring stripes share an edge, so three facts prove a tiling without gaps or overlaps: the
// first edge is left, the last is left + width, and no edge lies before the one preceding it. At
// width 0 they force all the edges onto left.
TEST(BannerStripes, TileTheBannerExactlyWhateverItsWidth)
{
    for (int left : {0, 13, -7}) {
        for (int width = 0; width <= 1000; ++width) {
            EXPECT_EQ(banner_stripe_edge(left, width, 0), left);
            EXPECT_EQ(banner_stripe_edge(left, width, banner_stripe_count), left + width) << width;
            for (int stripe = 0; stripe < banner_stripe_count; ++stripe)
                ASSERT_LE(banner_stripe_edge(left, width, stripe), banner_stripe_edge(left, width, stripe + 1))
                    << "width " << width << " stripe " << stripe;
        }
    }
}

TEST(BannerStripes, NarrowBannersGetEmptyStripesWideOnesEvenStripes)
{
    // A stripe is empty when its two edges coincide. With 120 empty, 100 stripes are left to share
    // 100 pixels, one each; 440 pixels give 440 / 220 = 2 per stripe.
    int empty = 0;
    for (int stripe = 0; stripe < banner_stripe_count; ++stripe)
        empty += banner_stripe_edge(0, 100, stripe) == banner_stripe_edge(0, 100, stripe + 1);
    EXPECT_EQ(empty, 120) << "100 pixels for 220 stripes";
    for (int stripe = 0; stripe < banner_stripe_count; ++stripe)
        ASSERT_EQ(banner_stripe_edge(5, 440, stripe + 1) - banner_stripe_edge(5, 440, stripe), 2);
}

// Green and blue rise by one per stripe from 36, so stripe 219 reaches 255, the top of a byte.
// COLORREF keeps red in the low byte, hence 0x242400 for red 0 with green and blue 0x24.
TEST(BannerStripes, RunFromDarkTealToCyanWithoutWrapping)
{
    EXPECT_EQ(banner_stripe_colour(0), COLORREF(0x242400));
    EXPECT_EQ(banner_stripe_colour(219), COLORREF(0xFFFF00));
    for (int stripe = 0; stripe < banner_stripe_count; ++stripe) {
        const COLORREF colour = banner_stripe_colour(stripe);
        ASSERT_EQ(GetRValue(colour), 0);
        ASSERT_EQ(GetGValue(colour), 36 + stripe);
        ASSERT_EQ(GetBValue(colour), 36 + stripe);
    }
}

// A 32-bit top-down bitmap selected into a memory device context.
struct Canvas {
    static constexpr int width = 400, height = 60;
    Canvas()
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // Negative height puts the top row first in memory, which at() relies on for y * width +
        // x; 32-bit pixels leave no padding between rows.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0));
        previous = SelectObject(dc, bitmap.get());
    }
    ~Canvas()
    {
        // GDI does not delete a bitmap that is still selected into a device context. This body
        // runs before the members are destroyed, so the bitmap is deselected by the time its owner
        // releases it.
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    COLORREF at(int x, int y) const
    {
        // The stored pixel has blue in its low byte, where COLORREF has red, so the two are
        // swapped: yellow is 0xFFFF00 in memory and comes back as 0x00FFFF.
        const DWORD bgr = pixels[y * width + x];
        return RGB(GetBValue(bgr), GetGValue(bgr), GetRValue(bgr));
    }
    HDC dc = CreateCompatibleDC(nullptr);
    ScopedGdiObject bitmap;
    HGDIOBJ previous = nullptr;
    DWORD* pixels = nullptr;
};

TEST(BannerText, IsCentredInItsRectangleInTheGivenColourOverTheFill)
{
    Canvas canvas;
    ASSERT_NE(canvas.pixels, nullptr);
    const RECT whole{0, 0, Canvas::width, Canvas::height};
    ScopedGdiObject teal(CreateSolidBrush(RGB(0, 128, 128)));
    FillRect(canvas.dc, &whole, static_cast<HBRUSH>(teal.get()));
    SetBkMode(canvas.dc, TRANSPARENT);

    const RECT banner{50, 10, 350, 50};
    draw_banner_text(L"C/C++   WIN32", canvas.dc, banner, RGB(255, 255, 0));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(255, 255, 0)) << "the colour is left set";

    // Starts inside out so that the first inked pixel sets all four sides; with no ink, 400 < 0
    // fails below. Right and bottom are exclusive, hence the + 1.
    RECT ink{Canvas::width, Canvas::height, 0, 0};
    int outside = 0;
    for (int y = 0; y < Canvas::height; ++y)
        for (int x = 0; x < Canvas::width; ++x) {
            const COLORREF colour = canvas.at(x, y);
            if (colour == RGB(0, 128, 128))
                continue;
            POINT point{x, y};
            outside += !PtInRect(&banner, point);
            ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                   std::max<LONG>(ink.bottom, y + 1)};
        }
    EXPECT_EQ(outside, 0);
    ASSERT_LT(ink.left, ink.right) << "nothing drawn";
    EXPECT_NEAR((ink.left + ink.right) / 2, 200, 3) << "centred across";
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 4) << "centred down";
    EXPECT_EQ(canvas.at(0, 0), RGB(0, 128, 128)) << "the fill shows beside the text";
}

TEST(BannerText, FontIsBoldArialOfTwentyPointsOfTheDevice)
{
    HDC screen = GetDC(nullptr);
    const LOGFONTW font = banner_font(screen);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // At 96 dots per inch, 96 * 20 / 72 is 26.67, which MulDiv rounds to 27.
    EXPECT_EQ(font.lfHeight, MulDiv(dpi, 20, 72));
    if (dpi == 96) {
        EXPECT_EQ(font.lfHeight, 27);
    }
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    EXPECT_EQ(font.lfPitchAndFamily, 0x22);
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.lfItalic | font.lfUnderline | font.lfStrikeOut, 0);
    EXPECT_EQ(font.lfWidth | font.lfEscapement | font.lfOrientation, 0);
}

} // namespace
