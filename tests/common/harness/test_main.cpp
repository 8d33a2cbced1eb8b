// The main of every test program. Its output goes to a file that
// tests/wine-run.sh follows, and the C library buffers a file's output whole:
// unbuffered, every line GoogleTest prints (the case that runs, its steps)
// is in the log the moment it is printed, also when CTest ends the program
// at its time limit.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
