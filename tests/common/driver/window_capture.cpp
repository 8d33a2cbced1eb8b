/*
 * Copies a window's client area from the screen into a Capture and writes captures out as PNG
 * files. capture_client repeats capture_client_now until two pictures in a row agree, and both
 * rest on read_screen, which gives an empty Capture on failure. Since the pixels come from the
 * screen, whatever covers the window is captured with it.
 */
#include "common/driver/window_capture.h"

#include <wincodec.h>
#include <wrl/client.h>

#include "common/driver/process_driver.h"

using Microsoft::WRL::ComPtr;

namespace {

Capture read_screen(const RECT& area)
{
    Capture capture;
    capture.width = area.right - area.left;
    capture.height = area.bottom - area.top;
    if (capture.width <= 0 || capture.height <= 0)
        return {};
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = capture.width;
    // A negative height makes the bitmap top-down, so bits[0] is the top left pixel.
    info.bmiHeader.biHeight = -capture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    DWORD* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ previous = bitmap ? SelectObject(memory, bitmap) : nullptr;
    const bool read = bitmap &&
                      BitBlt(memory, 0, 0, capture.width, capture.height, screen, area.left, area.top, SRCCOPY);
    if (read) {
        capture.pixels.reserve(size_t(capture.width) * capture.height);
        // The bitmap keeps blue in the lowest byte and COLORREF keeps red there, so the two are
        // swapped: 0x00FF8000 becomes 0x000080FF.
        for (int i = 0; i < capture.width * capture.height; ++i)
            capture.pixels.push_back(RGB(GetBValue(bits[i]), GetGValue(bits[i]), GetRValue(bits[i])));
    }
    // A bitmap must be out of its device context before it can be deleted.
    if (previous)
        SelectObject(memory, previous);
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return read ? capture : Capture{};
}

// Initialises COM on this thread for the scope, when it was not already.
class ComScope {
public:
    // Success includes S_FALSE, for a thread already initialised, which also needs its
    // CoUninitialize. A failed call must not be balanced.
    ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComScope()
    {
        if (initialised_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

void create_folders_for(const std::wstring& path)
{
    // Starting at 3 skips a root such as C:\. For C:\out\a\x.png this creates C:\out and C:\out\a;
    // folders already there just make the call fail, which is ignored.
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

} // namespace

Capture capture_client_now(HWND window)
{
    RECT area{};
    GetClientRect(window, &area);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
    return read_screen(area);
}

Capture capture_client(HWND window)
{
    Capture previous;
    for (int attempt = 0; attempt < 20; ++attempt) {
        settle(window);
        Capture current = capture_client_now(window);
        if (current.empty())
            return {};
        // The first round compares with an empty picture, so at least two captures are taken. If
        // 20 rounds bring no match, the last picture is returned.
        if (current.pixels == previous.pixels)
            return current;
        previous = std::move(current);
        Sleep(100); // Wine copies window contents to the screen on its own schedule
    }
    return previous;
}

bool save_png(const Capture& capture, const std::wstring& path)
{
    if (capture.empty())
        return false;
    create_folders_for(path);
    // Declared before the COM pointers so that it is destroyed after them, once they have released
    // their objects.
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
        return false;
    if (FAILED(factory->CreateStream(&stream)) || FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)))
        return false;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)))
        return false;
    if (FAILED(encoder->CreateNewFrame(&frame, nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(UINT(capture.width), UINT(capture.height))))
        return false;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // The encoder may substitute another format, but the rows below are laid out as 24-bit BGR
    // only.
    if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat24bppBGR)
        return false;
    // Rounds each row up to a multiple of four bytes: 5 pixels take 15 bytes and get 16.
    const UINT stride = UINT(capture.width * 3 + 3) & ~3u;
    std::vector<BYTE> rows(size_t(stride) * capture.height);
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x) {
            BYTE* pixel = &rows[size_t(y) * stride + size_t(x) * 3];
            const COLORREF colour = capture.at(x, y);
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    // The frame has to be committed before the encoder that holds it.
    return SUCCEEDED(frame->WritePixels(UINT(capture.height), stride, UINT(rows.size()), rows.data())) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}
