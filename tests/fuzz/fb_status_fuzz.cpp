// A Firebird error as the client library might word it: the input is the
// lines that fb_interpret hands out, each a length byte and its text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "firebird/fb_client_api.h"
#include "firebird/fb_status.h"
#include "support/message_box.h"

// The table the client loader fills; here the one entry the reader calls.
FbClientApi fb_client_api;

namespace {

const uint8_t* input = nullptr;
size_t input_left = 0;
int boxes = 0;
volatile size_t shown_length;

IscLong interpret(char* buffer, unsigned int capacity, const IscStatus**)
{
    if (input_left == 0 || capacity == 0)
        return 0;
    size_t length = input[0];
    ++input;
    --input_left;
    // A long line as the library would give it: the whole buffer, unended.
    if (length == 0xFF)
        length = capacity;
    if (length > input_left)
        length = input_left;
    const size_t copied = length < capacity ? length : capacity;
    std::memcpy(buffer, input, copied);
    if (copied < capacity)
        buffer[copied] = 0;
    input += length;
    input_left -= length;
    return IscLong(copied ? copied : 1);
}

int record_box(const MessageBoxRequest& request)
{
    if (!request.text_w || !request.caption_w || wcslen(request.caption_w) == 0)
        std::abort();
    // Read whole, so that the sanitizer sees a text left unended.
    shown_length = wcslen(request.text_w);
    ++boxes;
    return IDOK;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fb_client_api.fb_interpret = interpret;
    set_message_box_hook(record_box);
    input = data;
    input_left = size;
    boxes = 0;
    IscStatusVector status = {1, 335544472, 0};
    if (fb_report_status(L"isc_attach_database", status) != 0 || boxes != 1)
        std::abort();
    return 0;
}
