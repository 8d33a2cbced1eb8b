#include "server_setup_scenarios.h"

#include "resources/dialog_ids.h"

const std::wstring main_caption_text = L"Instalator Velkaris - Zodov a Zaded";
const std::wstring firebird_question =
    L"UWAGA:\n\nTeraz nastąpi instalacja darmowego serwera Firebird SQL (wersja 2.5.8) na tym komputerze.\n\n"
    L"UWAGA:\n\n1. Przed instalacją serwera Firebird należy odinstalować ewentualną\njuż istniejącą starszą "
    L"wersję serwera Firebird.\n\n2. W trakcie instalacji serwera Firebird wskazane jest zatwierdzanie\n"
    L"wszystkiego krok po kroku, tak jak proponuje program instalacyjny.\n\nDokonać instalacji serwera Firebird ?";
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

const std::wstring install_question = L"Zainstalować aplikację \"Velkaris - Zodov a Zaded\" ?";
const std::wstring update_question =
    L"Aplikacja \"Velkaris - Zodov a Zaded\" jest już zainstalowana na tym komputerze.\nDokonać aktualizacji ?";
const std::wstring existing_directory_question =
    L"Dany katalog już istnieje na dysku.\nDokonać instalacji w tym katalogu ?";
const std::wstring installed_with_both_links =
    L"Instalacja zakończona pomyślnie ...\n\nSkrót do programu został umieszczony na Pulpicie\noraz w grupie "
    L"\"Start\\Programy\\Velkaris - Zodov a Zaded\".\n\nUWAGA:\nDeinstalacji aplikacji dokonuje się tym samym "
    L"programem co instalacji.";

Step ask(const std::wstring& text, int answer)
{
    return expect_box(main_caption_text, text, {IDYES, IDNO}, answer, BoxOwner::dialog);
}

} // namespace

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
            acknowledge(installed_with_both_links)};
}

Scenario update_application()
{
    return {expect_text(IDC_INSTALL_BUTTON, L"Aktualizacja"), press(IDC_INSTALL_BUTTON), ask(update_question, IDYES),
            ask(existing_directory_question, IDYES), acknowledge(installed_with_both_links)};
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
