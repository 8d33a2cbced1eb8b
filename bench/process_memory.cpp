/*
 * Queries a process's memory counters, and follows their peak from a background thread that passes
 * its highest sample to callers through an atomic.
 */
#include "bench/process_memory.h"

#include <psapi.h>

#include <algorithm>

ProcessMemory process_memory(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    return {counters.PagefileUsage, counters.PeakPagefileUsage, counters.PeakWorkingSetSize};
}

// The thread starts last, since sampler_ is declared after the fields it reads. The handle is
// borrowed and must outlive the watch.
PeakPrivateBytes::PeakPrivateBytes(HANDLE process) : process_(process), sampler_([this] { sample(); }) {}

PeakPrivateBytes::~PeakPrivateBytes()
{
    stop_ = true;
    sampler_.join();
}

void PeakPrivateBytes::sample()
{
    while (!stop_) {
        const uint64_t now = process_memory(process_).private_bytes;
        // Only this thread writes sampled_, so a separate test and store lose no update.
        if (now > sampled_)
            sampled_ = now;
        Sleep(1);
    }
}

uint64_t PeakPrivateBytes::peak() const
{
    // A fresh reading covers growth since the last sample, or no sample yet.
    const ProcessMemory memory = process_memory(process_);
    return std::max({sampled_.load(), memory.private_bytes, memory.peak_private_bytes});
}
