// Loaded before the C library (LD_PRELOAD) into a test's child process, this makes the child see
// a file system without locks, as some network file systems are: every flock fails with ENOLCK.

#include <cerrno>

extern "C" int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}
