// Placeholder for the Firebird server's setup programs in the demonstration
// payload: it installs nothing and ends at once with exit code 0.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return 0;
}
