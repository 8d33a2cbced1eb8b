// Extraction measured against the floor of its format. For every catalogue
// row, the installer's own extract_payload is timed against the least that
// any extractor of this payload must do: zlib's uncompress of the same packed
// resource bytes into a buffer allocated beforehand, then one WriteFile of
// the result to a fresh file. A third contender is the floor with a fresh
// block for each file, as the installer once unpacked, which shows what
// first-touched pages cost here. All run in this process into fresh
// directories side by side, the rounds rotating which goes first; the best
// round of each counts. The FlushFileBuffers that firma.fdb gets is timed on
// its own and left out of the ratios, since neither the floor nor the NSIS
// peer flushes. Before that, one extraction on its own gives the installer's
// peak private bytes above the figure before it, and so does one of a
// generated row of 512 MiB, to show that the peak does not follow the file.
//
// Under emulation (a 32-bit build where the kernel runs no 32-bit programs)
// times say nothing about the installer: one round shows that everything
// completes, and the memory figures, which emulation does not change, count.
//
//   extract_bench <velkaris-setup.exe> <empty work folder> <large row library> [<peer's extraction, s> [emulated]]
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "payload/catalogue.h"
#include "payload/extract.h"
#include "payload/output_file.h"
#include "payload/packed_resource.h"
#include "support/message_box.h"
#include "support/module_instance.h"
#include "support/scoped.h"

