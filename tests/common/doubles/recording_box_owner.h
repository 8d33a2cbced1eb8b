// The boxes as a test keeps them: nothing is shown and no window is needed.
// Each box the code under test shows through its owner is written down, with
// the cursor that was up meanwhile, and answered from a script.
#pragma once

#include <windows.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/box_owner.h"

enum class BoxKind { warning, question, completion };

struct OwnedBox {
    BoxKind kind;
    std::wstring text;
    std::wstring caption; // a question's; the others carry no caption of their own
    HCURSOR cursor;       // the cursor while the box was up
};

// The recording side of `Contract`: MessageBoxOwner, or a contract that extends it.
template <class Contract>
class RecordingBoxes : public Contract {
public:
    void warn(const wchar_t* text) const override { take(BoxKind::warning, text, L""); }
    bool ask(const wchar_t* question, const wchar_t* caption) const override
    {
        return take(BoxKind::question, question, caption) == IDYES;
    }
    void inform(const wchar_t* text) const override { take(BoxKind::completion, text, L""); }
    using Contract::ask;

    // The buttons pressed on the next boxes, in order (IDYES, IDNO, IDOK);
    // past the script every box gets IDOK, which answers a question No.
    void script(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }

    mutable std::vector<OwnedBox> boxes;

private:
    int take(BoxKind kind, const wchar_t* text, const wchar_t* caption) const
    {
        boxes.push_back({kind, text, caption, GetCursor()});
        if (answers_.empty())
            return IDOK;
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    mutable std::deque<int> answers_;
};

class RecordingBoxOwner final : public RecordingBoxes<MessageBoxOwner> {};
