/*
 * Keeps the innermost live recorder in a process-wide pointer, through which the static hook finds
 * where to store a box and take its answer. Recorders nest, so they must be destroyed in reverse
 * order of construction.
 */
#include "common/doubles/message_box_recorder.h"

#include "support/message_box.h"

namespace {
MessageBoxRecorder* active = nullptr;

std::wstring widen(const char* text)
{
    if (!text)
        return {};
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The count includes the terminator, as the length -1 asks: "OK" gives 3 units and a string of
    // 2. The second call's zero lands on the string's own terminator.
    std::wstring wide(units > 0 ? units - 1 : 0, L'\0');
    if (units > 1)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
    return wide;
}
} // namespace

MessageBoxRecorder::MessageBoxRecorder() : outer_(active)
{
    active = this;
    set_message_box_hook(&MessageBoxRecorder::record);
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    active = outer_;
    set_message_box_hook(outer_ ? &MessageBoxRecorder::record : nullptr);
}

int MessageBoxRecorder::record(const MessageBoxRequest& request)
{
    // One ANSI field makes the whole box ANSI.
    const bool ansi = request.text_a || request.caption_a;
    active->boxes.push_back({request.owner,
                             ansi ? widen(request.text_a) : std::wstring(request.text_w ? request.text_w : L""),
                             ansi ? widen(request.caption_a)
                                  : std::wstring(request.caption_w ? request.caption_w : L""),
                             request.style, ansi});
    if (active->answers_.empty())
        return IDOK;
    const int answer = active->answers_.front();
    active->answers_.pop_front();
    return answer;
}
