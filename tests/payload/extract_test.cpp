/*
 * Extracts crafted resources into scratch directories and compares the returned Extracted value,
 * the files on disk and the boxes shown. The fixture supplies the resource module, an owner that
 * records its boxes and a recorder for boxes without an owner. Three outcomes are kept apart:
 * written, also when an existing file is kept on request; not_written, a failed write with no box;
 * and stopped, with one warning to the owner. A bad resource or a subdirectory that cannot be made
 * stops, while a failure to write the file itself does not.
 */
#include "payload/extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/doubles/message_box_recorder.h"
#include "common/doubles/recording_box_owner.h"
#include "common/expected/expected_installation.h"
#include "common/machine/scratch_directory.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"
#include "payload_test_support.h"
#include "sample_payload.h"

namespace {

class ExtractPayload : public testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(unowned_.boxes.empty()) << "every box is the owner's"; }
    ModuleInstanceScope module_{crafted_resources()};
    MessageBoxRecorder unowned_;
    RecordingBoxOwner owner_;
};

// A null and an empty subdirectory both mean the program directory itself. The first intl call has
// to create the directory and the second has to accept that it exists.
TEST_F(ExtractPayload, WritesIntoTheProgramDirectoryAndCreatesAMissingSubdirectory)
{
    const std::wstring directory = fresh_scratch_directory(L"extract_into");
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), nullptr, L"firebird.conf"}, 0),
              Extracted::written);
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), L"", L"ib_util.dll"}, 0),
              Extracted::written);
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), L"intl", L"fbintl.dll"}, 0),
              Extracted::written);
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), L"intl", L"fbintl.conf"}, 0),
              Extracted::written); // the directory exists now
    // Bytes after the stream's end do not stop it.
    EXPECT_EQ(extract_payload(owner_, L"TRAILING_BYTES", PayloadTarget{directory.c_str(), nullptr, L"firebird.msg"},
                              0),
              Extracted::written);
    EXPECT_EQ(directory_listing(directory), L"firebird.conf firebird.msg ib_util.dll intl");
    EXPECT_EQ(directory_listing(directory + L"\\intl"), L"fbintl.conf fbintl.dll");
    for (const wchar_t* file : {L"\\firebird.conf", L"\\firebird.msg", L"\\ib_util.dll", L"\\intl\\fbintl.dll"})
        EXPECT_EQ(read_existing_file(directory + file), std::string(sample_payload)) << file;
    EXPECT_TRUE(owner_.boxes.empty());
}

// The file goes where the target names, whatever the current directory.
TEST_F(ExtractPayload, TheTargetIsTakenAsGivenNeverTheCurrentDirectory)
{
    const std::wstring directory = fresh_scratch_directory(L"extract_explicit");
    const std::wstring current = fresh_scratch_directory(L"extract_explicit_current");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(current.c_str()));
    // The current directory belongs to the whole process, so the result is held until the old one
    // is restored; otherwise later tests would run from this scratch directory.
    const Extracted result =
        extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), nullptr, L"firebird.exe"}, 0);
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(result, Extracted::written);
    EXPECT_EQ(directory_listing(directory), L"firebird.exe");
    EXPECT_EQ(read_existing_file(directory + L"\\firebird.exe"), std::string(sample_payload));
    EXPECT_EQ(directory_listing(current), L"");
}

// The name udf exists, but as a file, so nothing can be opened below it. That ends as not_written
// without a box, unlike a missing subdirectory that cannot be made, which stops with a warning.
TEST_F(ExtractPayload, ASubdirectoryNameTakenByAFileMakesAnUnreportedFailedWrite)
{
    const std::wstring directory = fresh_scratch_directory(L"extract_taken");
    EXPECT_TRUE(write_whole_file(directory + L"\\udf", "not a directory"));
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), L"udf", L"kr_udf.dll"}, 0),
              Extracted::not_written);
    EXPECT_EQ(read_existing_file(directory + L"\\udf"), "not a directory");
    EXPECT_TRUE(owner_.boxes.empty());
}

