/*
 * Plays a scenario step by step against a running program and keeps a written record of what it
 * saw. The builder functions near the end only pack their arguments into Step values;
 * play_scenario hands the list to a Player, which looks at the program through DrivenProcess and
 * the driver's functions. Player::take sends actions on controls to act, checks of controls to
 * check, and waits for boxes, exit or a short file to methods of their own. They share run_, which
 * holds the transcript, the verdict and the dialog's handle, and a failure goes through fail(),
 * whose false ends the run.
 */
#include "common/driver/scenario.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "common/expected/expected_installation.h"

namespace {

// Bounds the waits on the program as a whole: its dialog, a box, a box closing, a short file, its
// exit. It is longer than state_wait_ms (10000), which bounds the wait for a single control.
constexpr DWORD patience_ms = 30000;
// It also serves take_box, which recognises the dialog as a box's owner by this control.
constexpr int dialog_marker = 601; // the installer dialog's "Zamknij"

using Kind = Step::Kind;

// What text and number mean depends on the kind. The fields for a box keep their defaults here, so
// expect_box fills them in itself.
Step action(Kind kind, int control, std::wstring text = {}, int number = 0)
{
    Step step;
    step.kind = kind;
    step.control = control;
    step.text = std::move(text);
    step.number = number;
    return step;
}

// Line breaks are spelled out as \n and \r so that a text of several lines still takes one line of
// the transcript.
std::wstring quoted(const std::wstring& text)
{
    std::wstring result = L"\"";
    for (wchar_t unit : text)
        result += unit == L'\n' ? std::wstring(L"\\n") : unit == L'\r' ? std::wstring(L"\\r") : std::wstring(1, unit);
    return result + L"\"";
}

// Gives the buttons in the order received: {IDYES, IDNO} becomes [Yes No]. An id without a name in
// the table stays a number, so {IDOK, 601} becomes [OK 601].
std::wstring button_names(const std::vector<int>& buttons)
{
    static const std::pair<int, const wchar_t*> names[] = {{IDOK, L"OK"},         {IDCANCEL, L"Cancel"},
                                                           {IDABORT, L"Abort"},   {IDRETRY, L"Retry"},
                                                           {IDIGNORE, L"Ignore"}, {IDYES, L"Yes"},
                                                           {IDNO, L"No"}};
    std::wstring result = L"[";
    for (int button : buttons) {
        if (result.size() > 1)
            result += L" ";
        std::wstring name = std::to_wstring(button);
        for (const auto& [id, label] : names)
            if (id == button)
                name = label;
        result += name;
    }
    return result + L"]";
}

// Only words the transcript; take_box judges the owner separately. `dialog` is null until some
// step has needed the dialog, and a box owned by it then reads as owned by another window.
std::wstring owner_name(HWND owner, HWND dialog)
{
    if (!owner)
        return L"unowned";
    return owner == dialog && dialog ? L"owned by the dialog" : L"owned by another window";
}

// Good for one scenario, because play() moves the result out of run_ at its end. It keeps a
// reference to the program, which must outlive it.
class Player {
public:
    explicit Player(DrivenProcess& program) : program_(program) {}

    ScenarioRun play(const Scenario& steps)
    {
        // A ScenarioRun starts as not passed. From here only fail() clears the flag, so a scenario
        // without steps passes.
        run_.passed = true;
        for (size_t index = 0; index < steps.size(); ++index) {
            // Printed as each step begins: a test program that reaches its
            // time limit shows the step it was waiting in.
            std::printf("  step %zu of %zu: %s %d\n", index + 1, steps.size(), kind_name(steps[index].kind),
                        steps[index].control);
            // A program that has ended answers nothing more: only its exit
            // is left to see.
            if (steps[index].kind != Kind::expect_exit && !program_.running()) {
                fail(L"the program has ended");
                break;
            }
            if (!take(steps[index]))
                break;
        }
        // run_ is a member, so without the explicit move the whole transcript would be copied.
        return std::move(run_);
    }

private:
    void note(std::wstring line) { run_.transcript.push_back(std::move(line)); }
    // Returns false so that a caller can record the failure and stop in one expression, as in
    // `return fail(...)` or `done || fail(...)`.
    bool fail(const std::wstring& why)
    {
        note(L"FAILED: " + why);
        run_.passed = false;
        return false;
    }

