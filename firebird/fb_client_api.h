// The Firebird client library, bound at run time: our own declarations of its
// public C interface (no Firebird header is used), the process-wide table of
// its 43 entry points and the loader that fills it.
#pragma once

#include <windows.h>

#include <cstdint>

// Firebird's ISC_STATUS is pointer-sized: 32-bit on i686, 64-bit on x86_64.
using IscStatus = intptr_t;
constexpr int isc_status_words = 20;
using IscStatusVector = IscStatus[isc_status_words];
static_assert(sizeof(void*) != 4 || sizeof(IscStatusVector) == 80, "the 32-bit client fills 20 words of 4 bytes");

// Handles of the client library (databases, transactions, statements, blobs,
// services): 32 bits wide on both platforms.
using FbHandle = unsigned int;
using IscLong = int;
using IscDate = int;
using IscTime = unsigned int;
struct IscQuad {
    int high;
    unsigned int low;
};
struct IscTimestamp {
    IscDate date;
    IscTime time;
};
struct XSQLDA; // only passed through, never built here

// The entry points in binding order. Every one but isc_start_transaction
// (variadic, so cdecl) uses the library's stdcall convention.
using isc_attach_database_fn = IscStatus(WINAPI*)(IscStatus*, short, const char*, FbHandle*, short, const char*);
using isc_start_transaction_fn = IscStatus(__cdecl*)(IscStatus*, FbHandle*, short, ...);
using isc_commit_transaction_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);
using isc_rollback_transaction_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);
using isc_commit_retaining_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);
using isc_rollback_retaining_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);
using isc_detach_database_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);
using isc_dsql_allocate_statement_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*);
using isc_dsql_prepare_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*, unsigned short, const char*,
                                               unsigned short, XSQLDA*);
using isc_dsql_describe_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, unsigned short, XSQLDA*);
using isc_dsql_describe_bind_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, unsigned short, XSQLDA*);
using isc_dsql_free_statement_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, unsigned short);
using isc_dsql_fetch_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, unsigned short, const XSQLDA*);
using isc_dsql_execute_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*, unsigned short, const XSQLDA*);
using isc_dsql_execute2_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*, unsigned short, const XSQLDA*,
                                                const XSQLDA*);
using isc_dsql_execute_immediate_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*, unsigned short, const char*,
                                                         unsigned short, const XSQLDA*);
using isc_decode_sql_date_fn = void(WINAPI*)(const IscDate*, void*);
using isc_decode_sql_time_fn = void(WINAPI*)(const IscTime*, void*);
using isc_decode_timestamp_fn = void(WINAPI*)(const IscTimestamp*, void*);
using isc_encode_sql_date_fn = void(WINAPI*)(const void*, IscDate*);
using isc_encode_sql_time_fn = void(WINAPI*)(const void*, IscTime*);
using isc_encode_timestamp_fn = void(WINAPI*)(const void*, IscTimestamp*);
using isc_sqlcode_fn = IscLong(WINAPI*)(const IscStatus*);
using isc_sql_interprete_fn = void(WINAPI*)(short, char*, short);
using isc_interprete_fn = IscLong(WINAPI*)(char*, IscStatus**);
using fb_interpret_fn = IscLong(WINAPI*)(char*, unsigned int, const IscStatus**);
using isc_create_blob2_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*, FbHandle*, IscQuad*, short,
                                               const char*);
using isc_open_blob2_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*, FbHandle*, IscQuad*, unsigned short,
                                             const unsigned char*);
using isc_get_segment_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, unsigned short*, unsigned short, char*);
using isc_put_segment_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, unsigned short, const char*);
using isc_close_blob_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);
using isc_cancel_blob_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);
using isc_blob_info_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, short, const char*, short, char*);
using isc_vax_integer_fn = IscLong(WINAPI*)(const char*, short);
using isc_get_client_major_version_fn = int(WINAPI*)();
using isc_get_client_minor_version_fn = int(WINAPI*)();
using isc_dsql_sql_info_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, short, const char*, short, char*);
using isc_portable_integer_fn = long long(WINAPI*)(const unsigned char*, short);
using isc_service_attach_fn = IscStatus(WINAPI*)(IscStatus*, unsigned short, const char*, FbHandle*, unsigned short,
                                                 const char*);
