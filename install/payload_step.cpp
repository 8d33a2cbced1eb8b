#include "install/payload_step.h"

#include "install/program_directory.h"
#include "install/program_folders.h"
#include "payload/catalogue.h"
#include "payload/extract.h"
#include "support/path_exists.h"

bool write_payload(const MessageBoxOwner& boxes, const InstallContext& run, ProgramFolders& folders,
                   FileList& unwritten)
{
    for (const PayloadItem& item : payload_catalogue) {
        if (!payload_taken_by(item, run.kind))
            continue;
        wchar_t name[64];
        payload_relative_path(item, name);
        if (item.flags & PAYLOAD_KEEP_EXISTING) {
            wchar_t existing[derived_path_capacity];
            if (!program_path(existing, run.directory, name) || path_exists(existing))
                continue;
        }
        const PayloadTarget target{run.directory, item.subdirectory_w, item.file_name_w};
        const Extracted extracted = extract_payload(boxes, item.resource_w, target,
                                                    (item.flags & PAYLOAD_KEEP_EXISTING) ? extract_keep_existing : 0,
                                                    &folders);
        if (extracted == Extracted::stopped)
            return false;
        if (extracted == Extracted::not_written)
            note_file(unwritten, name);
    }
    return true;
}
