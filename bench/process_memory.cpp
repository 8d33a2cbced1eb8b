#include "bench/process_memory.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>

ProcessMemory process_memory()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    return {counters.PagefileUsage, counters.PeakPagefileUsage, counters.PeakWorkingSetSize};
}

PeakPrivateBytes::PeakPrivateBytes() : sampler_([this] { sample(); }) {}

PeakPrivateBytes::~PeakPrivateBytes()
{
    stop_ = true;
    sampler_.join();
}

void PeakPrivateBytes::sample()
{
    while (!stop_) {
        const uint64_t now = process_memory().private_bytes;
        if (now > sampled_)
            sampled_ = now;
        Sleep(1);
    }
}

uint64_t PeakPrivateBytes::peak() const
{
    const ProcessMemory memory = process_memory();
    return std::max({sampled_.load(), memory.private_bytes, memory.peak_private_bytes});
}
