// What a window of another process looks like on the screen: its client
// area's pixels, read back from the screen, and saved as PNG for people.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels; // row by row from the top, as RGB()

    COLORREF at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool empty() const { return pixels.empty(); }
};

// The window's client area as shown, once two readings in a row agree (the
// program may still be drawing). Empty when the screen cannot be read.
Capture capture_client(HWND window);

// The window's client area as the screen shows it right now, read once and
// without sending the window anything: for a window whose thread is blocked
// and takes no messages (capture_client would wait for it).
Capture capture_client_now(HWND window);

// Writes the capture as a 24-bit PNG through the Windows imaging component.
// Creates the file's folder. false on any failure.
bool save_png(const Capture& capture, const std::wstring& path);
