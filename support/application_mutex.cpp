/*
 * Tells a running application by the last error after CreateMutexW, which succeeds either way.
 */
#include "support/application_mutex.h"

#include <windows.h>

#include "product.h"
#include "support/scoped.h"

bool application_running()
{
    const ScopedHandle mutex(CreateMutexW(nullptr, FALSE, application_mutex_name));
    return GetLastError() == ERROR_ALREADY_EXISTS;
}
