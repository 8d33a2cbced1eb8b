/*
 * Provides the steps for a server installation in two layers: whole scenarios for installing and
 * updating the application, and single boxes for the Firebird part that a test strings together in
 * the order it expects. Boxes of the dialog go through owned_box, by way of ask or acknowledge, so
 * they share its caption and owner check.
 */
#include "common/expected/server_setup_scenarios.h"

#include "common/expected/expected_texts.h"
#include "resources/dialog_ids.h"

// These texts are built at program start, in no fixed order relative to other source files, so a
// global in another file must not read them in its own initialiser.
const std::wstring sixty_four_bit_question = L"Czy zainstalować serwer Firebird w wersji 64-bitowej ?";
const std::wstring server_already_installed =
    L"UWAGA:\n\nSerwer Firebird SQL jest już zainstalowany na tym komputerze ...\n\nAby zainstalować go ponownie "
    L"należy odinstalować istniejącą wersję.\nTymczasem nasz program kadrowo-płacowy będzie używał istniejącej "
    L"wersji serwera Firebird.";
const std::wstring server_installed = L"Instalacja serwera Firebird zakończona ...";
const std::wstring guard_not_started = L"Nie można uruchomić serwera Firebird ...";
const std::wstring user_not_read = L"Nie można odczytać użytkownika serwera: ADMINISTRATOR ...";
const std::wstring user_not_added = L"Nie można dodać użytkownika serwera: ADMINISTRATOR ...";
const std::wstring administrator_not_made_sure =
    L"UWAGA:\n\nNie można sprawdzić ani utworzyć użytkownika serwera: ADMINISTRATOR na istniejącym serwerze Firebird "
    L"...\n\nUżytkownika ADMINISTRATOR należy utworzyć samodzielnie na tym serwerze,\nz hasłem podanym w uwadze okna "
    L"instalatora (Domyślne hasło dla ADMINISTRATOR).";

namespace {

using namespace expected_texts;

Step ask(const std::wstring& text, int answer) { return owned_box(text, yes_no, answer); }

} // namespace

Scenario install_application(const std::wstring& program_directory)
{
    // The row is checked before installation selects row 0 itself; afterwards the check would no
    // longer show what the dialog opened with.
    return Scenario{expect_text(IDC_INSTALL_BUTTON, L"Instalacja"), expect_row(IDC_INSTALL_TYPE, 0)} +
           installation(program_directory, server_kind);
}

Scenario update_application()
{
    // No directory is typed and no licence ticked here, so this relies on the fields as an earlier
    // installation in the same dialog left them.
    return {expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), press(IDC_INSTALL_BUTTON), ask(update_question, IDYES),
            ask(existing_directory_question, IDYES), acknowledge(success_both)};
}

Step ask_firebird(int answer) { return ask(firebird_question, answer); }

Step ask_sixty_four_bit(int answer) { return ask(sixty_four_bit_question, answer); }

Step acknowledge(const std::wstring& text) { return owned_box(text, {IDOK}, IDOK); }

Step firebird_error(const std::wstring& call, const std::wstring& text)
{
    // Calls expect_box directly, because owned_box would demand the installer's caption and the
    // dialog as owner.
    return expect_box(L"Firebird: " + call, text, {IDOK}, IDOK, BoxOwner::none);
}
