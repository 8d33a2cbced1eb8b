/*
 * Walks the payload catalogue in its own order, extracts the rows of the run's kind one by one,
 * and lets each result decide whether to go on, note the file or end the run.
 */
#include "install/payload_step.h"

#include "install/program_folders.h"
#include "payload/catalogue.h"
#include "payload/extract.h"
#include "payload/row_path.h"
#include "support/path_exists.h"

bool write_payload(const MessageBoxOwner& boxes, const InstallContext& run, ProgramFolders& folders,
                   FileList& unwritten)
{
    for (const PayloadItem& item : payload_catalogue) {
        if (!payload_taken_by(item, run.kind))
            continue;
        const RowPath file(run.directory, item);
        // A path that does not fit cannot be checked for an existing file, so such a row is
        // skipped too, and is not noted as unwritten.
        if ((item.flags & PAYLOAD_KEEP_EXISTING) && (!file.fits() || path_exists(file.path())))
            continue;
        const PayloadTarget target{run.directory, item.subdirectory_w, item.file_name_w};
        const Extracted extracted = extract_payload(boxes, item.resource_w, target,
                                                    (item.flags & PAYLOAD_KEEP_EXISTING) ? extract_keep_existing : 0,
                                                    &folders);
        if (extracted == Extracted::stopped)
            return false;
        if (extracted == Extracted::not_written)
            note_file(unwritten, file.relative());
    }
    return true;
}
