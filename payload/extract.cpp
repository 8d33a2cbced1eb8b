#include "payload/extract.h"

#include "payload/load_payload.h"
#include "payload/staged_file.h"
#include "support/format.h"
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
    StagedSink(StagedFile& file, bool opened) : file_(file), writing_(opened) {}
    void take(const unsigned char* bytes, uint32_t size) override
    {
        if (writing_ && !file_.write(bytes, size)) {
            writing_ = false;
            file_.discard(); // frees the disk at once
        }
    }
    bool all_written() const { return writing_; }

private:
    StagedFile& file_;
    bool writing_;
};

} // namespace

Extracted extract_payload(const MessageBoxOwner& boxes, const wchar_t* resource, const PayloadTarget& target,
                          int options, SubdirectoryGate* gate)
{
    WaitCursor cursor;
    PackedView packed;
    if (!find_payload(boxes, resource, packed, cursor))
        return Extracted::stopped;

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
                    boxes.warn(text);
                return Extracted::stopped;
            }
            if (gate && !gate->admit(subdirectory, directory, cursor))
                return Extracted::stopped;
            formed = join_path(path, directory, target.file_name);
        }
    } else {
        formed = join_path(path, target.directory, target.file_name);
    }

    StagedFile staged;
    StagedSink sink(staged, formed && staged.open(path));
    if (!unpack_streaming(packed, sink)) {
        staged.discard();
        warn_unpack_failed(boxes, resource, cursor);
        return Extracted::stopped;
    }
    if (!sink.all_written())
        return Extracted::not_written;
    const bool placed = (options & extract_keep_existing) ? staged.place_unless_present() : staged.replace_target();
    return placed ? Extracted::written : Extracted::not_written;
}
