// Waiting on the one GUI thread without leaving its windows unanswered: the
// thread reads and dispatches its messages while it waits, so Windows never
// greys the dialog out as not responding and the wait window is painted.
#pragma once

#include <windows.h>

// Waits until `object` is signalled (a null `object`: only for the time) or
// `timeout_ms` (INFINITE: no limit) has passed, dispatching the thread's
// messages meanwhile. `owner`, when given, is disabled for the wait as a
// message box disables it, and keys meant for it are dropped, so no click or
// key starts a second command or closes it; it is enabled again afterwards. A quit request that arrives meanwhile is
// posted again after the wait. WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
DWORD wait_dispatching(HWND owner, HANDLE object, DWORD timeout_ms);