    // A box nobody expected: written down, answered with its first button so
    // the program can go on ending, and a failure.
    bool no_unexpected_box()
    {
        // The zero timeout asks for a look without a wait, since finding no box is the normal case
        // before a step.
        auto box = program_.wait_for_message_box(0);
        if (!box)
            return true;
        note(L"box " + quoted(box->caption) + L" " + quoted(box->text) + L" " + button_names(box->buttons));
        // front() on an empty list would be undefined, hence the test. Whether the press succeeds
        // does not matter, as the run fails either way.
        if (!box->buttons.empty())
            press_button(box->window, box->buttons.front());
        return fail(L"a message box the scenario does not expect");
    }

    // Reuses the handle while its window exists and searches again once the window is gone. Null
    // means that no dialog with the marker turned up within patience_ms.
    HWND dialog()
    {
        if (!run_.dialog || !IsWindow(run_.dialog))
            run_.dialog = program_.wait_for_dialog_with(dialog_marker, patience_ms);
        return run_.dialog;
    }

    // The four kinds in the switch need no dialog and deal with boxes in their own way, so they
    // branch off before the common box check and the search for the dialog.
    bool take(const Step& step)
    {
        switch (step.kind) {
        case Kind::expect_box:
            return take_box(step);
        case Kind::expect_exit:
            return take_exit(step);
        case Kind::expect_no_box:
            return take_no_box(step);
        case Kind::end_when_short:
            return take_end_when_short(step);
        default:
            break;
        }
        // This comes before the dialog is touched: a modal box disables its owner, so an action
        // would otherwise wait out its full time and report an unusable control instead of the
        // box.
        if (!no_unexpected_box())
            return false;
        HWND window = dialog();
        if (!window)
            return fail(L"the installer's dialog did not appear");
        return is_action(step.kind) ? act(window, step) : check(window, step);
    }

    // Relies on the order of Step::Kind, where the actions come first and close_box is the last of
    // them. An action added after close_box would be sent to check() instead.
    static bool is_action(Kind kind) { return kind <= Kind::close_box; }

    static const char* kind_name(Kind kind)
    {
        // Indexed by the value of Kind, so the order must follow the enum. The assertion below
        // compares only the count (21 names, with expect_focus at 20) and would not notice two
        // names swapped.
        static constexpr const char* names[] = {
            "type",
            "select_row",
            "tick",
            "untick",
            "press",
            "key",
            "close_box",
            "expect_box",
            "expect_no_box",
            "expect_exit",
            "end_when_short",
            "expect_title",
            "expect_text",
            "expect_shown",
            "expect_hidden",
            "expect_enabled",
            "expect_disabled",
            "expect_checked",
            "expect_unchecked",
            "expect_row",
            "expect_focus",
        };
        static_assert(std::size(names) == size_t(Kind::expect_focus) + 1, "a name for every kind of step");
        return names[size_t(kind)];
    }

    // A refused action still gets its line in the transcript, followed by the failure with the
    // control's last state. press_close_box reports nothing back, so `done` stays true for it.
    bool act(HWND window, const Step& step)
    {
        const std::wstring id = std::to_wstring(step.control);
        bool done = true;
        switch (step.kind) {
        case Kind::type:
            // The field is read back because its own rules may change the input: "serwer" typed
            // into an upper-case field reads "SERWER". This is only recorded; a scenario that
            // cares adds expect_text.
            done = type_text(window, step.control, step.text);
            note(L"type " + quoted(step.text) + L" into " + id + L"; it reads " +
                 quoted(read_control(window, step.control).text));
            break;
        case Kind::select_row:
            done = select_combo_row(window, step.control, step.number);
            note(L"select row " + std::to_wstring(step.number) + L" of " + id);
            break;
        case Kind::tick:
        case Kind::untick:
            done = set_check(window, step.control, step.kind == Kind::tick);
            note((step.kind == Kind::tick ? L"tick " : L"clear ") + id);
            break;
        case Kind::press:
            // Noted before the press, because the press may change the button's label or close the
            // dialog, and the label could then no longer be read.
            note(L"press " + id + L" " + quoted(read_control(window, step.control).text));
            done = press_button(window, step.control);
            break;
        case Kind::key:
            done = press_key(window, step.control, UINT(step.number));
            note(L"key " + std::to_wstring(step.number) + L" in " + id);
            break;
        default: // close_box
            press_close_box(window);
            note(L"close box");
            break;
        }
        return done || fail(L"the control " + id + L" did not become usable within " + std::to_wstring(state_wait_ms) +
                            L" ms; last seen: " + describe_control(window, step.control));
    }

