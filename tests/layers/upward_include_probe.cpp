// Compiled, never linked, with one layer's include directories: whether the
// header named by PROBED_HEADER is within that layer's sight.
#include PROBED_HEADER
