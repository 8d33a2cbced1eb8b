// Records every message box the code under test shows in this process and
// answers it from a script instead of showing it.
#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

struct RecordedBox {
    HWND owner;
    std::wstring text; // ANSI boxes are recorded converted with the ANSI code page
    std::wstring caption;
    UINT style;
    bool ansi;
};

class MessageBoxRecorder {
public:
    MessageBoxRecorder();  // installs the hook
    ~MessageBoxRecorder(); // puts the previous hook back
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers for the next boxes, in order; past the script every box gets IDOK.
    void script(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }

    std::vector<RecordedBox> boxes;

private:
    static int record(const struct MessageBoxRequest& request);
    std::deque<int> answers_;
    MessageBoxRecorder* outer_;
};
