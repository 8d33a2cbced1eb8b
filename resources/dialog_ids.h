/* Identifiers of the installer's dialog controls; shared by the resource
   script and the code, so plain C preprocessor only. */
#pragma once

#define IDC_BANNER 90
#define IDC_FOOTER 91
#define IDC_INSTALL_DIR 100
#define IDC_UNINSTALL_BUTTON 200
#define IDC_INSTALL_TYPE 300
#define IDC_SERVER_NAME_LABEL 401
#define IDC_SERVER_NAME 402
#define IDC_SERVER_DIR_LABEL 403
#define IDC_SERVER_DIR 404
#define IDC_LICENCE_TEXT 500
#define IDC_LICENCE_ACCEPTED 501
#define IDC_INSTALL_BUTTON 600
#define IDC_CLOSE_BUTTON 601

#define IDC_WAIT_LINE 100
#define IDC_WAIT_SECOND_LINE 101
