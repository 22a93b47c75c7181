// Conversion of signal information between the 64-bit layout of the
// kernel and the 32-bit and x32 layouts of inferiors.

#include "vorn/defs.h"
#include "vorn/nat/amd64-linux-siginfo.h"

/* Signal numbers and codes of Linux the conversion depends on.  */
#define LINUX_SIGILL 4
#define LINUX_SIGBUS 7
#define LINUX_SIGFPE 8
#define LINUX_SIGSEGV 11
#define LINUX_SIGCHLD 17
#define LINUX_SIGPOLL 29
#define LINUX_SI_USER 0
#define LINUX_SI_TIMER (-2)
#define LINUX_SEGV_BNDERR 3

namespace {

/* A field of a layout: its byte offset and size.  */
struct field
{
  int offset;
  int size;
};

/* The union members of one layout, by their field offsets.  */
struct layout
{
  field kill_pid, kill_uid;
  field timer_tid, timer_overrun, timer_value;
  field rt_pid, rt_uid, rt_value;
  field chld_pid, chld_uid, chld_status, chld_utime, chld_stime;
  field fault_addr, fault_addr_lsb, fault_lower, fault_upper;
  field poll_band, poll_fd;
};

const layout native_layout = {
  { 16, 4 }, { 20, 4 },
  { 16, 4 }, { 20, 4 }, { 24, 8 },
  { 16, 4 }, { 20, 4 }, { 24, 8 },
  { 16, 4 }, { 20, 4 }, { 24, 4 }, { 32, 8 }, { 40, 8 },
  { 16, 8 }, { 24, 2 }, { 32, 8 }, { 40, 8 },
  { 16, 8 }, { 24, 4 },
};

const layout i386_layout = {
  { 12, 4 }, { 16, 4 },
  { 12, 4 }, { 16, 4 }, { 20, 4 },
  { 12, 4 }, { 16, 4 }, { 20, 4 },
  { 12, 4 }, { 16, 4 }, { 20, 4 }, { 24, 4 }, { 28, 4 },
  { 12, 4 }, { 16, 2 }, { 20, 4 }, { 24, 4 },
  { 12, 4 }, { 16, 4 },
};

const layout x32_layout = {
  { 12, 4 }, { 16, 4 },
  { 12, 4 }, { 16, 4 }, { 20, 4 },
  { 12, 4 }, { 16, 4 }, { 20, 4 },
  { 12, 4 }, { 16, 4 }, { 20, 4 }, { 24, 8 }, { 32, 8 },
  { 12, 4 }, { 16, 2 }, { 20, 4 }, { 24, 4 },
  { 12, 4 }, { 16, 4 },
};

/* The value of F in BUF, sign-extended when SIGNED_P.  */

int64_t
get_field (const vorn_byte *buf, field f, bool signed_p)
{
  switch (f.size)
    {
    case 2:
      {
	uint16_t v;
	memcpy (&v, buf + f.offset, 2);
	return signed_p ? (int64_t) (int16_t) v : (int64_t) v;
      }
    case 4:
      {
	uint32_t v;
	memcpy (&v, buf + f.offset, 4);
	return signed_p ? (int64_t) (int32_t) v : (int64_t) v;
      }
    default:
      {
	int64_t v;
	memcpy (&v, buf + f.offset, 8);
	return v;
      }
    }
}

/* Store V in F of BUF, truncated to the field's size.  */

void
put_field (vorn_byte *buf, field f, int64_t v)
{
  switch (f.size)
    {
    case 2:
      {
	uint16_t w = (uint16_t) v;
	memcpy (buf + f.offset, &w, 2);
	break;
      }
    case 4:
      {
	uint32_t w = (uint32_t) v;
	memcpy (buf + f.offset, &w, 4);
	break;
      }
    default:
      memcpy (buf + f.offset, &v, 8);
      break;
    }
}

/* Copy field FROM_F of FROM to TO_F of TO.  Times widen as signed values,
   pointers and addresses without sign.  */

void
copy_field (vorn_byte *to, field to_f, const vorn_byte *from, field from_f,
	    bool signed_p)
{
  put_field (to, to_f, get_field (from, from_f, signed_p));
}

int32_t
get_int (const vorn_byte *buf, int offset)
{
  int32_t v;
  memcpy (&v, buf + offset, 4);
  return v;
}

} // namespace