using isc_service_detach_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);
using isc_service_start_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*, unsigned short, const char*);
using isc_service_query_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*, FbHandle*, unsigned short, const char*,
                                                unsigned short, const char*, unsigned short, char*);
using isc_drop_database_fn = IscStatus(WINAPI*)(IscStatus*, FbHandle*);

// Kept as laid out (the entries in rows, as the client library lists them).
// clang-format off
#define FB_CLIENT_ENTRIES(X)                                                                                  \
    X(isc_attach_database) X(isc_start_transaction) X(isc_commit_transaction) X(isc_rollback_transaction)     \
    X(isc_commit_retaining) X(isc_rollback_retaining) X(isc_detach_database) X(isc_dsql_allocate_statement)   \
    X(isc_dsql_prepare) X(isc_dsql_describe) X(isc_dsql_describe_bind) X(isc_dsql_free_statement)             \
    X(isc_dsql_fetch) X(isc_dsql_execute) X(isc_dsql_execute2) X(isc_dsql_execute_immediate)                  \
    X(isc_decode_sql_date) X(isc_decode_sql_time) X(isc_decode_timestamp) X(isc_encode_sql_date)              \
    X(isc_encode_sql_time) X(isc_encode_timestamp) X(isc_sqlcode) X(isc_sql_interprete) X(isc_interprete)     \
    X(fb_interpret) X(isc_create_blob2) X(isc_open_blob2) X(isc_get_segment) X(isc_put_segment)               \
    X(isc_close_blob) X(isc_cancel_blob) X(isc_blob_info) X(isc_vax_integer) X(isc_get_client_major_version)  \
    X(isc_get_client_minor_version) X(isc_dsql_sql_info) X(isc_portable_integer) X(isc_service_attach)        \
    X(isc_service_detach) X(isc_service_start) X(isc_service_query) X(isc_drop_database)
// clang-format on

struct FbClientApi {
#define FB_CLIENT_FIELD(name) name##_fn name = nullptr;
    FB_CLIENT_ENTRIES(FB_CLIENT_FIELD)
#undef FB_CLIENT_FIELD
};

constexpr int fb_client_entry_count = 43;

// The one table. Meaningful only while the library that filled it is loaded.
extern FbClientApi fb_client_api;

// Whether a call that takes the choice shows the Firebird errors it meets
// (fb_find_users, fb_load_client).
constexpr int fb_errors_hidden = 0;
constexpr int fb_errors_shown = 1;

// Loads the first of these client libraries whose PE machine type fits this
// process, read from the file before it is loaded:
//   <instance_dir>\bin\fbclient.dll    the server's own client (2.5);
//   <instance_dir>\fbclient.dll        the server's own client (3.0 on);
//   <instance_dir>\WOW64\fbclient.dll  the 32-bit client of a 64-bit server;
//   <system directory>\fbclient.dll
// instance_dir is the Firebird server's directory as read from the registry
// (no trailing separator); the first three are skipped when it is null, empty
// or not an absolute path. Each is loaded by its full path, never through the
// search path, so that a copy planted beside the installer or in the current
// directory is never run. Its own dependencies are looked up in its directory.
//
// Returns the module handle; the caller owns it (an FbClientModule keeps it
// for the rest of the run and releases it). Every entry of fb_client_api is
// then bound.
// Returns null, after one box (no owner, unowned_warning_style) when
// `report` is fb_errors_shown:
// - no candidate fits, or the one that fits does not load:
//   "Nie można załadować biblioteki FBCLIENT.DLL", caption "UWAGA"; the table
//   is not touched;
// - a library lacking an entry: "Nie można znaleźć funkcji Firebird client"
//   (ANSI), captioned with the first missing name in table order; the entries
//   from that one on are null and the library has been released.
HMODULE fb_load_client(const wchar_t* instance_dir, int report);