struct FailureCase {
    const wchar_t* resource;
    const wchar_t* subdirectory;
    const wchar_t* message; // after the owner's directory, for the directory case
};

class ExtractFailure : public ExtractPayload, public testing::WithParamInterface<FailureCase> {};

TEST_P(ExtractFailure, WarnsTheOwnerAndStops)
{
    // The missing directory is never created, so in the GOOD case udf cannot be made beneath it.
    // For the resource failures, its absence at the end shows that nothing was created there
    // first.
    const std::wstring directory = fresh_scratch_directory(L"extract_failure") + L"\\missing";
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
    EXPECT_EQ(extract_payload(owner_, GetParam().resource,
                              PayloadTarget{directory.c_str(), GetParam().subdirectory, L"plik.dat"}, 0),
              Extracted::stopped);
    EXPECT_EQ(GetCursor(), arrow);
    ASSERT_EQ(owner_.boxes.size(), 1u);
    const OwnedBox& box = owner_.boxes.back();
    const std::wstring message = GetParam().message;
    const bool names_directory = message.starts_with(L"Nie można utworzyć katalogu");
    EXPECT_EQ(box.text, names_directory ? message + directory + L"\\udf ..." : message);
    EXPECT_EQ(box.kind, BoxKind::warning);
    EXPECT_FALSE(std::filesystem::exists(directory));
}

// NO_SUCH_RESOURCE fails at loading, while EMPTY is found with zero bytes and so counts as a
// decompression error. HUGE_LENGTH puts a length of 4294967295 before an intact stream, and GOOD
// fails only through its subdirectory.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExtractFailure,
    testing::Values(FailureCase{L"NO_SUCH_RESOURCE", nullptr, L"Nie można załadować zasobu: NO_SUCH_RESOURCE ..."},
                    FailureCase{L"DAMAGED", nullptr, L"Błąd podczas dekompresji zasobu: DAMAGED ..."},
                    FailureCase{L"EMPTY", nullptr, L"Błąd podczas dekompresji zasobu: EMPTY ..."},
                    FailureCase{L"HUGE_LENGTH", nullptr, L"Błąd podczas dekompresji zasobu: HUGE_LENGTH ..."},
                    FailureCase{L"GOOD", L"udf", L"Nie można utworzyć katalogu: "}));

// CUT_OFF lacks the end of its stream, and LENGTH_PLUS_ONE has a whole stream that yields one byte
// fewer than its length promises. Each must be refused with the old program still in place, and
// the one owner collects a box per resource, hence 3.
TEST_F(ExtractPayload, ADamagedResourceLeavesTheOldFileAsItWasAndNoTemporaryFile)
{
    const std::wstring directory = fresh_scratch_directory(L"extract_damaged_keeps");
    EXPECT_TRUE(write_whole_file(directory + L"\\velkaris.exe", "the installed program"));
    for (const wchar_t* resource : {L"DAMAGED", L"CUT_OFF", L"LENGTH_PLUS_ONE"}) {
        EXPECT_EQ(extract_payload(owner_, resource, PayloadTarget{directory.c_str(), nullptr, L"velkaris.exe"}, 0),
                  Extracted::stopped)
            << resource;
        EXPECT_EQ(read_existing_file(directory + L"\\velkaris.exe"), "the installed program") << resource;
        EXPECT_EQ(directory_listing(directory), L"velkaris.exe") << resource;
    }
    EXPECT_EQ(owner_.boxes.size(), 3u);
}

// temporary_beside must give a name other than velkaris.exe.tmp, or the user's file would be taken
// for the leftover and lost. The stale temporary file must not block the run, and the final
// listing shows that it is gone.
TEST_F(ExtractPayload, ATemporaryFileLeftByAnEndedRunIsReplacedAndGone)
{
    const std::wstring directory = fresh_scratch_directory(L"extract_leftover");
    const std::wstring target = directory + L"\\velkaris.exe";
    EXPECT_TRUE(write_whole_file(temporary_beside(target), "cut short by a power cut"));
    EXPECT_TRUE(write_whole_file(directory + L"\\velkaris.exe.tmp", "the user's own file"));
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), nullptr, L"velkaris.exe"}, 0),
              Extracted::written);
    EXPECT_EQ(read_existing_file(target), std::string(sample_payload));
    EXPECT_EQ(read_existing_file(directory + L"\\velkaris.exe.tmp"), "the user's own file");
    EXPECT_EQ(directory_listing(directory), L"velkaris.exe velkaris.exe.tmp");
}

