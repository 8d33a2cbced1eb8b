#include "payload/extract.h"

#include "payload/load_payload.h"
#include "payload/staged_file.h"
#include "support/format.h"
#include "support/message_box.h"
#include "support/path_exists.h"
#include "support/path_join.h"

namespace {

// A kept directory and the names the extraction joins to it.
constexpr size_t extract_path_capacity = 2 * path_capacity;
// Room for any path the extraction forms, so that no failure goes untold.
constexpr size_t message_capacity = extract_path_capacity + 64;

// Writes each piece into the temporary file. After a failed write (or none
// opened) it drops the rest, so that the stream is still checked to its end
// and a damaged payload is told whether or not the disk took its file.
class StagedSink final : public UnpackSink {
public:
    StagedSink(StagedFile& file, int opened) : file_(file), writing_(opened) {}
    void take(const unsigned char* bytes, uint32_t size) override
    {
        if (writing_ && !file_.write(bytes, size)) {
            writing_ = 0;
            file_.discard(); // frees the disk at once
        }
    }
    int all_written() const { return writing_; }

private:
    StagedFile& file_;
    int writing_;
};

} // namespace

int extract_payload(HWND window, const wchar_t* resource, const PayloadTarget& target, int options,
                    SubdirectoryGate* gate)
{
    WaitCursor cursor;
    PackedView packed;
    if (!find_payload(window, resource, packed, cursor))
        return 0;

    // A path that does not fit is skipped like a target that cannot be
    // written: cutting it would write somewhere else.
    const wchar_t* subdirectory = target.subdirectory;
    wchar_t path[extract_path_capacity];
    int formed = 0;
    if (subdirectory && *subdirectory) {
        wchar_t directory[extract_path_capacity];
        if (join_path(directory, target.directory, subdirectory)) {
            if (!path_exists(directory) && !CreateDirectoryW(directory, nullptr)) {
                cursor.restore();
                wchar_t text[message_capacity];
                if (format_text(text, L"Nie można utworzyć katalogu: %ls ...", directory))
                    show_warning(window, text);
                return 0;
            }
            if (gate && !gate->admit(subdirectory, directory, cursor))
                return 0;
            formed = join_path(path, directory, target.file_name);
        }
    } else {
        formed = join_path(path, target.directory, target.file_name);
    }

    StagedFile staged;
    StagedSink sink(staged, formed && staged.open(path));
    if (!unpack_streaming(packed, sink)) {
        staged.discard();
        warn_unpack_failed(window, resource, cursor);
        return 0;
    }
    if (!sink.all_written())
        return extract_not_written;
    const int placed = (options & extract_keep_existing) ? staged.place_unless_present() : staged.replace_target();
    return placed ? extract_written : extract_not_written;
}