    // Waits until the control shows the expected state and writes down the
    // last state seen, expected or not.
    bool check(HWND window, const Step& step)
    {
        std::wstring seen;
        // Each look overwrites `seen`, so however many polls it takes, the transcript gets one
        // line.
        const bool as_expected = wait_until([&] { return observe(window, step, seen); });
        note(seen);
        return as_expected || fail(L"expected otherwise");
    }

    // One look at the control; `seen` says what it showed.
    static bool observe(HWND window, const Step& step, std::wstring& seen)
    {
        const std::wstring id = std::to_wstring(step.control);
        // The title belongs to the dialog itself and the step's control is 0, so this is settled
        // before any control is looked up.
        if (step.kind == Kind::expect_title) {
            const std::wstring title = window_text(window);
            seen = L"title " + quoted(title);
            return title == step.text;
        }
        const ControlView control = read_control(window, step.control);
        // A missing control meets no expectation, not even expect_hidden, which wants a control
        // that exists but is not shown. The caller keeps polling, so one created later still
        // counts.
        if (!control.exists) {
            seen = L"no control " + id;
            return false;
        }
        switch (step.kind) {
        case Kind::expect_text:
            seen = L"text of " + id + L" " + quoted(control.text);
            return control.text == step.text;
        case Kind::expect_shown:
        case Kind::expect_hidden:
            seen = id + (control.visible ? L" shown" : L" hidden");
            // One comparison serves both kinds: for a hidden control under expect_hidden it is
            // false == false, which holds. Since visible includes the dialog, hiding the dialog
            // hides its controls too.
            return control.visible == (step.kind == Kind::expect_shown);
        case Kind::expect_enabled:
        case Kind::expect_disabled:
            seen = id + (control.enabled ? L" enabled" : L" disabled");
            return control.enabled == (step.kind == Kind::expect_enabled);
        case Kind::expect_checked:
        case Kind::expect_unchecked: {
            const bool checked = is_checked(window, step.control);
            seen = id + (checked ? L" ticked" : L" clear");
            return checked == (step.kind == Kind::expect_checked);
        }
        case Kind::expect_focus: {
            const int focused = focused_control(window);
            seen = L"focus on " + std::to_wstring(focused);
            return focused == step.control;
        }
        // Any check kind without a case of its own above would land here and be judged by its row
        // number.
        default: { // expect_row
            const int row = combo_selection(window, step.control);
            seen = L"row " + std::to_wstring(row) + L" of " + id + L" selected";
            return row == step.number;
        }
        }
    }

    bool take_box(const Step& step)
    {
        auto box = program_.wait_for_message_box(patience_ms);
        if (!box)
            return fail(L"no message box " + quoted(step.text));
        note(L"box " + quoted(box->caption) + L" " + quoted(box->text) + L" " + button_names(box->buttons) + L" " +
             owner_name(box->owner, run_.dialog));
        // BoxOwner::dialog looks for the marker control in the owner rather than comparing with
        // run_.dialog, which is still null when the box comes before any step that needs the
        // dialog.
        const bool owner_ok = step.owner == BoxOwner::any ||
                              (step.owner == BoxOwner::none ? box->owner == nullptr
                                                            : box->owner && GetDlgItem(box->owner, dialog_marker));
        // The comparison is exact, including the order of the buttons: {IDNO, IDYES} does not
        // match a box that lists Yes first. A wrong box is still answered, so that it does not
        // hold the program up.
        if (box->caption != step.caption || box->text != step.text || box->buttons != step.buttons || !owner_ok) {
            if (!box->buttons.empty())
                press_button(box->window, box->buttons.front());
            return fail(L"expected box " + quoted(step.caption) + L" " + quoted(step.text) + L" " +
                        button_names(step.buttons));
        }
        note(L"answer " + button_names({step.number}));
        if (!press_button(box->window, step.number))
            return fail(L"the box has no such button");
        // The box is gone once the program has taken the answer up.
        if (!wait_until([&] { return !IsWindow(box->window); }, patience_ms))
            return fail(L"the box stayed open after the answer");
        // With the box gone, the next step's look for unexpected boxes cannot mistake it for a new
        // one.
        return true;
    }

    // Watches for the whole stated window: a box that comes late fails too.
    bool take_no_box(const Step& step)
    {
        note(L"no box for " + std::to_wstring(step.number) + L" ms");
        const ULONGLONG deadline = GetTickCount64() + DWORD(step.number);
        do {
            if (!no_unexpected_box())
                return false;
            Sleep(50);
        } while (GetTickCount64() < deadline);
        // One more look after the deadline catches a box that opened during the last sleep. Even a
        // window of 0 ms therefore gets two looks.
        return no_unexpected_box();
    }

