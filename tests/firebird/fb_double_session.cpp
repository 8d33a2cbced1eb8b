/*
 * Loads one variant of the double, looks up its control functions and wraps them so that a failed
 * scripting call becomes a test failure. The constructor can only note a failed load, after which
 * the control pointers stay null, so a fixture has to check module() before it uses the other
 * methods.
 */
#include "fb_double_session.h"

#include <gtest/gtest.h>

#include "firebird/fb_client_api.h"

namespace {

template <typename Function>
Function control(HMODULE module, const char* name)
{
    // Null when the module does not export the name; the constructor checks all four results.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

std::wstring double_instance(const wchar_t* variant) { return std::wstring(FB_DOUBLE_ROOT) + L"\\" + variant; }

FbDoubleSession::FbDoubleSession(const wchar_t* variant)
{
    if (!client_.load(double_instance(variant).c_str(), fb_errors_shown)) {
        ADD_FAILURE() << "the double did not load";
        return;
    }
    reset_ = control<double_reset_fn>(client_.get(), "double_reset");
    script_ = control<double_script_fn>(client_.get(), "double_script");
    recorded_ = control<double_recorded_fn>(client_.get(), "double_recorded");
    count_ = control<double_count_fn>(client_.get(), "double_count");
    if (!reset_ || !script_ || !recorded_ || !count_)
        ADD_FAILURE() << "the double lacks its control functions";
    else
        reset_();
}

FbDoubleSession::~FbDoubleSession()
{
    client_.release();
    // Cleared after the release so that nothing bound to this session's library carries over into
    // the next test.
    fb_client_api = {};
}

HMODULE FbDoubleSession::module() const { return client_.get(); }

void FbDoubleSession::reset() const { reset_(); }

void FbDoubleSession::script_error(const char* entry, const std::vector<const char*>& lines) const
{
    // The double answers 0 when the script does not fit its storage; without this check the call
    // would later succeed unscripted.
    ASSERT_EQ(script_(entry, lines.data(), int(lines.size()), nullptr, 0), 1);
}

void FbDoubleSession::script_reply(const std::vector<unsigned char>& reply) const
{
    ASSERT_EQ(script_("isc_service_query", nullptr, 0, reply.data(), int(reply.size())), 1);
}

std::vector<DoubleCall> FbDoubleSession::calls() const
{
    std::vector<DoubleCall> all;
    DoubleCall call;
    // Recorded calls are numbered from 0 without gaps, so the first 0 returned ends the list.
    for (int i = 0; recorded_(i, &call); ++i)
        all.push_back(call);
    return all;
}

std::vector<std::string> FbDoubleSession::call_entries() const
{
    std::vector<std::string> entries;
    for (const DoubleCall& call : calls())
        entries.emplace_back(call.entry);
    return entries;
}

int FbDoubleSession::count(const char* entry) const { return count_(entry); }
