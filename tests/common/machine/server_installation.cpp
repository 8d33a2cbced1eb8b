/*
 * Writes the setup plan as UTF-8 key=value lines, and clears the machine state by running the
 * registry and trace clean-ups in turn.
 */
#include "common/machine/server_installation.h"

#include "common/machine/firebird_registry.h"
#include "common/machine/installation_traces.h"
#include "common/machine/text_files.h"
#include "common/machine/whole_file.h"

void write_setup_plan(const std::wstring& plan_file, const SetupPlan& plan)
{
    std::string text = "instance=" + utf8(plan.instance) + "\nclient=" + utf8(plan.client) +
                       "\nguard=" + (plan.guard ? "1" : "0") + "\nudf=" + (plan.udf ? "1" : "0") +
                       "\nclose_ms=" + std::to_string(plan.close_ms) + "\n";
    // An empty server or record leaves its line out altogether, rather than writing a key with no
    // value.
    if (!plan.server.empty())
        text += "server=" + utf8(plan.server) + "\n";
    if (!plan.record.empty())
        text += "record=" + utf8(plan.record) + "\n";
    write_whole_file(plan_file, text);
}

void clean_server_installation()
{
    delete_firebird_keys();
    remove_installation_traces();
}
