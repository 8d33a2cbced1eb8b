/*
 * Turns the list of failed files and the link results into one closing message: failures choose
 * the error wording and a warning, the links choose the sentence on shortcuts, and the note on
 * uninstalling ends every variant.
 */
#include "install/closing_report.h"

#include "install/flow_dialog.h"
#include "product.h"
#include "support/format.h"

void report_outcome(const FlowDialog& dialog, const LinkResults& links, const FileList& unwritten)
{
    constexpr const wchar_t* note =
        L"\n\nUWAGA:\nDeinstalacji aplikacji dokonuje się tym samym programem co instalacji.";
    wchar_t failures[file_list_text_capacity];
    describe_files(unwritten, L"Nie można zapisać plików:", failures);
    // An empty text stands for no failed file, as describe_files leaves it so for a count of 0;
    // the later tests rely on that.
    if (!failures[0] && !links.desktop && !links.group)
        return;
    // The failure text has at most 463 characters and the line before it 37, so 500 and the zero
    // fit in these 528.
    wchar_t head[file_list_capacity + 128];
    if (failures[0])
        format_text(head, L"Instalacja zakończona z błędami ...\n\n%ls", failures);
    else
        format_text(head, L"Instalacja zakończona pomyślnie ...");
    wchar_t text[file_list_capacity + 512];
    if (links.desktop && links.group)
        format_text(text,
                    L"%ls\n\nSkrót do programu został umieszczony na Pulpicie\n"
                    L"oraz w grupie \"Start\\Programy\\%ls\".%ls",
                    head, product_name, note);
    else if (links.desktop)
        format_text(text, L"%ls\n\nSkrót do programu został umieszczony na Pulpicie.%ls", head, note);
    else if (links.group)
        format_text(text, L"%ls\n\nSkrót do programu został umieszczony w grupie \"Start\\Programy\\%ls\".%ls", head,
                    product_name, note);
    else
        format_text(text, L"%ls%ls", head, note);
    if (failures[0])
        dialog.warn(text);
    else
        dialog.inform(text);
}
