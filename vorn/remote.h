// The remote protocol client as other modules see it.
#pragma once

#include <string>

#include "vornsupport/array-view.h"

class process_stratum_target;
struct vornarch;
struct target_desc;

/* Whether TARGET is a connection to a remote stub.  */
extern bool is_remote_target (process_stratum_target *target);

/* The stub's number and "g" offset of raw register REGNUM of VORNARCH;
   false when the register is never transferred.  */
extern bool remote_register_number_and_offset (struct vornarch *vornarch,
					       int regnum, int *pnum,
					       int *poffset);

/* Announce register set XML (an architecture name) to stubs.  */
extern void register_remote_support_xml (const char *xml);

/* TDESC describes the registers of VORNARCH's stubs whose "g" reply holds
   BYTES bytes.  */
extern void register_remote_g_packet_guess (struct vornarch *vornarch,
					    int bytes,
					    const struct target_desc *tdesc);

/* Copy files between the host and the remote system of the current
   inferior's remote connection.  */
extern void remote_file_put (const char *local_file, const char *remote_file,
			     int from_tty);
extern void remote_file_get (const char *remote_file, const char *local_file,
			     int from_tty);
extern void remote_file_delete (const char *remote_file, int from_tty);

/* What send_remote_packet tells its caller.  */
struct send_remote_packet_callbacks
{
  /* PACKET is about to be sent.  */
  virtual void sending (vorn::array_view<const char> &packet) = 0;

  /* The stub answered REPLY.  */
  virtual void received (vorn::array_view<const char> &reply) = 0;
};

/* Send BUF on the current remote connection and hand the reply to
   CALLBACKS.  */
extern void send_remote_packet (vorn::array_view<const char> &buf,
				send_remote_packet_callbacks *callbacks);
