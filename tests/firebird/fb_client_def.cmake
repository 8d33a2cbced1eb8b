# The client library's 43 names, as the installer binds them.
set(FB_CLIENT_NAMES isc_attach_database isc_start_transaction isc_commit_transaction isc_rollback_transaction
    isc_commit_retaining isc_rollback_retaining isc_detach_database isc_dsql_allocate_statement isc_dsql_prepare
    isc_dsql_describe isc_dsql_describe_bind isc_dsql_free_statement isc_dsql_fetch isc_dsql_execute
    isc_dsql_execute2 isc_dsql_execute_immediate isc_decode_sql_date isc_decode_sql_time isc_decode_timestamp
    isc_encode_sql_date isc_encode_sql_time isc_encode_timestamp isc_sqlcode isc_sql_interprete isc_interprete
    fb_interpret isc_create_blob2 isc_open_blob2 isc_get_segment isc_put_segment isc_close_blob isc_cancel_blob
    isc_blob_info isc_vax_integer isc_get_client_major_version isc_get_client_minor_version isc_dsql_sql_info
    isc_portable_integer isc_service_attach isc_service_detach isc_service_start isc_service_query
    isc_drop_database)

# fb_client_def(<def file> <unused function> SERVED <names> [OWN <names>] [LACKING <names>]):
# a module-definition file that exports every name of the client library
# but the lacking ones -- the served ones as themselves, the rest all as the
# unused function -- and the library's own control names.
function(fb_client_def def_file unused)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SERVED;OWN;LACKING")
    set(def "EXPORTS\n")
    foreach(name IN LISTS arg_OWN)
        string(APPEND def "    ${name}\n")
    endforeach()
    foreach(name IN LISTS FB_CLIENT_NAMES)
        if(name IN_LIST arg_LACKING)
            continue()
        elseif(name IN_LIST arg_SERVED)
            string(APPEND def "    ${name}\n")
        else()
            string(APPEND def "    ${name} = ${unused}\n")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT ${def_file} CONTENT "${def}")
endfunction()
