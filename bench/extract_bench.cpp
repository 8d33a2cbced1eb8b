// Times extracting the whole payload of a built installer through the
// installer's own extract_payload, against a plain copy of the same payload
// files, and reports the process's peak working set.
//
//   extract_bench <velkaris-setup.exe> <payload folder> <empty work folder>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "payload/catalogue.h"
#include "payload/extract.h"
#include "shell/installer_state.h"
#include "shell/message_box.h"

namespace {

constexpr int rounds = 3;

int report_box(const MessageBoxRequest& request)
{
    std::fwprintf(stderr, L"message box: %ls\n", request.text_w ? request.text_w : L"(ANSI)");
    return IDOK;
}

double seconds_since(LARGE_INTEGER start)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

bool is_server_setup_program(const PayloadItem& item)
{
    return item.taken_by & (TAKEN_BY_SERVER_SETUP_32 | TAKEN_BY_SERVER_SETUP_64) &&
           std::wstring(item.file_name_w) == L"firebird.exe";
}

// Every row the way the installer writes it; the setup programs land in the
// current directory, which is the target folder.
bool extract_all(const std::wstring& target)
{
    wcscpy(installer_state.install_dir, target.c_str());
    SetCurrentDirectoryW(target.c_str());
    for (const PayloadItem& item : payload_catalogue)
        if (!extract_payload(nullptr, item.resource_w, item.file_name_w, item.subdirectory_w,
                             is_server_setup_program(item)))
            return false;
    return true;
}

bool copy_all(const std::wstring& payload, const std::wstring& target)
{
    for (const PayloadItem& item : payload_catalogue) {
        std::wstring path = target + L"\\";
        if (*item.subdirectory_w) {
            path += std::wstring(item.subdirectory_w) + L"\\";
            CreateDirectoryW(path.c_str(), nullptr);
        }
        if (!CopyFileW((payload + L"\\" + item.resource_w).c_str(), (path + item.file_name_w).c_str(), FALSE))
            return false;
    }
    return true;
}

unsigned long long payload_bytes(const std::wstring& payload)
{
    unsigned long long total = 0;
    for (const PayloadItem& item : payload_catalogue) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW((payload + L"\\" + item.resource_w).c_str(), GetFileExInfoStandard, &data))
            total += (unsigned long long)data.nFileSizeHigh << 32 | data.nFileSizeLow;
    }
    return total;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fwprintf(stderr, L"usage: extract_bench <velkaris-setup.exe> <payload folder> <work folder>\n");
        return 2;
    }
    module_instance = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module_instance) {
        std::fwprintf(stderr, L"cannot load %ls\n", argv[1]);
        return 1;
    }
    set_message_box_hook(report_box);
    const std::wstring payload = argv[2], work = argv[3];
    const std::wstring extracted = work + L"\\extracted", copied = work + L"\\copied";
    CreateDirectoryW(extracted.c_str(), nullptr);
    CreateDirectoryW(copied.c_str(), nullptr);

    double best_extract = 1e9, best_copy = 1e9;
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        if (!extract_all(extracted)) {
            std::fwprintf(stderr, L"extraction failed\n");
            return 1;
        }
        best_extract = std::min(best_extract, seconds_since(start));
        QueryPerformanceCounter(&start);
        if (!copy_all(payload, copied)) {
            std::fwprintf(stderr, L"copy failed (error %lu)\n", GetLastError());
            return 1;
        }
        best_copy = std::min(best_copy, seconds_since(start));
    }

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    const double megabytes = double(payload_bytes(payload)) / 1e6;
    std::printf("payload: %zu files, %.1f MB unpacked\n", payload_catalogue_size, megabytes);
    std::printf("extract_payload, all rows (best of %d): %.3f s, %.1f MB/s\n", rounds, best_extract,
                megabytes / best_extract);
    std::printf("plain copy of the same files (best of %d): %.3f s, %.1f MB/s\n", rounds, best_copy,
                megabytes / best_copy);
    std::printf("ratio extract / copy: %.2f\n", best_extract / best_copy);
    std::printf("peak working set: %.1f MB\n", double(memory.PeakWorkingSetSize) / 1e6);
    return 0;
}
