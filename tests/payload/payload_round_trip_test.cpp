// The payload of the built installer: every catalogue resource unpacks, and
// extracts, to exactly the bytes of its payload file.
#include <gtest/gtest.h>

#include <string>

#include "common/doubles/recording_box_owner.h"
#include "common/driver/process_driver.h"
#include "common/driver/setup_resources.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "payload/catalogue.h"
#include "payload/extract.h"
#include "payload/packed_resource.h"
#include "payload_test_support.h"

namespace {

// Payload files are stored under the resource's name, not under file_name_w, the name that the
// extracted file gets.
std::string payload_file(const PayloadItem& item)
{
    return read_existing_file(std::wstring(VELKARIS_PAYLOAD_FILES) + L"\\" + item.resource_w);
}

TEST(PayloadRoundTrip, EveryResourceUnpacksToItsPayloadFile)
{
    ModuleInstanceScope module(setup_resources());
    // Checked before the loop, so that a module that did not load is reported once here and not as
    // a failed lookup of the first resource.
    ASSERT_NE(setup_resources(), nullptr);
    for (const PayloadItem& item : payload_catalogue) {
        PackedView raw;
        ASSERT_EQ(find_raw_resource(raw, item.resource_w), 1) << item.resource;
        // Covers the reads of bytes 4 and 5 below: four length bytes and a two-byte zlib header,
        // with at least one byte of data after them.
        ASSERT_GT(raw.size, 6u) << item.resource;
        EXPECT_EQ(raw.bytes[4], 0x78) << item.resource; // compress at the default level
        EXPECT_EQ(raw.bytes[5], 0x9C) << item.resource;
        MyArray unpacked;
        ASSERT_EQ(unpack_resource(unpacked, raw), 1) << item.resource;
        const std::string file = payload_file(item);
        // Compared inside EXPECT_TRUE, so a mismatch prints the two sizes and not the whole binary
        // contents.
        EXPECT_TRUE(std::string(unpacked.as<const char>(), unpacked.byte_size) == file)
            << item.resource << ": " << unpacked.byte_size << " bytes unpacked, " << file.size() << " in the file";
    }
}

TEST(PayloadRoundTrip, EveryRowExtractsToItsPayloadFile)
{
    ModuleInstanceScope module(setup_resources());
    const std::wstring directory = fresh_scratch_directory(L"round_trip");
    const RecordingBoxOwner boxes;
    // The rows share one directory, and each file is read back before the next row is extracted.
    for (const PayloadItem& item : payload_catalogue) {
        ASSERT_EQ(extract_payload(boxes, item.resource_w,
                                  PayloadTarget{directory.c_str(), item.subdirectory_w, item.file_name_w}, 0),
                  Extracted::written)
            << item.resource;
        std::wstring path = directory + L"\\";
        // An empty subdirectory puts the file straight into the directory, while L"intl" with
        // L"fbintl.dll" gives directory\intl\fbintl.dll. The pointer is dereferenced, so a
        // catalogue row must hold an empty text here and not null.
        if (*item.subdirectory_w)
            path += std::wstring(item.subdirectory_w) + L"\\";
        EXPECT_TRUE(read_existing_file(path + item.file_name_w) == payload_file(item)) << item.resource;
    }
}

#if VELKARIS_DEMO_PAYLOAD_BUILT

// Finds a catalogue row by the text of its resource name and returns a reference to the row
// itself, not a copy. An unknown name throws, which googletest reports as a failure of the calling
// test.
const PayloadItem& row(const char* resource)
{
    for (const PayloadItem& item : payload_catalogue)
        if (std::string(item.resource) == resource)
            return item;
    throw std::logic_error(resource);
}

TEST(DemonstrationPayload, TheLicenceIsPolishInCodePage1250WithCrLfLines)
{
    const std::string licence = payload_file(row("LICENCJA"));
    ASSERT_GT(licence.size(), 3000u);
    // Each LF must have a CR right before it: "a\r\n" passes, "a\n" fails at byte 1. The test of i
    // > 0 keeps an LF at the very start from reading before the text. A CR without an LF is not
    // looked for.
    for (size_t i = 0; i < licence.size(); ++i)
        ASSERT_TRUE(licence[i] != '\n' || (i > 0 && licence[i - 1] == '\r')) << "a bare LF at byte " << i;
    // With no output buffer the call only counts the UTF-16 units needed, and MB_ERR_INVALID_CHARS
    // makes it return 0 for a byte that code page 1250 does not define. The explicit length keeps
    // a terminating zero out of the count.
    const int units = MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, licence.data(), int(licence.size()), nullptr, 0);
    ASSERT_GT(units, 0);
    std::wstring text(units, L'\0');
    MultiByteToWideChar(1250, 0, licence.data(), int(licence.size()), text.data(), units);
    EXPECT_TRUE(text.starts_with(L"UMOWA LICENCYJNA UŻYTKOWNIKA KOŃCOWEGO\r\n"));
    EXPECT_NE(text.find(L"Zaznaczenie pola akceptacji"), std::wstring::npos);
}

TEST(DemonstrationPayload, TheApplicationHoldsItsMutexWhileItsWindowIsOpen)
{
    ModuleInstanceScope module(setup_resources());
    const std::wstring directory = fresh_scratch_directory(L"demo_application");
    // No subdirectory is given, so the program is expected directly in the scratch directory,
    // where it is started from below.
    ASSERT_EQ(extract_payload(RecordingBoxOwner(), L"EXE_VELK",
                              PayloadTarget{directory.c_str(), nullptr, L"velkaris.exe"}, 0),
              Extracted::written);

    DrivenProcess application((directory + L"\\velkaris.exe").c_str(), directory.c_str());
    ASSERT_TRUE(application.started());
    HWND window = nullptr;
    // The window appears some time after the process starts, so it is polled for, up to 10
    // seconds. The process id is compared because a copy of the application already open would
    // have a window of the same title.
    wait_until(
        [&] {
            HWND found = FindWindowW(nullptr, L"Velkaris - Zodov a Zaded");
            DWORD process = 0;
            GetWindowThreadProcessId(found, &process);
            window = found && process == application.id() ? found : nullptr;
            return window != nullptr;
        },
        10000);
    ASSERT_NE(window, nullptr);
    // OpenMutexW does not create a mutex, so a handle here proves that the name already existed.
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"VelkarisMutexName");
    EXPECT_NE(mutex, nullptr);
    // A named mutex lives as long as any handle to it is open. Keeping this one would make the
    // last check of the test find the name even after the application has gone.
    if (mutex)
        CloseHandle(mutex);

    // Posting returns at once, where sending would wait for the window procedure to finish. The
    // exit must then follow within 10 seconds with code 0.
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(application.wait_exit(10000), std::optional<DWORD>(0));
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, L"VelkarisMutexName"), nullptr);
}

#endif

} // namespace
