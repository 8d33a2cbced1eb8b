// The running application's named mutex, as the installer sees it: only
// ever probed, never kept.
#pragma once

// What the installer says when it finds the application running.
inline constexpr const wchar_t* application_running_text =
    L"Jest uruchomiona aplikacja Zodov a Zaded ...\nNajpierw należy ją zamknąć.";

// Whether the application runs now: its mutex is created and closed again
// at once, so that the installer never holds a handle to it.
bool application_running();
