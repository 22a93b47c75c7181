/* Compiles the protocol header as C and exposes its text function. */
#include "platform/abi/qxmgr_protocol.h"

const char *ProtocolTextFromC(int status) { return GetQxmgrErrorString((SrvStatus)status); }
size_t ProtocolHeaderSizeFromC(void) { return sizeof(Command); }