namespace {

int rounds = 5;
bool emulated = false;
constexpr double extraction_target = 1.15;   // times the floor
constexpr double peer_target = 0.8;          // times the NSIS peer's extraction
constexpr uint64_t memory_slack = 8'000'000; // bytes above the private bytes before extraction
constexpr double megabyte = 1e6;

struct Row {
    const PayloadItem* item;
    const unsigned char* packed; // the resource, where the module holds it
    uint32_t packed_size;
    uint32_t unpacked_size; // as the resource declares it
};

int report_box(const MessageBoxRequest& request)
{
    std::fwprintf(stderr, L"message box: %ls\n", request.text_w ? request.text_w : L"(ANSI)");
    return IDOK;
}

bool find_rows(std::vector<Row>& rows)
{
    for (const PayloadItem& item : payload_catalogue) {
        PackedView packed;
        if (!find_raw_resource(packed, item.resource_w) || packed.size <= 4) {
            std::fwprintf(stderr, L"no packed resource %ls\n", item.resource_w);
            return false;
        }
        const unsigned char* bytes = packed.bytes;
        const uint32_t length = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
        rows.push_back({&item, bytes, packed.size, length});
    }
    return true;
}

// Where a row lands under a target folder; the server setup programs, which
// the installer writes into a folder of their own, land in the target too.
std::wstring target_path(const std::wstring& target, const PayloadItem& item)
{
    std::wstring path = target + L"\\";
    if (*item.subdirectory_w)
        path += std::wstring(item.subdirectory_w) + L"\\";
    return path + item.file_name_w;
}

// The extraction's warnings, with no window to own a box, go to the console.
class ConsoleBoxes final : public MessageBoxOwner {
public:
    void warn(const wchar_t* text) const override { std::fwprintf(stderr, L"%ls\n", text); }
    bool ask(const wchar_t* question, const wchar_t*) const override
    {
        warn(question);
        return false;
    }
    void inform(const wchar_t* text) const override { warn(text); }
};
const ConsoleBoxes console_boxes;

// As the installer and its server step call it for the row.
int extract_options(const PayloadItem& item)
{
    return (item.flags & PAYLOAD_KEEP_EXISTING) ? extract_keep_existing : 0;
}

bool extract_all(const std::wstring& target)
{
    for (const PayloadItem& item : payload_catalogue)
        if (extract_payload(console_boxes, item.resource_w,
                            PayloadTarget{target.c_str(), item.subdirectory_w, item.file_name_w},
                            extract_options(item)) != Extracted::written)
            return false;
    return true;
}

// The floor: paths formed beforehand, no existence tests, no retries.
struct FloorRow {
    const Row* row;
    std::wstring subdirectory; // empty: none
    std::wstring path;
};

std::vector<FloorRow> floor_plan(const std::vector<Row>& rows, const std::wstring& target)
{
    std::vector<FloorRow> plan;
    for (const Row& row : rows)
        plan.push_back({&row, *row.item->subdirectory_w ? target + L"\\" + row.item->subdirectory_w : L"",
                        target_path(target, *row.item)});
    return plan;
}

bool write_once(const FloorRow& floor, const void* bytes, DWORD size)
{
    if (!floor.subdirectory.empty())
        CreateDirectoryW(floor.subdirectory.c_str(), nullptr);
    ScopedFile file(CreateFileW(floor.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes, size, &written, nullptr) && written == size;
}

// Into the one buffer, allocated and touched beforehand.
bool floor_all(const std::vector<FloorRow>& plan, unsigned char* buffer)
{
    for (const FloorRow& floor : plan) {
        const Row& row = *floor.row;
        uLongf produced = row.unpacked_size;
        if (uncompress(buffer, &produced, row.packed + 4, row.packed_size - 4) != Z_OK ||
            produced != row.unpacked_size || !write_once(floor, buffer, DWORD(produced)))
            return false;
    }
    return true;
}

// Into a fresh block for each file, as the installer unpacks.
bool fresh_block_floor_all(const std::vector<FloorRow>& plan)
{
    for (const FloorRow& floor : plan) {
        MyArray unpacked;
        if (!unpack_resource(unpacked, PackedView{floor.row->packed, floor.row->packed_size}) ||
            !write_once(floor, unpacked.items, unpacked.byte_size))
            return false;
    }
    return true;
}

uint64_t file_size(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return UINT64_MAX;
    return uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// Both ways must have written the same files, or the times compare nothing.
bool same_files(const std::vector<Row>& rows, const std::wstring& extracted, const std::wstring& floor)
{
    for (const Row& row : rows) {
        const uint64_t size = file_size(target_path(extracted, *row.item));
        if (size == UINT64_MAX || size != file_size(target_path(floor, *row.item))) {
            std::fwprintf(stderr, L"%ls: the installer and the floor wrote different files\n", row.item->resource_w);
            return false;
        }
    }
    return true;
}

// Wall time, and the processor time of this thread: the second hardly
// depends on what else the machine runs meanwhile.
struct Cost {
    double wall = 1e9, processor = 1e9;
    void keep_best(const Cost& other)
    {
        wall = std::min(wall, other.wall);
        processor = std::min(processor, other.processor);
    }
};

class Meter {
public:
    Meter() : start_(now()) {}
    Cost cost() const
    {
        const Cost end = now();
        return {end.wall - start_.wall, end.processor - start_.processor};
    }

private:
    static Cost now()
    {
        LARGE_INTEGER counter, frequency;
        QueryPerformanceCounter(&counter);
        QueryPerformanceFrequency(&frequency);
        FILETIME created, ended, kernel, user;
        GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
        const auto seconds = [](FILETIME time) {
            return double(uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e7;
        };
        return {double(counter.QuadPart) / double(frequency.QuadPart), seconds(kernel) + seconds(user)};
    }

    Cost start_;
};

// Removes a folder the installer may have been aimed at; Windows deletes no
// process's current directory.
void remove_folder(const std::wstring& path, const std::wstring& work)
{
    SetCurrentDirectoryW(work.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void fresh_folder(const std::wstring& path, const std::wstring& work)
{
    remove_folder(path, work);
    CreateDirectoryW(path.c_str(), nullptr);
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }
// A time's verdict: none under emulation.
const char* time_verdict(bool met) { return emulated ? "not judged, emulated" : verdict(met); }

// The private bytes before and at the peak of one run of `work`.
struct MemoryUse {
    uint64_t before = 0, peak = 0;
    bool within_slack() const { return peak <= before + memory_slack; }
};

template <typename Work>
bool measure_memory(MemoryUse& use, Work work)
{
    PeakPrivateBytes peak;
    use.before = process_memory().private_bytes;
    const bool done = work();
    use.peak = std::max(peak.peak(), use.before);
    return done;
}

// The flush of firma.fdb: its row put in place flushed, as the installer
// does, against the same put in place without the flush; best of the rounds.
double firma_flush_seconds(const std::wstring& work)
{
    const PayloadItem* firma = nullptr;
    for (const PayloadItem& item : payload_catalogue)
        if (item.flags & PAYLOAD_KEEP_EXISTING)
            firma = &item;
    Cost with_flush, without_flush;
    const std::wstring folder = work + L"\\firma";
    for (int round = 0; round < rounds; ++round) {
        for (const int options : {extract_keep_existing, 0}) {
            fresh_folder(folder, work);
            const Meter meter;
            if (extract_payload(console_boxes, firma->resource_w,
                                PayloadTarget{folder.c_str(), firma->subdirectory_w, firma->file_name_w},
                                options) != Extracted::written)
                return -1;
            (options ? with_flush : without_flush).keep_best(meter.cost());
        }
    }
    remove_folder(folder, work);
    return std::max(0.0, with_flush.wall - without_flush.wall);
}

// The flushes an update adds for the settings: velkaris.cfg (4096 bytes)
// written over its old copy, and that copy kept as velkaris.cfg.bak, each
// flushed before its move, against the same two writes unflushed; best of
// the rounds.
double settings_flush_seconds(const std::wstring& work)
{
    MyArray record;
    record.element_size = 1;
    const std::vector<unsigned char> bytes(4096, 0x5A);
    my_append(record, bytes.data(), int32_t(bytes.size()));
    const std::wstring folder = work + L"\\settings";
    const std::wstring settings = folder + L"\\velkaris.cfg", backup = folder + L"\\velkaris.cfg.bak";
    Cost flushed, unflushed;
    for (int round = 0; round < rounds; ++round) {
        for (const Flush flush : {Flush::before_move, Flush::no}) {
            fresh_folder(folder, work);
            if (!write_array_to_file(record, settings.c_str()))
                return -1;
            const Meter meter;
            if (!copy_to_file(settings.c_str(), backup.c_str(), flush) ||
                !write_array_to_file(record, settings.c_str(), flush))
                return -1;
            (flush == Flush::before_move ? flushed : unflushed).keep_best(meter.cost());
        }
    }
    remove_folder(folder, work);
    return std::max(0.0, flushed.wall - unflushed.wall);
}

// One extraction of the generated row of the library at `path`.
bool large_row(const wchar_t* path, const std::wstring& work)
{
    ScopedModule module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    const HINSTANCE previous = module_instance;
    module_instance = module.get();
    PackedView packed;
    if (!module_instance || !find_raw_resource(packed, L"LARGE_ROW")) {
        std::fwprintf(stderr, L"no LARGE_ROW in %ls\n", path);
        module_instance = previous;
        return false;
    }
    const std::wstring folder = work + L"\\large";
    fresh_folder(folder, work);
    MemoryUse use;
    const Meter meter;
    const bool done = measure_memory(use, [&folder] {
        return extract_payload(console_boxes, L"LARGE_ROW", PayloadTarget{folder.c_str(), nullptr, L"duzy.bin"}, 0) ==
               Extracted::written;
    });
    const Cost cost = meter.cost();
    const uint64_t size = file_size(folder + L"\\duzy.bin");
    remove_folder(folder, work);
    module_instance = previous;
    if (!done || size != declared_length(packed)) {
        std::fwprintf(stderr, L"the generated row was not extracted whole\n");
        return false;
    }
    std::printf("a generated row of %.1f MB (%.1f MB packed), extracted once:\n", double(size) / megabyte,
                double(packed.size) / megabyte);
    std::printf("  time                                        %6.3f s  %6.3f s\n", cost.wall, cost.processor);
    std::printf("  private bytes before                        %6.1f MB\n", double(use.before) / megabyte);
    std::printf("  peak private bytes                          %6.1f MB  target <= %.1f MB: %s\n",
                double(use.peak) / megabyte, double(use.before + memory_slack) / megabyte,
                verdict(use.within_slack()));
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4 || argc > 6 || (argc == 6 && std::wstring(argv[5]) != L"emulated")) {
        std::fwprintf(stderr, L"usage: extract_bench <velkaris-setup.exe> <work folder> <large row library> "
                              L"[<peer's extraction, s> [emulated]]\n");
        return 2;
    }
    emulated = argc == 6;
    if (emulated)
        rounds = 1;
    // A plain view of the file, as Windows maps the running installer's own
    // image: its pages are the file's, not private bytes of this process.
    // (As an image resource, Wine would read the whole file into private
    // memory.)
    ScopedModule module(LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE));
    module_instance = module.get();
    std::vector<Row> rows;
    if (!module_instance || !find_rows(rows)) {
        std::fwprintf(stderr, L"cannot read the payload of %ls\n", argv[1]);
        return 1;
    }
    set_message_box_hook(report_box);
    const std::wstring work = argv[2];
    const double peer = argc >= 5 ? _wtof(argv[4]) : 0;

    uint64_t packed = 0, unpacked = 0;
    const Row* largest = &rows.front();
    for (const Row& row : rows) {
        packed += row.packed_size;
        unpacked += row.unpacked_size;
        if (row.unpacked_size > largest->unpacked_size)
            largest = &row;
    }

    std::printf("payload: %zu rows, %.1f MB packed, %.1f MB unpacked\n", rows.size(), double(packed) / megabyte,
                double(unpacked) / megabyte);

    // Memory first, before the floor's buffer exists.
    const std::wstring memory_run = work + L"\\memory";
    fresh_folder(memory_run, work);
    MemoryUse memory;
    if (!measure_memory(memory, [&memory_run] { return extract_all(memory_run); })) {
        std::fwprintf(stderr, L"extraction failed\n");
        return 1;
    }
    const ProcessMemory after = process_memory();
    remove_folder(memory_run, work);

    // The generated row next, while nothing else holds memory.
    if (!large_row(argv[3], work))
        return 1;

    std::vector<unsigned char> buffer(largest->unpacked_size, 0);
    enum { by_installer, by_floor, by_fresh_block_floor, contenders };
    Cost best[contenders];
    const std::wstring folders[contenders] = {work + L"\\installer", work + L"\\floor", work + L"\\fresh-blocks"};
    const std::vector<FloorRow> plans[contenders] = {{},
                                                     floor_plan(rows, folders[by_floor]),
                                                     floor_plan(rows, folders[by_fresh_block_floor])};
    for (int round = 0; round < rounds; ++round) {
        for (const std::wstring& folder : folders)
            fresh_folder(folder, work);
        for (int turn = 0; turn < contenders; ++turn) {
            const int contender = (turn + round) % contenders;
            const Meter meter;
            const bool done = contender == by_installer ? extract_all(folders[by_installer])
                              : contender == by_floor   ? floor_all(plans[by_floor], buffer.data())
                                                        : fresh_block_floor_all(plans[by_fresh_block_floor]);
            if (!done) {
                std::fwprintf(stderr, L"%ls failed (error %lu)\n", folders[contender].c_str(), GetLastError());
                return 1;
            }
            best[contender].keep_best(meter.cost());
        }
        if (round == 0 && !(same_files(rows, folders[by_installer], folders[by_floor]) &&
                            same_files(rows, folders[by_installer], folders[by_fresh_block_floor])))
            return 1;
    }
    for (const std::wstring& folder : folders)
        remove_folder(folder, work);
    const double flush = firma_flush_seconds(work);
    if (flush < 0) {
        std::fwprintf(stderr, L"the company database could not be extracted\n");
        return 1;
    }

    const double settings_flush = settings_flush_seconds(work);
    if (settings_flush < 0) {
        std::fwprintf(stderr, L"the settings files could not be written\n");
        return 1;
    }

    const Cost& floor = best[by_floor];
    const Cost& fresh_blocks = best[by_fresh_block_floor];
    const Cost installer{best[by_installer].wall - flush, best[by_installer].processor};
    const Cost ratio{installer.wall / floor.wall, installer.processor / floor.processor};
    std::printf("extraction of every row, best of %d rounds       wall    processor\n", rounds);
    std::printf("  installer (extract_payload)                 %6.3f s  %6.3f s\n", best[by_installer].wall,
                best[by_installer].processor);
    std::printf("    of it the flush of firma.fdb              %6.3f s\n", flush);
    std::printf("  installer without that flush                %6.3f s  %6.3f s\n", installer.wall,
                installer.processor);
    std::printf("  floor (uncompress, one WriteFile)           %6.3f s  %6.3f s\n", floor.wall, floor.processor);
    std::printf("  ratio installer / floor                     %6.2f    %6.2f    target <= %.2f: %s / %s\n",
                ratio.wall, ratio.processor, extraction_target, time_verdict(ratio.wall <= extraction_target),
                time_verdict(ratio.processor <= extraction_target));
    if (peer > 0)
        std::printf("  ratio installer / NSIS peer (%.3f s)        %6.2f              target <= %.2f: %s\n", peer,
                    installer.wall / peer, peer_target, time_verdict(installer.wall <= peer_target * peer));
    std::printf("  floor with a fresh block for every file     %6.3f s  %6.3f s\n", fresh_blocks.wall,
                fresh_blocks.processor);
    std::printf("an update's flush of velkaris.cfg and .bak    %6.3f s\n", settings_flush);
    std::printf("memory of one extraction of every row (largest file %s, %.1f MB):\n", largest->item->resource,
                double(largest->unpacked_size) / megabyte);
    std::printf("  private bytes before                        %6.1f MB\n", double(memory.before) / megabyte);
    std::printf("  peak private bytes                          %6.1f MB  target <= %.1f MB: %s\n",
                double(memory.peak) / megabyte, double(memory.before + memory_slack) / megabyte,
                verdict(memory.within_slack()));
    std::printf("  peak working set                            %6.1f MB  (the resource pages read included)\n",
                double(after.peak_working_set) / megabyte);
    return 0;
}
