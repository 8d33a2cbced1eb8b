// Installation and update of the application: the "Instalacja" /
// "Aktualizacja" button.
#pragma once

struct InstallerDialog;
class WaitNotice;

// Checks the licence acceptance and the fields, asks for confirmation,
// creates the program directory and group, writes the payload of the chosen
// kind, the links, velkaris.cfg and the registry record, switches the dialog
// to the installed state and reports; the server kind then goes on to the
// Firebird server setup, which tells the user through `notice` what happens
// while it contacts the server. Every stop has told the user why (a declined
// question needs no message); nothing already written is rolled back.
void run_install(InstallerDialog& dialog, WaitNotice& notice);
