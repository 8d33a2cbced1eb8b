// The test double of the Firebird client library. Its exports are chosen per
// build by a module-definition file: the six entries the installer calls are
// served here, the other 37 names all lead to double_unused. A test in another
// process scripts and reads it through files (outside.h).
#include "fb_double.h"
#include "outside.h"

#include <windows.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

using IscStatus = intptr_t;

namespace {

constexpr int status_words = 20;
constexpr int max_lines = (status_words - 3) / 2;
constexpr IscStatus isc_arg_end = 0;
constexpr IscStatus isc_arg_gds = 1;
constexpr IscStatus isc_arg_interpreted = 5;
constexpr IscStatus some_error_code = 335544472;
constexpr unsigned int attached_handle = 0x5EC5;

struct Answer {
    std::string entry;
    std::vector<std::string> lines;
    std::vector<unsigned char> reply;
};

std::deque<Answer> answers;
// Lines of every error handed out so far: the status vectors point into them.
std::deque<std::vector<std::string>> issued_lines;
std::vector<DoubleCall> calls;
std::map<std::string, int> counts;

// A call that succeeded leaves the vector as the real library does: the
// error cluster with code 0, then the end.
void succeed(IscStatus* status)
{
    std::memset(status, 0, status_words * sizeof(IscStatus));
    status[0] = isc_arg_gds;
    status[1] = 0;
    status[2] = isc_arg_end;
}

// Takes the queued answer of `entry` and fills the status vector from it.
Answer answer(const char* entry, IscStatus* status)
{
    Answer taken;
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        if (it->entry == entry) {
            taken = std::move(*it);
            answers.erase(it);
            break;
        }
    }
    succeed(status);
    if (taken.lines.empty())
        return taken;
    issued_lines.push_back(taken.lines);
    int word = 0;
    status[word++] = isc_arg_gds;
    status[word++] = some_error_code;
    for (const std::string& line : issued_lines.back()) {
        status[word++] = isc_arg_interpreted;
        status[word++] = reinterpret_cast<IscStatus>(line.c_str());
    }
    status[word] = isc_arg_end;
    return taken;
}

DoubleCall& record(const char* entry, const unsigned int* handle)
{
    ++counts[entry];
    DoubleCall call = {};
    std::strncpy(call.entry, entry, sizeof(call.entry) - 1);
    call.handle = handle ? *handle : 0;
    calls.push_back(call);
    return calls.back();
}

void keep_buffer(DoubleCall& call, const char* bytes, unsigned short length)
{
    call.buffer_length = length;
    if (bytes)
        std::memcpy(call.buffer, bytes, length < sizeof(call.buffer) ? length : sizeof(call.buffer));
}

} // namespace

extern "C" {

void double_reset()
{
    outside_script_off();
    answers.clear();
    issued_lines.clear();
    calls.clear();
    counts.clear();
}

int double_script(const char* entry, const char* const* lines, int line_count, const unsigned char* reply,
                  int reply_size)
{
    if (line_count < 0 || line_count > max_lines || reply_size < 0)
        return 0;
    Answer queued{entry, {}, {}};
    for (int i = 0; i < line_count; ++i)
        queued.lines.emplace_back(lines[i]);
    if (reply)
        queued.reply.assign(reply, reply + reply_size);
    answers.push_back(std::move(queued));
    return 1;
}

int double_recorded(int index, DoubleCall* call)
{
    if (index < 0 || size_t(index) >= calls.size())
        return 0;
    *call = calls[size_t(index)];
    return 1;
}

int double_count(const char* entry)
{
    const auto found = counts.find(entry);
    return found == counts.end() ? 0 : found->second;
}

intptr_t WINAPI double_unused()
{
    ++counts["unused"];
    return 0;
}

// Lines come from the isc_arg_interpreted words; the leading error code has
// no text of its own here. An empty line still counts as a line (1).
int WINAPI fb_interpret(char* buffer, unsigned int size, const IscStatus** cursor)
{
    ++counts["fb_interpret"];
    const IscStatus* word = *cursor;
    if (word[0] == isc_arg_gds)
        word += 2;
    if (word[0] != isc_arg_interpreted || size == 0)
        return 0;
    const char* line = reinterpret_cast<const char*>(word[1]);
    const size_t length = std::strlen(line) < size - 1 ? std::strlen(line) : size - 1;
    std::memcpy(buffer, line, length);
    buffer[length] = 0;
    *cursor = word + 2;
    return length ? int(length) : 1;
}

// Little-endian, the last byte sign-extended, as the real client decodes.
int WINAPI isc_vax_integer(const char* bytes, short length)
{
    ++counts["isc_vax_integer"];
    if (!bytes || length <= 0 || length > 4)
        return 0;
    int value = 0;
    int shift = 0;
    int i = 0;
    while (--length > 0) {
        value += int(static_cast<unsigned char>(bytes[i++])) << shift;
        shift += 8;
    }
    return value + (int(static_cast<signed char>(bytes[i])) << shift);
}

IscStatus WINAPI isc_service_attach(IscStatus* status, unsigned short name_length, const char* name,
                                    unsigned int* handle, unsigned short spb_length, const char* spb)
{
    outside_script_once();
    DoubleCall& call = record("isc_service_attach", handle);
    call.name_length = name_length;
    std::strncpy(call.service_name, name ? name : "", sizeof(call.service_name) - 1);
    keep_buffer(call, spb, spb_length);
    outside_record(describe_call(call));
    answer("isc_service_attach", status);
    if (status[1] == 0)
        *handle = attached_handle;
    return status[1];
}

IscStatus WINAPI isc_service_start(IscStatus* status, unsigned int* handle, unsigned int* reserved,
                                   unsigned short length, const char* request)
{
    outside_script_once();
    DoubleCall& call = record("isc_service_start", handle);
    call.reserved_is_null = reserved == nullptr;
    keep_buffer(call, request, length);
    outside_record(describe_call(call));
    answer("isc_service_start", status);
    return status[1];
}

IscStatus WINAPI isc_service_query(IscStatus* status, unsigned int* handle, unsigned int* reserved,
                                   unsigned short send_length, const char* send, unsigned short receive_length,
                                   const char* receive, unsigned short reply_length, char* reply)
{
    outside_script_once();
    DoubleCall& call = record("isc_service_query", handle);
    call.reserved_is_null = reserved == nullptr;
    call.send_is_null = send == nullptr;
    call.send_length = send_length;
    keep_buffer(call, receive, receive_length);
    call.reply_length = reply_length;
    outside_record(describe_call(call));
    Answer given = answer("isc_service_query", status);
    if (status[1] != 0)
        return status[1];
    if (given.reply.empty())
        given.reply = {0x44, 0x00, 0x00, 0x01};
    std::memcpy(reply, given.reply.data(), given.reply.size() < reply_length ? given.reply.size() : reply_length);
    return 0;
}

IscStatus WINAPI isc_service_detach(IscStatus* status, unsigned int* handle)
{
    outside_record(describe_call(record("isc_service_detach", handle)));
    succeed(status);
    *handle = 0;
    return 0;
}

// Loading and release, for a test in another process.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        char narrow[3 * MAX_PATH] = {};
        WideCharToMultiByte(CP_UTF8, 0, path, -1, narrow, sizeof narrow, nullptr, nullptr);
        outside_record(std::string("loaded ") + narrow);
    } else if (reason == DLL_PROCESS_DETACH) {
        outside_record(reserved ? "process exit" : "released");
    }
    return TRUE;
}

} // extern "C"
