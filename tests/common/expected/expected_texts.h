// The installer's own texts as the tests expect to see them, written out once
// for every test that reads the boxes of an installation or a removal.
#pragma once

#include <string>

namespace expected_texts {

inline const std::wstring product = L"Velkaris - Zodov a Zaded";
inline const std::wstring installer_caption = L"Instalator Velkaris - Zodov a Zaded";
inline const std::wstring install_question = L"Zainstalować aplikację \"Velkaris - Zodov a Zaded\" ?";
inline const std::wstring update_question =
    L"Aplikacja \"Velkaris - Zodov a Zaded\" jest już zainstalowana na tym komputerze.\nDokonać aktualizacji ?";
inline const std::wstring test_question =
    L"Wybrana opcja instalacji dotyczy WERSJI TESTOWEJ !!!\n\n"
    L"Nie instaluje ona prawdziwego serwera bazy danych Firebird,\n"
    L"tylko tzw. jego wersję \"wbudowaną\" w formie biblioteki DLL.\n"
    L"Nie jest to zatem bezpieczna dla danych technologia klient-serwer.\n"
    L"Istnieje (aczkolwiek rzadko) ryzyko uszkodzenia bazy danych\n"
    L"w razie awarii (zawieszenie programu lub Systemu).\n"
    L"Nie zalecamy zatem tej opcji w celu prawdziwej pracy z naszym programem.\n\n"
    L"Kontynuować instalację ?";
inline const std::wstring existing_directory_question =
    L"Dany katalog już istnieje na dysku.\nDokonać instalacji w tym katalogu ?";
// How a closing message of an installation with both links made ends.
inline const std::wstring both_links_made =
    L"\n\nSkrót do programu został umieszczony na Pulpicie\noraz w grupie "
    L"\"Start\\Programy\\Velkaris - Zodov a Zaded\".\n\nUWAGA:\nDeinstalacji aplikacji dokonuje się tym samym "
    L"programem co instalacji.";
inline const std::wstring success_both = L"Instalacja zakończona pomyślnie ..." + both_links_made;
// The closing message of an installation that could not write the named
// files (one a line), with both links made.
inline std::wstring unwritten_both(const std::wstring& names)
{
    return L"Instalacja zakończona z błędami ...\n\nNie można zapisać plików:\n" + names + both_links_made;
}
inline const std::wstring firebird_question =
    L"UWAGA:\n\nTeraz nastąpi instalacja darmowego serwera Firebird SQL (wersja 2.5.8) na tym komputerze.\n\n"
    L"UWAGA:\n\n1. Przed instalacją serwera Firebird należy odinstalować ewentualną\njuż istniejącą starszą "
    L"wersję serwera Firebird.\n\n2. W trakcie instalacji serwera Firebird wskazane jest zatwierdzanie\n"
    L"wszystkiego krok po kroku, tak jak proponuje program instalacyjny.\n\nDokonać instalacji serwera Firebird ?";

inline const std::wstring removal_question =
    L"Aplikacja \"Velkaris - Zodov a Zaded\" zostanie usunięta z komputera ...\nKontynuować ?";
inline const std::wstring database_question =
    L"Czy usunąć również plik bazy danych: 'FIRMA.FDB' ?\n\nMogą tu być ważne dane kadrowo-płacowe Twojej "
    L"firmy.\nUsunąć ten plik ?";
inline const std::wstring database_confirmation = L"Potwierdzasz żądanie usunięcia bazy danych Twojej Firmy ?";
inline const std::wstring removal_done = L"Deinstalacja zakończona pomyślnie ...";
inline const std::wstring removal_incomplete = L"Nie udało się usunąć wszystkich plików programu ...";
// The closing message of a removal that left the named files (one a line).
inline std::wstring files_left(const std::wstring& names)
{
    return removal_incomplete + L"\n\nNie można usunąć plików:\n" + names;
}
// The question before an installation into another directory than the
// installed one, named.
inline std::wstring installed_elsewhere(const std::wstring& directory)
{
    return L"Aplikacja jest już zainstalowana w katalogu: " + directory +
           L"\nInstalacja w innym katalogu nie przeniesie danych firmy.\nKontynuować ?";
}

} // namespace expected_texts
