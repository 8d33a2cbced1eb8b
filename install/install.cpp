#include "install/install.h"

#include "install/app_config.h"
#include "install/closing_report.h"
#include "install/directory_step.h"
#include "install/file_list.h"
#include "install/firebird_server.h"
#include "install/flow_dialog.h"
#include "install/install_record.h"
#include "install/payload_step.h"
#include "install/program_folders.h"
#include "install/program_links.h"
#include "install/request_checks.h"
#include "payload/catalogue.h"

void run_install(const InstallRequest& request, FlowDialog& dialog, WaitNotice& notice, FbClientModule& client)
{
    CheckedInstall checked;
    if (!check_install_request(request, dialog, checked))
        return;
    const InstallContext& run = checked.run;
    ProgramFolders folders(dialog); // no link is put in their place until the last write
    if (!folders.hold_for_install(run.directory, run.kind) || !directory_ready(dialog, run.directory) ||
        !folders.hold_made_directory(run.directory, run.kind))
        return;
    // Only now, when nothing can refuse the run, does the field become the
    // program directory: a refused run leaves the installation that removal
    // works on alone.
    dialog.take_program_directory(run.directory);

    FileList unwritten;
    if (!write_payload(dialog, run, folders, unwritten))
        return;
    const LinkResults links = create_program_links(dialog, run.directory);
    if (!write_app_config(run, checked.server_name.c_str(), checked.server_directory.c_str()))
        note_file(unwritten, app_config_file);
    write_install_record(run.directory);

    dialog.show_installed(true);
    report_outcome(dialog, links, unwritten);
    install_firebird_server(run.kind, dialog, notice, client);
}
