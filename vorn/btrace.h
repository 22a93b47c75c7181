// Branch tracing as the rest of the debugger sees it: the raw trace and
// its configuration, and the documents stubs send them in.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/btrace-common.h"

/* Replace BTRACE by the trace of the branch-trace document BUFFER.  */
extern void parse_xml_btrace (struct btrace_data *btrace,
			      const char *buffer);

/* Read the branch-trace configuration document XML into CONF.  */
extern void parse_xml_btrace_conf (struct btrace_config *conf,
				   const char *xml);
