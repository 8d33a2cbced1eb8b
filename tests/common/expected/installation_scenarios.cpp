/*
 * Puts together the lists of steps that work the installer's dialog: fill in, press, answer the
 * boxes, check what the dialog then shows. The order of the steps is the order in which the boxes
 * are expected, so a new question must be inserted at the place where the installer asks it. Boxes
 * under the installer's caption are made by owned_box; the database questions have a caption of
 * their own and call expect_box directly.
 */
#include "common/expected/installation_scenarios.h"

#include <utility>

#include "resources/dialog_ids.h"

using namespace expected_texts;

// A const object is local to its file by default; the extern declarations in the header are what
// let other files link to these three.
const InstallKind server_kind{"server", 0, INSTALL_SERVER, L"", L""};
const InstallKind client_kind{"client", 1, INSTALL_CLIENT, L"serwer-kadry", L"D:\\DANE"};
const InstallKind test_kind{"test", 2, INSTALL_TEST, L"", L""};

std::wstring as_typed(std::wstring directory)
{
    // Converts in place, on the by-value copy, so the caller's string keeps its case.
    CharUpperW(directory.data());
    return directory;
}

Step owned_box(const std::wstring& text, std::vector<int> buttons, int answer)
{
    return expect_box(installer_caption, text, std::move(buttons), answer, BoxOwner::dialog);
}

Scenario installation(const std::wstring& directory, const InstallKind& kind, bool update, const std::wstring& outcome,
                      bool existing_directory)
{
    Scenario steps{type(IDC_INSTALL_DIR, directory), select_row(IDC_INSTALL_TYPE, kind.row)};
    if (kind.type == INSTALL_CLIENT)
        steps = steps + Scenario{type(IDC_SERVER_NAME, kind.server_name), type(IDC_SERVER_DIR, kind.server_directory)};
    steps = steps + Scenario{tick(IDC_LICENCE_ACCEPTED), press(IDC_INSTALL_BUTTON),
                             owned_box(update ? update_question : install_question, yes_no, IDYES)};
    if (kind.type == INSTALL_TEST)
        steps.push_back(owned_box(test_question, yes_no, IDYES));
    // With update set, existing_directory adds nothing. An update of the test kind thus expects
    // four boxes: update, test version, existing directory, outcome.
    if (update || existing_directory)
        steps.push_back(owned_box(existing_directory_question, yes_no, IDYES));
    steps.push_back(owned_box(outcome, {IDOK}, IDOK));
    return steps;
}

Scenario removal(const std::vector<int>& database_answers, const std::wstring& final_message)
{
    Scenario steps{expect_enabled(IDC_UNINSTALL_BUTTON), press(IDC_UNINSTALL_BUTTON),
                   owned_box(removal_question, yes_no, IDYES)};
    // One answer per question, so at most two: {IDNO} expects the first box only, {IDYES, IDYES}
    // both, and an empty list neither.
    const std::wstring* questions[] = {&database_question, &database_confirmation};
    for (size_t i = 0; i < database_answers.size(); ++i)
        steps.push_back(expect_box(L"UWAGA !!!", *questions[i], yes_no, database_answers[i], BoxOwner::dialog));
    steps.push_back(owned_box(final_message, {IDOK}, IDOK));
    // Any final message other than removal_done counts as an incomplete removal, after which the
    // dialog must still offer the update and removal.
    if (final_message != removal_done)
        return steps +
               Scenario{expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), expect_enabled(IDC_UNINSTALL_BUTTON)};
    return steps + Scenario{expect_text(IDC_INSTALL_BUTTON, L"Instalacja"), expect_disabled(IDC_UNINSTALL_BUTTON)};
}

Scenario close_installer() { return {press(IDC_CLOSE_BUTTON), expect_exit(0)}; }
