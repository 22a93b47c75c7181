// Version, configuration and the distributor's addresses.
#pragma once

#define VORN_VERSION "13.2"
#define VORN_PKGVERSION "(VORN) "
#define VORN_HOST_NAME "x86_64-pc-linux-gnu"
#define VORN_TARGET_NAME "x86_64-pc-linux-gnu"

/* Where users report problems and find documentation.  */
#define VORN_REPORT_BUGS_TO "<https://support.maravel.example/vorn/bugs>"
#define VORN_DOCUMENTATION_URL "https://support.maravel.example/vorn/docs"
#define VORN_MAILING_LIST "vorn-users@lists.maravel.example"
#define VORN_CHAT_CHANNEL "#vorn on chat.maravel.example"

/* Installation paths.  */
#define VORN_BINDIR "/opt/qxhal/bin"
#define VORN_DATADIR "/opt/qxhal/share/vorn"
#define VORN_DEBUGDIR "/opt/qxhal/lib/debug"
/* Where the system's separate debug files live.  */
#define VORN_SYSTEM_DEBUGDIR "/usr/lib/debug"
#define VORN_JIT_READER_DIR "/opt/qxhal/lib/vorn"
#define VORN_PYTHON_DIR "/usr"
#define VORN_PYTHON_LIBDIR "/usr/lib"
#define VORN_SYSROOT ""
