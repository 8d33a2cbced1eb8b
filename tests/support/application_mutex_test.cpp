/*
 * Checks that the running application is recognised by its named mutex, and that asking leaves no
 * mutex behind.
 */
#include "support/application_mutex.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/scoped.h"

namespace {

// Opens without creating, and closes its handle on return, so the check itself cannot keep the
// mutex alive.
bool mutex_exists()
{
    const ScopedHandle opened(OpenMutexW(SYNCHRONIZE, FALSE, L"VelkarisMutexName"));
    return bool(opened);
}

TEST(ApplicationMutex, IsFoundOnlyWhileTheApplicationHoldsIt)
{
    ASSERT_FALSE(mutex_exists());
    EXPECT_FALSE(application_running());
    EXPECT_FALSE(mutex_exists()) << "the probe keeps no mutex of its own";

    ScopedHandle application(CreateMutexW(nullptr, FALSE, L"VelkarisMutexName"));
    ASSERT_TRUE(application);
    EXPECT_TRUE(application_running());
    EXPECT_TRUE(application_running()) << "probing twice changes nothing";

    application.reset();
    EXPECT_FALSE(application_running());
    EXPECT_FALSE(mutex_exists());
}

} // namespace