    bool take_end_when_short(const Step& step)
    {
        // The size travels in the int field and is cast back here: 3000000000 is stored as
        // -1294967296 and comes out as 3000000000 again.
        note(L"watch " + quoted(step.text) + L" for fewer than " + std::to_wstring(uint32_t(step.number)) + L" bytes");
        // Both the file and its temporary are watched, as either may be the one seen short; the
        // path returned tells which. Success leaves the program ended, so expect_exit is the step
        // that can follow.
        const auto seen =
            program_.end_when_short({step.text, temporary_beside(step.text)}, uint32_t(step.number), patience_ms);
        if (!seen)
            return fail(L"the program ended, or the time passed, before a short file was seen");
        note(L"ended the program on seeing " + quoted(*seen) + L" short");
        return true;
    }

    bool take_exit(const Step& step)
    {
        const ULONGLONG deadline = GetTickCount64() + patience_ms;
        std::optional<DWORD> code;
        // Waits in slices of 100 ms and looks for a box between them, since an open box could keep
        // the program from ending. The loop tests whether a code is present, not its value, so
        // exit code 0 ends it too.
        while (!(code = program_.wait_exit(100)) && GetTickCount64() < deadline)
            if (!no_unexpected_box())
                return false;
        if (!code)
            return fail(L"the program did not end");
        note(L"exit " + std::to_wstring(*code));
        return *code == DWORD(step.number) || fail(L"expected exit code " + std::to_wstring(step.number));
    }

    DrivenProcess& program_;
    ScenarioRun run_;
};

} // namespace

// Calling a builder does nothing to the program; it only describes a step. Steps that concern no
// single control pass 0 for it.
Step type(int edit, std::wstring text) { return action(Kind::type, edit, std::move(text)); }
Step select_row(int combo, int row) { return action(Kind::select_row, combo, {}, row); }
Step tick(int check) { return action(Kind::tick, check); }
Step untick(int check) { return action(Kind::untick, check); }
Step press(int button) { return action(Kind::press, button); }
Step key(int control, UINT virtual_key) { return action(Kind::key, control, {}, int(virtual_key)); }
Step close_box() { return action(Kind::close_box, 0); }
Step expect_exit(DWORD code) { return action(Kind::expect_exit, 0, {}, int(code)); }
Step end_when_short(std::wstring path, uint32_t whole_size)
{
    return action(Kind::end_when_short, 0, std::move(path), int(whole_size));
}
Step expect_no_box(DWORD window_ms) { return action(Kind::expect_no_box, 0, {}, int(window_ms)); }
Step expect_title(std::wstring title) { return action(Kind::expect_title, 0, std::move(title)); }
Step expect_text(int control, std::wstring text) { return action(Kind::expect_text, control, std::move(text)); }
Step expect_shown(int control) { return action(Kind::expect_shown, control); }
Step expect_hidden(int control) { return action(Kind::expect_hidden, control); }
Step expect_enabled(int control) { return action(Kind::expect_enabled, control); }
Step expect_disabled(int control) { return action(Kind::expect_disabled, control); }
Step expect_checked(int check) { return action(Kind::expect_checked, check); }
Step expect_unchecked(int check) { return action(Kind::expect_unchecked, check); }
Step expect_row(int combo, int row) { return action(Kind::expect_row, combo, {}, row); }
Step expect_focus(int control) { return action(Kind::expect_focus, control); }

// The answer goes into number. It is not compared with `buttons` here; an answer the box does not
// offer fails when the step is played.
Step expect_box(std::wstring caption, std::wstring text, std::vector<int> buttons, int answer, BoxOwner owner)
{
    Step step = action(Kind::expect_box, 0, std::move(text), answer);
    step.caption = std::move(caption);
    step.buttons = std::move(buttons);
    step.owner = owner;
    return step;
}

std::string ScenarioRun::report() const
{
    std::string result;
    for (const std::wstring& line : transcript) {
        // The first call measures and the second one writes. The length is passed explicitly, so
        // no terminating null is counted, and a letter such as "ł" takes two bytes for its one
        // unit.
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
        std::string utf8(size_t(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), utf8.data(), bytes, nullptr, nullptr);
        result += utf8 + "\n";
    }
    return result;
}

ScenarioRun play_scenario(DrivenProcess& program, const Scenario& steps) { return Player(program).play(steps); }
