/*
 * Builds installation, update and server dialogues as lists of steps that can be joined with + and
 * played later. Nothing runs here: a Scenario is plain data, and its order is the order in which
 * the steps are to happen. Questions and acknowledgements expect the main caption and the dialog
 * as owner, while Firebird errors carry their own caption and no owner.
 */
#include "server_setup_scenarios.h"

#include "common/expected_texts.h"
#include "resources/dialog_ids.h"

const std::wstring main_caption_text = L"Instalator Velkaris - Zodov a Zaded";
const std::wstring sixty_four_bit_question = L"Czy zainstalować serwer Firebird w wersji 64-bitowej ?";
const std::wstring server_already_installed =
    L"UWAGA:\n\nSerwer Firebird SQL jest już zainstalowany na tym komputerze ...\n\nAby zainstalować go ponownie "
    L"należy odinstalować istniejącą wersję.\nTymczasem nasz program kadrowo-płacowy będzie używał istniejącej "
    L"wersji serwera Firebird.";
const std::wstring server_installed = L"Instalacja serwera Firebird zakończona ...";
const std::wstring guard_not_started = L"Nie można uruchomić serwera Firebird ...";
const std::wstring user_not_read = L"Nie można odczytać użytkownika serwera: ADMINISTRATOR ...";
const std::wstring user_not_added = L"Nie można dodać użytkownika serwera: ADMINISTRATOR ...";

namespace {

using namespace expected_texts;


Step ask(const std::wstring& text, int answer)
{
    return expect_box(main_caption_text, text, {IDYES, IDNO}, answer, BoxOwner::dialog);
}

} // namespace

// The left operand is taken by value, so a + a works: the copy grows while more still refers to
// the untouched original.
Scenario operator+(Scenario steps, const Scenario& more)
{
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

Scenario install_application(const std::wstring& program_directory)
{
    return {expect_text(IDC_INSTALL_BUTTON, L"Instalacja"),
            expect_row(IDC_INSTALL_TYPE, 0),
            type(IDC_INSTALL_DIR, program_directory),
            tick(IDC_LICENCE_ACCEPTED),
            press(IDC_INSTALL_BUTTON),
            ask(install_question, IDYES),
            acknowledge(success_both)};
}

// Starts at the button, with no directory typed and no licence ticked; two questions have to be
// answered Yes before the success message.
Scenario update_application()
{
    return {expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), press(IDC_INSTALL_BUTTON), ask(update_question, IDYES),
            ask(existing_directory_question, IDYES), acknowledge(success_both)};
}

Step ask_firebird(int answer) { return ask(firebird_question, answer); }

Step ask_sixty_four_bit(int answer) { return ask(sixty_four_bit_question, answer); }

Step acknowledge(const std::wstring& text)
{
    return expect_box(main_caption_text, text, {IDOK}, IDOK, BoxOwner::dialog);
}

Step firebird_error(const std::wstring& call, const std::wstring& text)
{
    return expect_box(L"Firebird: " + call, text, {IDOK}, IDOK, BoxOwner::none);
}

Scenario close_installer() { return {press(IDC_CLOSE_BUTTON), expect_exit(0)}; }
