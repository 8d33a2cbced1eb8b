#include "support/dispatching_wait.h"

namespace {

// Disables the owner for the wait, and enables it again only when it was
// enabled before.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND owner) : owner_(owner && IsWindowEnabled(owner) ? owner : nullptr)
    {
        if (owner_)
            EnableWindow(owner_, FALSE);
    }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;
    ~DisabledOwner()
    {
        if (owner_)
            EnableWindow(owner_, TRUE);
    }

private:
    HWND owner_;
};

struct QuitRequest {
    bool seen = false;
    int code = 0;
};

// A key pressed while the disabled owner is still the active window (Alt+F4
// among them) reaches it all the same; under a message box the box would
// take it.
bool key_for(HWND owner, const MSG& message)
{
    return owner && message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST &&
           (message.hwnd == owner || IsChild(owner, message.hwnd));
}

// Dispatches what is queued, but for keys meant for the owner; a quit
// request is kept for after the wait.
void dispatch_queued(HWND owner, QuitRequest& quit)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            if (!quit.seen)
                quit = {true, int(message.wParam)};
            continue;
        }
        if (key_for(owner, message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

DWORD wait_dispatching(HWND owner, HANDLE object, DWORD timeout_ms)
{
    DisabledOwner disabled(owner);
    const DWORD start = GetTickCount(); // differences stay right across its wrap
    const DWORD count = object ? 1 : 0;
    QuitRequest quit;
    DWORD result = WAIT_TIMEOUT;
    for (;;) {
        DWORD remaining = INFINITE;
        if (timeout_ms != INFINITE) {
            const DWORD passed = GetTickCount() - start;
            if (passed >= timeout_ms)
                break;
            remaining = timeout_ms - passed;
        }
        // Input already seen by an earlier peek counts too, so none stays
        // unread until the next new message.
        const DWORD woken = MsgWaitForMultipleObjectsEx(count, object ? &object : nullptr, remaining, QS_ALLINPUT,
                                                        MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0 + count) {
            dispatch_queued(owner, quit);
            continue;
        }
        result = woken == WAIT_TIMEOUT ? WAIT_TIMEOUT : woken == WAIT_OBJECT_0 ? WAIT_OBJECT_0 : WAIT_FAILED;
        break;
    }
    if (quit.seen)
        PostQuitMessage(quit.code);
    return result;
}
