/*
 * Lets a test in another process drive the double through files named in environment variables:
 * answers are parsed from a script into double_script's queue, and lines of text are appended to a
 * record. The script is read at most once, guarded by script_taken, which outside_script_off sets
 * too. describe_call reads the wait window while it runs, so it belongs on the thread making the
 * service call.
 */
#include "outside.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/doubles/hex_bytes.h"
#include "common/driver/wait_window_view.h"

extern "C" int double_script(const char* entry, const char* const* lines, int line_count, const unsigned char* reply,
                             int reply_size);

namespace {

bool script_taken = false;

std::string environment(const char* name)
{
    char value[MAX_PATH];
    // A result of MAX_PATH or more is the size a longer value would need, with nothing usable in
    // the buffer, so such a value counts as unset.
    const DWORD length = GetEnvironmentVariableA(name, value, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::string() : std::string(value, length);
}

std::string utf8(const wchar_t* text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The size from the first call includes the ending zero, which the resize drops; on failure
    // one byte is kept so that the resize cannot go below zero.
    std::string result(size_t(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr);
    result.resize(result.size() - 1);
    return result;
}

struct Queued {
    std::string entry;
    std::vector<std::string> lines;
    std::vector<unsigned char> reply;
};

void queue(const Queued& answer)
{
    std::vector<const char*> lines;
    for (const std::string& line : answer.lines)
        lines.push_back(line.c_str());
    double_script(answer.entry.c_str(), lines.data(), int(lines.size()),
                  answer.reply.empty() ? nullptr : answer.reply.data(), int(answer.reply.size()));
}

std::vector<unsigned char> parse_hex(const std::string& text)
{
    std::vector<unsigned char> bytes;
    unsigned int value = 0;
    int consumed = 0;
    // Takes two hex digits at a time, with or without blanks between, and stops at the first text
    // that is not hex: "44 00 00 01" gives four bytes.
    for (const char* at = text.c_str(); std::sscanf(at, " %2x%n", &value, &consumed) == 1; at += consumed)
        bytes.push_back(static_cast<unsigned char>(value));
    return bytes;
}

BOOL CALLBACK find_wait_window(HWND window, LPARAM found)
{
    if (!IsWindowVisible(window) || !is_wait_window(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

std::string wait_window_state()
{
    HWND window = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_wait_window, reinterpret_cast<LPARAM>(&window));
    if (!window)
        return "none";
    std::string state;
    for (HWND part : {window, GetDlgItem(window, IDC_WAIT_LINE), GetDlgItem(window, IDC_WAIT_SECOND_LINE)}) {
        wchar_t text[256] = {};
        GetWindowTextW(part, text, 256);
        state += (state.empty() ? "\"" : " \"") + utf8(text) + "\"";
    }
    return state;
}

} // namespace

void outside_script_off() { script_taken = true; }

void outside_script_once()
{
    if (script_taken)
        return;
    // Set before the variable is looked up, so a first call without a script also uses up the one
    // reading.
    script_taken = true;
    const std::string path = environment("FB_DOUBLE_SCRIPT");
    if (path.empty())
        return;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    Queued pending;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("+ ", 0) == 0) {
            pending.lines.push_back(line.substr(2));
            continue;
        }
        // An entry is queued only when the next one begins or the file ends, because "+" lines may
        // still add to its error.
        if (!pending.entry.empty())
            queue(pending);
        pending = {};
        // "isc_service_query reply 44 00" splits into the entry and "reply 44 00"; "ok" leaves
        // lines and reply empty, which double_script takes as success.
        const size_t blank = line.find(' ');
        pending.entry = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (rest.rfind("reply ", 0) == 0)
            pending.reply = parse_hex(rest.substr(6));
        else if (rest.rfind("error ", 0) == 0)
            pending.lines.push_back(rest.substr(6));
    }
    if (!pending.entry.empty())
        queue(pending);
}

void outside_record(const std::string& line)
{
    const std::string path = environment("FB_DOUBLE_RECORD");
    if (path.empty())
        return;
    // Opened and closed for each line, so the line is already in the file when the call returns;
    // binary mode keeps "\n" a single byte.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line << "\n";
}

std::string describe_call(const DoubleCall& call)
{
    const std::string entry = call.entry;
    std::string line = entry + " handle=" + std::to_string(call.handle);
    // buffer_length is the length the caller passed and may exceed the 1024 bytes kept, so the
    // dump stops at the array's end.
    const size_t kept = call.buffer_length < sizeof call.buffer ? call.buffer_length : sizeof call.buffer;
    const std::string reserved = call.reserved_is_null ? "null" : "set";
    if (entry == "isc_service_attach")
        line += " name_length=" + std::to_string(call.name_length) + " name=" + call.service_name +
                " spb=" + hex(call.buffer, kept);
    else if (entry == "isc_service_start")
        line += " reserved=" + reserved + " request=" + hex(call.buffer, kept);
    else if (entry == "isc_service_query")
        line += " reserved=" + reserved + " send=" + (call.send_is_null ? "null" : "set") + "/" +
                std::to_string(call.send_length) + " items=" + hex(call.buffer, kept) +
                " reply_length=" + std::to_string(call.reply_length);
    return line + " wait=" + wait_window_state();
}