// With extract_keep_existing a file already there counts as written, so the result alone does not
// tell the caller whether bytes were stored; only the contents do.
TEST_F(ExtractPayload, KeepExistingWritesWhereNoFileStandsAndKeepsOneThatDoes)
{
    const std::wstring directory = fresh_scratch_directory(L"extract_keep");
    EXPECT_TRUE(write_whole_file(directory + L"\\firma.fdb", "the company's data"));
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), nullptr, L"firma.fdb"},
                              extract_keep_existing),
              Extracted::written);
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), nullptr, L"demo.fdb"},
                              extract_keep_existing),
              Extracted::written);
    EXPECT_EQ(read_existing_file(directory + L"\\firma.fdb"), "the company's data");
    EXPECT_EQ(read_existing_file(directory + L"\\demo.fdb"), std::string(sample_payload));
    EXPECT_EQ(directory_listing(directory), L"demo.fdb firma.fdb");
    EXPECT_TRUE(owner_.boxes.empty());
}

// ExtractFailure looks at the cursor after the call has returned; here the recorded box holds the
// cursor from the time it was shown. DAMAGED fails before any file is written to the target.
TEST_F(ExtractPayload, TheWaitCursorIsGoneBeforeTheBoxAppears)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
    EXPECT_EQ(extract_payload(owner_, L"DAMAGED", PayloadTarget{L"C:\\", nullptr, L"plik.dat"}, 0),
              Extracted::stopped);
    ASSERT_EQ(owner_.boxes.size(), 1u);
    EXPECT_EQ(owner_.boxes[0].cursor, arrow);
}

TEST_F(ExtractPayload, TargetPathsBeyondTheirBuffersAreSkippedNotCut)
{
    // The program directory at its longest: 511 characters.
    std::wstring directory = fresh_scratch_directory(L"extract_long");
    // Each round adds 101 characters, so from a shorter start the loop ends between 400 and 500.
    // The last part adds a separator and 510 minus the size: from 450, 1 + 60 more gives 511.
    while (directory.size() < 400)
        directory += L"\\" + std::wstring(100, L'd');
    directory += L"\\" + std::wstring(510 - directory.size(), L'e');
    ASSERT_EQ(directory.size(), 511u);
    const std::wstring subdirectory = std::wstring(255, L's') + L"\\" + std::wstring(10, L't');
    create_directories(directory + L"\\" + subdirectory);

    // 1034 characters in all: cut to 1023, the path would still name a
    // file in the existing subdirectory.
    const std::wstring file_name = std::wstring(255, L'f');
    // The sum is 511 + 1 + 266 + 1 + 255 = 1034, where 266 is 255 + 1 + 10. A cut at 1023 would
    // leave a usable name of 244 letters, so the empty listing is what proves the path was
    // skipped.
    EXPECT_EQ(extract_payload(owner_, L"GOOD",
                              PayloadTarget{directory.c_str(), subdirectory.c_str(), file_name.c_str()}, 0),
              Extracted::not_written);
    EXPECT_EQ(directory_listing(directory + L"\\" + subdirectory), L"");
    EXPECT_TRUE(owner_.boxes.empty());

    // A subdirectory that cannot be made is told, however long its path.
    EXPECT_EQ(extract_payload(owner_, L"GOOD", PayloadTarget{directory.c_str(), L"missing\\udf", L"kr_udf.dll"}, 0),
              Extracted::stopped);
    EXPECT_EQ(directory_listing(directory), std::wstring(255, L's'));
    ASSERT_EQ(owner_.boxes.size(), 1u);
    EXPECT_EQ(owner_.boxes[0].text, L"Nie można utworzyć katalogu: " + directory + L"\\missing\\udf ...");
}

} // namespace
