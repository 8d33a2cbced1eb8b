// Scripting and recording the double from outside its process, for tests that
// run the installer as a program of its own and so cannot call the control
// functions.
//
// FB_DOUBLE_SCRIPT names a script file, read once before the first service
// call (unless double_reset came first: in-process scripting then wins). Each
// line queues one answer, as double_script does, in file order:
//   <entry> ok                       the call succeeds
//   <entry> reply <hex bytes>        isc_service_query succeeds with this reply
//   <entry> error <text>             the call fails with this first error line
//   + <text>                         one more line of the error above
// <entry> is isc_service_attach, isc_service_start or isc_service_query;
// blank lines and lines beginning with # are skipped. Texts go to
// fb_interpret byte for byte.
//
// FB_DOUBLE_RECORD names a file to which one UTF-8 line is appended for the
// library's loading ("loaded <path>"), its release by FreeLibrary
// ("released"), its release at process exit ("process exit") and every
// service call, for instance
//   isc_service_attach handle=0 name_length=0 name=localhost:service_mgr spb=02 02 1C ... wait=...
//   isc_service_start handle=24261 reserved=null request=07 07 0D 00 41 ... wait=...
//   isc_service_query handle=24261 reserved=null send=null/0 items=44 reply_length=32768 wait=...
//   isc_service_detach handle=24261 wait=...
// where wait= tells what the calling thread's wait window showed at that
// moment: "none", or its title, its line and its second line, each quoted.
#pragma once

#include <string>

#include "fb_double.h"

// Queues the script file's answers once; nothing without FB_DOUBLE_SCRIPT.
void outside_script_once();
// From now on the script file is not read.
void outside_script_off();
// Appends one line to the record file; nothing without FB_DOUBLE_RECORD.
void outside_record(const std::string& line);
// The record line of one service call.
std::string describe_call(const DoubleCall& call);