bool
amd64_linux_siginfo_fixup_common (vorn_byte *native, vorn_byte *inf,
				  int direction,
				  enum amd64_siginfo_fixup_mode mode)
{
  const layout *other;

  if (mode == FIXUP_32)
    other = &i386_layout;
  else if (mode == FIXUP_X32)
    other = &x32_layout;
  else
    return false;

  const layout &nat = native_layout;
  vorn_byte *to = direction == 0 ? inf : native;
  const vorn_byte *from = direction == 0 ? native : inf;
  const layout &to_l = direction == 0 ? *other : nat;
  const layout &from_l = direction == 0 ? nat : *other;

  /* The common head: signo, errno and code.  */
  vorn_byte head[12];
  memcpy (head, from, sizeof (head));
  memset (to, 0, AMD64_LINUX_SIGINFO_SIZE);
  memcpy (to, head, sizeof (head));

  int signo = get_int (head, 0);
  int code = get_int (head, 8);

  auto copy = [&] (field layout::*member, bool signed_p)
    {
      copy_field (to, to_l.*member, from, from_l.*member, signed_p);
    };

  auto copy_rt = [&] ()
    {
      copy (&layout::rt_pid, true);
      copy (&layout::rt_uid, true);
      copy (&layout::rt_value, false);
    };

  if (direction == 0)
    {
      if (code == LINUX_SI_TIMER)
	{
	  copy (&layout::timer_tid, true);
	  copy (&layout::timer_overrun, true);
	  copy (&layout::timer_value, false);
	}
      else if (code == LINUX_SI_USER)
	{
	  copy (&layout::kill_pid, true);
	  copy (&layout::kill_uid, true);
	}
      else if (mode == FIXUP_32 && code == LINUX_SEGV_BNDERR
	       && signo == LINUX_SIGSEGV)
	{
	  copy (&layout::fault_addr, false);
	  copy (&layout::fault_lower, false);
	  copy (&layout::fault_upper, false);
	}
      else if (code < 0)
	copy_rt ();
      else if (signo == LINUX_SIGCHLD)
	{
	  copy (&layout::chld_pid, true);
	  copy (&layout::chld_uid, true);
	  copy (&layout::chld_status, true);
	  copy (&layout::chld_utime, true);
	  copy (&layout::chld_stime, true);
	}
      else if (signo == LINUX_SIGILL || signo == LINUX_SIGFPE
	       || signo == LINUX_SIGSEGV || signo == LINUX_SIGBUS)
	copy (&layout::fault_addr, false);
      else if (signo == LINUX_SIGPOLL)
	{
	  copy (&layout::poll_band, true);
	  copy (&layout::poll_fd, true);
	}
      else
	copy_rt ();
    }
  else
    {
      /* The timer fields share the offsets of the rt fields.  */
      if (code < 0)
	copy_rt ();
      else if (signo == LINUX_SIGCHLD)
	{
	  copy (&layout::chld_pid, true);
	  copy (&layout::chld_uid, true);
	  copy (&layout::chld_status, true);
	  copy (&layout::chld_utime, true);
	  copy (&layout::chld_stime, true);
	}
      else if (signo == LINUX_SIGILL || signo == LINUX_SIGFPE
	       || signo == LINUX_SIGSEGV || signo == LINUX_SIGBUS)
	{
	  copy (&layout::fault_addr, false);
	  if (mode == FIXUP_32)
	    copy (&layout::fault_addr_lsb, false);
	}
      else if (signo == LINUX_SIGPOLL)
	{
	  copy (&layout::poll_band, true);
	  copy (&layout::poll_fd, true);
	}
      else
	copy_rt ();
    }

  return true;
}
