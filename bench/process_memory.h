// A process's memory as Windows counts it: private bytes (its commit
// charge) and its working set.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>

struct ProcessMemory {
    uint64_t private_bytes;
    uint64_t peak_private_bytes; // as reported; see PeakPrivateBytes
    uint64_t peak_working_set;
};
ProcessMemory process_memory(HANDLE process = GetCurrentProcess());

// The peak of a process's private bytes while the watch lives. Windows keeps
// a true peak, but Wine reports the current private bytes as their peak, so
// a thread of the watch's own also samples them every millisecond; the
// larger figure counts.
class PeakPrivateBytes {
public:
    explicit PeakPrivateBytes(HANDLE process = GetCurrentProcess());
    ~PeakPrivateBytes();
    PeakPrivateBytes(const PeakPrivateBytes&) = delete;
    PeakPrivateBytes& operator=(const PeakPrivateBytes&) = delete;

    uint64_t peak() const;

private:
    void sample();

    HANDLE process_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sampled_{0};
    std::thread sampler_;
};
