// Scenarios: what a person does with the installer's window and what they
// expect to see, written as data and played against the real program by
// play_scenario, which writes down everything it saw.
//
// A scenario is a list of steps. Actions (type, select_row, tick, untick,
// press, key, close_box) and checks of controls work on the installer's
// dialog, found by its "Zamknij" button the first time a step needs it.
// An action waits until its control is usable; a check waits until the
// control shows the expected state (both within state_wait_ms).
// end_when_short ends the program part-way through writing a file.
// expect_box waits for the next message box, compares caption, text,
// buttons and owner, and answers it. expect_no_box watches a stated window
// for boxes. expect_exit waits for the program to end. A message box that
// turns up where the scenario does not expect one fails the run. The run
// stops at the first failure.
//
//   const Scenario closing = {
//       expect_text(IDC_INSTALL_BUTTON, L"Instalacja"),
//       select_row(IDC_INSTALL_TYPE, 1),
//       expect_shown(IDC_SERVER_NAME),
//       type(IDC_SERVER_NAME, L"serwer"),
//       press(IDC_INSTALL_BUTTON),
//       expect_box(main_caption, L"...", {IDYES, IDNO}, IDNO, BoxOwner::dialog),
//       press(IDC_CLOSE_BUTTON),
//       expect_exit(0),
//   };
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/driver/process_driver.h"
#include "common/harness/joined.h"

enum class BoxOwner { any, dialog, none };

struct Step {
    enum class Kind {
        type,
        select_row,
        tick,
        untick,
        press,
        key,
        close_box, // actions
        expect_box,
        expect_no_box,
        expect_exit,
        end_when_short, // waits
        expect_title,
        expect_text,
        expect_shown,
        expect_hidden,
        expect_enabled,
        expect_disabled,
        expect_checked,
        expect_unchecked,
        expect_row, // checks
        expect_focus,
    };
    Kind kind = Kind::expect_title;
    int control = 0;
    std::wstring text;        // typed or expected text; the box's text
    int number = 0;           // row, key, exit code; the box's answer
    std::wstring caption;     // the box's caption
    std::vector<int> buttons; // the box's buttons
    BoxOwner owner = BoxOwner::any;
};
using Scenario = std::vector<Step>;

Step type(int edit, std::wstring text);
Step select_row(int combo, int row);
Step tick(int check);
Step untick(int check);
Step press(int button);
Step key(int control, UINT virtual_key);
Step close_box();
Step expect_box(std::wstring caption, std::wstring text, std::vector<int> buttons, int answer,
                BoxOwner owner = BoxOwner::any);
// No message box turns up for the whole window.
Step expect_no_box(DWORD window_ms);
Step expect_exit(DWORD code);
// Ends the program the moment the file `path`, or the temporary file the
// installer writes it into first, is seen shorter than `whole_size` bytes
// (DrivenProcess::end_when_short); fails when that is never seen.
Step end_when_short(std::wstring path, uint32_t whole_size);
Step expect_title(std::wstring title);
Step expect_text(int control, std::wstring text);
Step expect_shown(int control);
Step expect_hidden(int control);
Step expect_enabled(int control);
Step expect_disabled(int control);
Step expect_checked(int check);
Step expect_unchecked(int check);
Step expect_row(int combo, int row);
Step expect_focus(int control); // the control has the keyboard focus

struct ScenarioRun {
    bool passed = false;
    std::vector<std::wstring> transcript; // one line per thing seen or done
    HWND dialog = nullptr;                // the installer's dialog, once found
    std::string report() const;           // the transcript as UTF-8 lines
};

// Plays the steps against the running program.
ScenarioRun play_scenario(DrivenProcess& program, const Scenario& steps);
