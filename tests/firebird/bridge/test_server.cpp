/*
 * Lets a Windows test drive the Firebird server by sending requests to the helper. Each request
 * starts with an operation code followed by its arguments, and the reply is read back in a fixed
 * order: either a done flag and an error text, or a program's exit code and output. The listing
 * and login calls then pick column values out of isql-fb's text. connect_to_test_server puts the
 * port and token into the environment and belongs before the rest.
 */
#include "test_server.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge_transport.h"

namespace {

// When no reply comes, the defaults stay: not reached, exit code -1. `reached` is set only after
// both fields were read whole, so callers must look at it before trusting the others.
ProgramOutput program_request(const bridge::Writer& request)
{
    ProgramOutput result;
    std::string reply;
    if (!bridge_request(request, reply))
        return result;
    bridge::Reader in(reply);
    result.exit_code = in.i32();
    result.output = in.text();
    result.reached = in.ok();
    return result;
}

std::string trimmed(const std::string& text)
{
    // "   ANNA  \r" gives first 3 and last 6, hence four characters, "ANNA". The carriage return
    // is cut because getline removes only the line feed; a text of blanks gives the empty text.
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(" \r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// isql's "set list on" line: the column name, blanks, the value.
bool column_value(const std::string& line, const std::string& column, std::string& value)
{
    // The blank after the name is required, so that "USER" does not match a longer name starting
    // with it. A line holding just the name has no value and is refused.
    if (line.compare(0, column.size(), column) != 0 || line.size() == column.size() || line[column.size()] != ' ')
        return false;
    value = trimmed(line.substr(column.size()));
    return true;
}

// The answer to a request that says whether it was done and, if not, why.
std::string done_or_why(const bridge::Writer& request)
{
    std::string reply;
    if (!bridge_request(request, reply))
        return "the bridge helper did not answer";
    bridge::Reader in(reply);
    const bool done = in.u8() != 0;
    const std::string error = in.text();
    // Checked before the flag is used, as a short reply could otherwise pass for an answer.
    if (!in.ok())
        return "the bridge helper's answer was cut short";
    return done ? std::string() : error;
}

} // namespace

bool connect_to_test_server(const std::wstring& server_directory)
{
    for (const auto& [file, variable] :
         {std::pair{L"bridge.port", bridge::port_variable}, std::pair{L"bridge.token", bridge::token_variable}}) {
        std::ifstream in(std::filesystem::path(server_directory) / file);
        std::string value;
        // Just the first line of each file counts, and an empty one is a failure. If the second
        // file fails, the variable set from the first stays set.
        if (!std::getline(in, value) || value.empty() || !SetEnvironmentVariableA(variable, value.c_str()))
            return false;
    }
    return true;
}

std::string reset_test_server(const std::string& sysdba_password, bool running)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::reset_server));
    request.text(sysdba_password);
    request.u8(running);
    return done_or_why(request);
}

std::string start_test_server()
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::start_server));
    request.u8(1);
    return done_or_why(request);
}

ProgramOutput add_server_user(const std::string& name, const std::string& password, const std::string& first,
                              const std::string& middle, const std::string& last)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::add_user));
    // The order is that of the parameters, and the pointers spare copying the strings.
    for (const std::string* text : {&name, &password, &first, &middle, &last})
        request.text(*text);
    return program_request(request);
}

std::vector<ListedUser> list_server_users(std::string& listing)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::list_users));
    const ProgramOutput listed = program_request(request);
    listing = listed.output;
    std::vector<ListedUser> users;
    if (!listed.reached || listed.exit_code != 0)
        return users;
    std::istringstream lines(listed.output);
    std::string value;
    for (std::string line; std::getline(lines, line);) {
        // The query selects the user name first, so this line opens a new entry and the following
        // columns fill the latest one. Lines before the first name are skipped, which also keeps
        // back() off an empty list.
        if (column_value(line, "SEC$USER_NAME", value))
            users.push_back({value, "", "", ""});
        else if (users.empty())
            continue;
        else if (column_value(line, "SEC$FIRST_NAME", value))
            users.back().first = value;
        else if (column_value(line, "SEC$MIDDLE_NAME", value))
            users.back().middle = value;
        else if (column_value(line, "SEC$LAST_NAME", value))
            users.back().last = value;
    }
    return users;
}

bool logs_in(const std::string& user, const std::string& password, std::string& output)
{
    bridge::Writer request;
    request.u8(uint8_t(bridge::Op::login));
    request.text(user);
    request.text(password);
    const ProgramOutput result = program_request(request);
    output = result.output;
    std::string told;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (column_value(line, "USER", told))
            break;
    // Without a USER line `told` stays empty. The comparison is exact: a login as "anna" that is
    // told "ANNA" counts as false, so pass the name as the server reports it.
    return result.reached && result.exit_code == 0 && told == user;
}
