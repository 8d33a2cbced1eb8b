// The application's links: the desktop one and those in the program group,
// made by an installation and removed by a removal.
#pragma once

class FlowDialog;

// Which of the application's two links an installation made.
struct LinkResults {
    bool desktop = false;
    bool group = false;
};

// Links the application in `directory` on the common desktop and, when the
// program group exists, in it, with the help file beside it. A link that
// could not be made is warned of through `dialog`; the help file's is not.
LinkResults create_program_links(const FlowDialog& dialog, const wchar_t* directory);

// Deletes whichever of the links are there, then the program group once
// empty. Shows nothing.
void remove_program_links();

// Whether the desktop link or the program group is there.
bool program_links_present();
