// Threads of the remote target: thread ids as packets write and replies
// read them, the stub's general and continue threads, liveness, names and
// the debugger's view of threads first seen in replies.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/inferior.h"
#include "vorn/infcmd.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/xml-support.h"
#include "vornsupport/rsp-low.h"

#include <ctype.h>
#include <string.h>

/* The thread of a stub that never said which thread it runs.  */
const ptid_t magic_null_ptid (42000, -1, 1);

/* Any thread, and the "nothing sent yet" value of the thread caches.  */
const ptid_t any_thread_ptid (42000, 0, 1);
// The thread part -2 sets this value apart from the two ids above, so a cache holding it matches
// none of the ids that set_thread translates and the first request is sent.
const ptid_t not_sent_ptid (42000, -2, 1);

// Creates the private data on first use, owned by THREAD. The cast relies on priv holding nothing
// but a remote_thread_info for threads of this target.
remote_thread_info *
get_remote_thread_info (thread_info *thread)
{
  vorn_assert (thread != NULL);

  if (thread->priv == NULL)
    thread->priv.reset (new remote_thread_info);

  return static_cast<remote_thread_info *> (thread->priv.get ());
}

// Support that is still unknown counts as absent, so ids are written without a process until the
// feature is enabled.
static bool
remote_multi_process_p ()
{
  return packet_support (PACKET_multiprocess_feature) == PACKET_ENABLE;
}

// Writes PTID in hex and returns the position of the closing null, so that callers can append
// there. Process 1234, thread 5 becomes "p4d2.5" with the multiprocess extensions and "5" without.
// A negative id is written as a minus sign and its magnitude.
char *
write_ptid (char *buf, const char *endbuf, ptid_t ptid)
{
  int pid, tid;

  if (remote_multi_process_p ())
    {
      pid = ptid.pid ();
      if (pid < 0)
	buf += xsnprintf (buf, endbuf - buf, "p-%x.", -pid);
      else
	buf += xsnprintf (buf, endbuf - buf, "p%x.", pid);
    }
  tid = ptid.lwp ();
  if (tid < 0)
    buf += xsnprintf (buf, endbuf - buf, "-%x", -tid);
  else
    buf += xsnprintf (buf, endbuf - buf, "%x", tid);

  return buf;
}

std::string
write_ptid_string (ptid_t ptid)
{
  // Ample room: each id is an int, so the longest text is two signs and twice eight digits, plus
  // the 'p', the point and the null.
  char buf[64];
  write_ptid (buf, buf + sizeof buf, ptid);
  return buf;
}

// Reads an id with or without the process part. When OBUF is given, it receives the first unread
// character, which lets the list and stop reply parsers carry on from there: "p4d2.5,7" gives
// process 1234, thread 5 and leaves *OBUF at the comma.
ptid_t
read_ptid (const char *buf, const char **obuf)
{
  const char *p = buf;
  const char *pp;
  ULONGEST pid = 0, tid = 0;

  if (*p == 'p')
    {
      p++;
      pp = unpack_varlen_hex (p, &pid);
      if (*pp != '.')
	error (_("invalid remote ptid: %s"), p);

      p = pp;
      // PP stopped at the point, so the thread digits start one character further on.
      pp = unpack_varlen_hex (p + 1, &tid);
      if (obuf)
	*obuf = pp;
      return ptid_t (pid, tid);
    }

  pp = unpack_varlen_hex (p, &tid);

  /* No digits: no thread.  */
  if (p == pp)
    {
      if (obuf)
	*obuf = pp;
      return null_ptid;
    }

  if (obuf)
    *obuf = pp;

  /* Without the multiprocess extensions the thread belongs to the current
     inferior, or to the placeholder process when there is none yet.  */
  inferior *inf = current_inferior ();
  if (inf != nullptr && inf->pid != 0)
    pid = inf->pid;
  else
    pid = magic_null_ptid.pid ();

  return ptid_t (pid, tid);
}

// GEN chooses between the "Hg" and the "Hc" thread, each with its own cache. A request for the
// cached thread sends nothing, so code that changes the stub's selection in another way must
// update the cache too, or later packets act on the wrong thread.
void
remote_target::set_thread (ptid_t ptid, int gen)
{
  remote_state *rs = get_remote_state ();
  ptid_t state = gen ? rs->general_thread : rs->continue_thread;

  if (state == ptid)
    return;

  std::string packet = gen ? "Hg" : "Hc";
  // The placeholder ids are made up here and mean nothing to the stub, so they are translated
  // before write_ptid_string could send them. "0" asks for any thread and "-1" for all of them.
  if (ptid == magic_null_ptid)
    packet += "0";
  else if (ptid == any_thread_ptid)
    packet += "0";
  else if (ptid == minus_one_ptid)
    packet += "-1";
  else
    packet += write_ptid_string (ptid);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  if (gen)
    rs->general_thread = ptid;
  else
    rs->continue_thread = ptid;
}

void
remote_target::set_general_thread (ptid_t ptid)
{
  set_thread (ptid, 1);
}

void
remote_target::set_continue_thread (ptid_t ptid)
{
  set_thread (ptid, 0);
}

// Sends the whole of inferior_ptid, so the thread is selected along with its process. Without the
// multiprocess extensions there is no process to choose.
void
remote_target::set_general_process ()
{
  if (!remote_multi_process_p ())
    return;

  remote_state *rs = get_remote_state ();

  /* Only when the stub looks at another process.  */
  if (rs->general_thread.pid () != inferior_ptid.pid ())
    set_general_thread (inferior_ptid);
}

// The placeholder and ids that name just a process are answered without a packet. For other ids a
// "T" packet is sent, and a reply that does not begin with "OK", including an empty one, means the
// thread is gone.
bool
remote_target::thread_alive (ptid_t ptid)
{
  if (ptid == magic_null_ptid)
    return true;

  /* A process without threads of its own is alive while it is there.  */
  if (ptid.pid () != 0 && ptid.lwp () == 0)
    return true;

  remote_state *rs = get_remote_state ();
  std::string packet = "T" + write_ptid_string (ptid);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  return rs->buf[0] == 'O' && rs->buf[1] == 'K';
}

// Sends no packet: the name is the one stored by the last update_thread_list. The pointer leads
// into the thread's private data and is good until the name is replaced.
const char *
remote_target::thread_name (thread_info *info)
{
  if (info->priv != NULL)
    {
      const std::string &name = get_remote_thread_info (info)->name;
      return !name.empty () ? name.c_str () : NULL;
    }

  return NULL;
}

// Gives -1 both for a thread without private data and for one whose core the stub did not report.
int
remote_target::core_of_thread (ptid_t ptid)
{
  thread_info *info = find_thread_ptid (this, ptid);

  if (info != NULL && info->priv != NULL)
    return get_remote_thread_info (info)->core;

  return -1;
}

std::string
remote_target::pid_to_str (ptid_t ptid)
{
  if (ptid == null_ptid)
    return normal_pid_to_str (ptid);
  else if (ptid.is_pid ())
    {
      /* Without the multiprocess extensions there is one process, and
	 its id means nothing to the user.  */
      if (!remote_multi_process_p ())
	return "Remote target";

      return normal_pid_to_str (ptid);
    }
  else
    {
      // Tested before the general forms, which would show the placeholder as "Thread 42000.-1" or
      // "Thread -1".
      if (magic_null_ptid == ptid)
	return "Thread <main>";
      else if (remote_multi_process_p ())
	if (ptid.lwp () == 0)
	  return normal_pid_to_str (ptid);
	else
	  return string_printf ("Thread %d.%ld",
				ptid.pid (), ptid.lwp ());
      else
	return string_printf ("Thread %ld", ptid.lwp ());
    }
}

// The id is built from the current process and LWP; THREAD plays no part in it.
ptid_t
remote_target::get_ada_task_ptid (long lwp, ULONGEST thread)
{
  return ptid_t (inferior_ptid.pid (), lwp);
}

// Asks the stub for its current thread. A reply of "QCp1.2" gives process 1, thread 2; a reply
// that does not start with "QC" gives OLDPID back. Characters after the id are logged and
// otherwise ignored.
ptid_t
remote_target::remote_current_thread (ptid_t oldpid)
{
  remote_state *rs = get_remote_state ();

  putpkt ("qC");
  getpkt (&rs->buf, 0);
  if (rs->buf[0] == 'Q' && rs->buf[1] == 'C')
    {
      const char *obuf;
      ptid_t result = read_ptid (&rs->buf[2], &obuf);
      if (*obuf != '\0')
	remote_debug_printf ("warning: garbage in qC reply");

      return result;
    }
  else
    return oldpid;
}

/* The thread named in the "thread" pair of stop reply WAIT_STATUS, or
   null.  */

static ptid_t
stop_reply_extract_thread (const char *stop_reply)
{
  if (stop_reply[0] == 'T' && strlen (stop_reply) > 3)
    {
      // Skips the 'T' and the two signal digits. In "T05core:1;thread:p1.2;" the first pair is
      // passed over at its semicolon and the second one is read as process 1, thread 2.
      const char *p = &stop_reply[3];

      while (*p != '\0')
	{
	  const char *p1 = strchr (p, ':');
	  if (p1 == NULL)
	    return null_ptid;

	  if (strncmp (p, "thread", p1 - p) == 0)
	    return read_ptid (++p1, &p);

	  p1 = strchr (p, ';');
	  if (p1 == NULL)
	    return null_ptid;
	  p1++;

	  p = p1;
	}
    }

  return null_ptid;
}

// The stop reply is consulted first since it costs no packet. "qC" is sent when there is no reply
// or it names no thread, and inferior_ptid is the last resort.
ptid_t
remote_target::get_current_thread (const char *wait_status)
{
  ptid_t ptid = null_ptid;

  if (wait_status != NULL)
    ptid = stop_reply_extract_thread (wait_status);
  if (ptid == null_ptid)
    ptid = remote_current_thread (inferior_ptid);

  return ptid;
}

// Adds PTID to the debugger's table, without an announcement during startup or when SILENT_P is
// set, and then sets its state. The id must be in the table before set_executing and set_running
// look it up.
thread_info *
remote_target::remote_add_thread (ptid_t ptid, bool running, bool executing,
				  bool silent_p)
{
  remote_state *rs = get_remote_state ();
  thread_info *thread;

  if (rs->starting_up || silent_p)
    thread = add_thread_silent (this, ptid);
  else
    thread = add_thread (this, ptid);

  // Also creates the private data, so a thread added here has it from the start.
  get_remote_thread_info (thread)->set_resumed ();
  set_executing (this, ptid, executing);
  set_running (this, ptid, running);

  return thread;
}

// Brings an id seen in a reply into the thread table. An exited entry means the id is in use
// again, so it is added anew; a live entry needs nothing. If just a process or the placeholder is
// selected, that entry is renamed, which avoids listing one thread twice. Otherwise a thread is
// added, with an inferior if its process is unknown.
void
remote_target::remote_notice_new_inferior (ptid_t currthread, bool executing)
{
  /* Threads seen in all-stop mode are stopped with the rest.  */
  bool running = target_is_non_stop_p ();

  thread_info *tp = find_thread_ptid (this, currthread);
  if (tp != NULL && tp->state == THREAD_EXITED)
    {
      remote_add_thread (currthread, running, executing, false);
      return;
    }

  if (tp != NULL)
    return;

  if (inferior_ptid.is_pid () && currthread.pid () == inferior_ptid.pid ())
    {
      /* The placeholder thread of the process gets its real id.  */
      thread_info *main_thr = find_thread_ptid (this, inferior_ptid);
      if (main_thr != nullptr)
	thread_change_ptid (this, inferior_ptid, currthread);
      else
	{
	  // With no entry to rename, the new thread is selected as well, so that inferior_ptid names a
	  // thread and not just a process.
	  thread_info *thr = remote_add_thread (currthread, running,
						executing, false);
	  switch_to_thread (thr);
	}
      return;
    }

  if (magic_null_ptid == inferior_ptid)
    {
      thread_change_ptid (this, inferior_ptid, currthread);
      return;
    }

  inferior *inf = NULL;
  int pid = currthread.pid ();

  if (find_inferior_pid (this, pid) == NULL)
    {
      // Without the multiprocess extensions the stub sends no process id; read_ptid filled one in,
      // so the inferior is marked as having a made-up one.
      bool fake_pid_p = !remote_multi_process_p ();

      inf = remote_add_inferior (fake_pid_p, pid, -1, 1);
    }

  thread_info *new_thr = remote_add_thread (currthread, running, executing,
					    false);

  // INF is set just for a process created above. The announcement comes last because it needs the
  // thread that was added in between.
  if (inf != NULL && !get_remote_state ()->starting_up)
    notice_new_inferior (new_thr, executing, 0);
}

/* The stub's thread list.  */

struct thread_item
{
  explicit thread_item (ptid_t ptid_) : ptid (ptid_) {}

  ptid_t ptid;
  std::string extra;
  std::string name;
  // Stays -1 when the reply gives no core, the same value that core_of_thread uses for an unknown
  // one.
  int core = -1;
  std::vector<vorn_byte> thread_handle;
};

// Gathers what the stub lists. The query methods append to it, and update_thread_list compares it
// with the debugger's own table.
struct threads_listing_context
{
  bool contains_thread (ptid_t ptid) const
  {
    for (const thread_item &item : items)
      if (item.ptid == ptid)
	return true;
    return false;
  }

  void remove_thread (ptid_t ptid)
  {
    // erase returns the element after the removed one, so the iterator advances by hand only when
    // nothing was removed.
    for (auto it = items.begin (); it != items.end ();)
      if (it->ptid == ptid)
	it = items.erase (it);
      else
	++it;
  }

  std::vector<thread_item> items;
};

/* The "threads" document.  */

static void
start_thread (struct vorn_xml_parser *parser,
	      const struct vorn_xml_element *element,
	      void *user_data, std::vector<vorn_xml_value> &attributes)
{
  threads_listing_context *data = (threads_listing_context *) user_data;

  // The result is used without a null test because thread_attributes does not mark "id" as
  // optional, which leaves it to the parser to reject an element without it.
  const char *id = (const char *) xml_find_attribute (attributes, "id")
    ->value.get ();
  ptid_t ptid = read_ptid (id, NULL);
  // The item is appended before the optional attributes are read, so that end_thread finds its
  // thread at the back of the list.
  data->items.emplace_back (ptid);
  thread_item &item = data->items.back ();

  if (const vorn_xml_value *attr = xml_find_attribute (attributes, "core"))
    item.core = vorn_xml_parse_ulongest (parser,
					 (const char *) attr->value.get ());
  if (const vorn_xml_value *attr = xml_find_attribute (attributes, "name"))
    item.name = (const char *) attr->value.get ();
  if (const vorn_xml_value *attr = xml_find_attribute (attributes, "handle"))
    item.thread_handle = hex2bin ((const char *) attr->value.get ());
}

static void
end_thread (struct vorn_xml_parser *parser,
	    const struct vorn_xml_element *element,
	    void *user_data, const char *body_text)
{
  threads_listing_context *data = (threads_listing_context *) user_data;

  // thread_children allows no nested elements, so the last item is the one being closed.
  if (body_text != NULL && *body_text != '\0')
    data->items.back ().extra = body_text;
}

static const struct vorn_xml_attribute thread_attributes[] = {
  { "id", VORN_XML_AF_NONE, NULL, NULL },
  { "core", VORN_XML_AF_OPTIONAL, NULL, NULL },
  { "name", VORN_XML_AF_OPTIONAL, NULL, NULL },
  { "handle", VORN_XML_AF_OPTIONAL, NULL, NULL },
  { NULL, VORN_XML_AF_NONE, NULL, NULL }
};

static const struct vorn_xml_element thread_children[] = {
  { NULL, NULL, NULL, VORN_XML_EF_NONE, NULL, NULL }
};

// Repeatable and optional together let the document hold any number of threads, including none.
static const struct vorn_xml_element threads_children[] = {
  { "thread", thread_attributes, thread_children,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL,
    start_thread, end_thread },
  { NULL, NULL, NULL, VORN_XML_EF_NONE, NULL, NULL }
};

static const struct vorn_xml_element threads_elements[] = {
  { "threads", NULL, threads_children,
    VORN_XML_EF_NONE, NULL, NULL },
  { NULL, NULL, NULL, VORN_XML_EF_NONE, NULL, NULL }
};

// Returns false when the packet is not enabled, which sends update_thread_list to the next query.
// A missing or empty document still returns true and leaves the list empty.
bool
remote_target::remote_get_threads_with_qxfer
  (threads_listing_context *context)
{
  if (packet_support (PACKET_qXfer_threads) != PACKET_ENABLE)
    return false;

  vorn::optional<vorn::char_vector> xml
    = target_read_stralloc (current_inferior ()->top_target (),
			    TARGET_OBJECT_THREADS, NULL);
  if (xml && (*xml)[0] != '\0')
    vorn_xml_parse_quick (_("threads"), "threads.dtd",
			  threads_elements, xml->data (), context);
  return true;
}

// Reads the list in rounds until a reply does not start with 'm'. The reply "mp1.1,p1.2" adds two
// items and is followed by "qsThreadInfo". An empty first reply clears use_threadinfo_query, so
// later updates skip the query.
bool
remote_target::remote_get_threads_with_qthreadinfo
  (threads_listing_context *context)
{
  remote_state *rs = get_remote_state ();

  if (!rs->use_threadinfo_query)
    return false;

  putpkt ("qfThreadInfo");
  getpkt (&rs->buf, 0);
  const char *bufp = rs->buf.data ();
  if (bufp[0] == '\0')
    {
      /* The stub does not know the query.  */
      rs->use_threadinfo_query = false;
      return false;
    }

  while (*bufp++ == 'm')
    {
      do
	{
	  // read_ptid moves BUFP past the id, and the loop condition then consumes the comma or the
	  // closing null. An entry without digits yields null_ptid, which update_thread_list ignores.
	  ptid_t ptid = read_ptid (bufp, &bufp);
	  context->items.emplace_back (ptid);
	}
      while (*bufp++ == ',');

      putpkt ("qsThreadInfo");
      getpkt (&rs->buf, 0);
      bufp = rs->buf.data ();
    }
  return true;
}

/* The old thread protocol ("qL", "qP"): a thread is an 8-byte
   reference, 4 zero bytes and the id as a big-endian 32-bit number.  */

#define OPAQUETHREADBYTES 8

/* Read COUNT hex digits at *PP into *VAL; false when a digit is
   missing.  */

static bool
read_hex_field (const char **pp, int count, ULONGEST *val)
{
  // Works on copies, so a missing digit leaves both the caller's position and *VAL as they were. A
  // COUNT of 0 succeeds with the value 0, and at most 16 digits fit.
  ULONGEST v = 0;
  const char *p = *pp;

  for (int i = 0; i < count; i++, p++)
    {
      if (!isxdigit ((unsigned char) *p))
	return false;
      v = (v << 4) | fromhex (*p);
    }
  *val = v;
  *pp = p;
  return true;
}

static std::string
threadref_text (int id)
{
  // The cast through unsigned keeps a negative id out of the upper four bytes: -1 gives
  // "00000000ffffffff".
  return string_printf ("%016llx", (unsigned long long) (unsigned) id);
}

/* One "qL" round: the ids after NEXTTHREAD, at most MAX of them, into
   IDS; DONE tells whether the stub has no more.  1 read, 0 failed, -1
   unsupported.  */

int
remote_target::remote_get_threadlist (int startflag, ULONGEST nextthread,
				      int max, int *done,
				      std::vector<ULONGEST> *ids)
{
  remote_state *rs = get_remote_state ();

  // A first round asking for 32 threads is "qL120" followed by 16 zeros: start flag 1, then the
  // count 20 in hex, then the reference.
  std::string packet = string_printf ("qL%1x%02x%016llx", startflag ? 1 : 0,
				      max, (unsigned long long) nextthread);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  if (rs->buf[0] == '\0')
    return -1;

  const char *p = rs->buf.data ();
  ULONGEST count, doneflag, echo;
  if (strlen (p) < 2)
    return 0;
  // Past the two letters come two digits of count, one digit for the done flag and 16 digits of
  // echoed reference, which is read just to step over it.
  p += 2;
  if (!read_hex_field (&p, 2, &count)
      || !read_hex_field (&p, 1, &doneflag)
      || !read_hex_field (&p, 16, &echo))
    return 0;
  *done = doneflag;

  ids->clear ();
  ULONGEST ref;
  // Stops at the count, at the end of the text or at an incomplete reference, whichever comes
  // first, so IDS may hold fewer than announced.
  while (count-- > 0 && *p != '\0' && read_hex_field (&p, 16, &ref))
    {
      if ((int) ids->size () >= max)
	{
	  warning (_("RMT ERROR: threadlist response longer than requested."));
	  return 0;
	}
      ids->push_back (ref);
    }
  // An empty round is acceptable only as the last one; otherwise the iterator would have no new id
  // to continue from.
  if (ids->empty () && *done != 1)
    {
      warning (_("RMT ERROR : failed to get remote thread list."));
      return 0;
    }
  return 1;
}

// Walks the list in rounds and passes each id to STEPFUNCTION. A step that returns false does not
// stop the walk but makes the result 0, as do a failed round and the loop limit; -1 means
// unsupported.
int
remote_target::remote_threadlist_iterator
  (bool (*stepfunction) (int id, void *context), void *context, int looplimit)
{
  int done = 0;
  int result = 1;
  int startflag = 1;
  ULONGEST nextthread = 0;
  std::vector<ULONGEST> ids;

  int maxthreads = 32;
  // An id takes 16 digits. In a packet of 399 bytes 33 * 16 + 10 = 538 does not fit, so 399 / 16 -
  // 2 = 22 ids are requested, leaving room for the reply's header.
  if ((maxthreads + 1) * 2 * OPAQUETHREADBYTES + 10
      >= get_remote_packet_size ())
    maxthreads = get_remote_packet_size () / (2 * OPAQUETHREADBYTES) - 2;

  while (!done)
    {
      // Ends the walk for a stub that does not ever set its done flag.
      if (looplimit-- < 0)
	{
	  warning (_("Remote fetch threadlist -infinite loop-."));
	  return 0;
	}
      int got = remote_get_threadlist (startflag, nextthread, maxthreads,
				       &done, &ids);
      if (got != 1)
	return got;
      startflag = 0;
      // The last id received is where the stub resumes in the next round.
      if (!ids.empty ())
	nextthread = ids.back ();
      for (ULONGEST ref : ids)
	if (!stepfunction ((int) (ref & 0xffffffff), context))
	  result = 0;
    }
  return result;
}

static bool
remote_newthread_step (int id, void *data)
{
  threads_listing_context *context = (threads_listing_context *) data;

  // This protocol carries no process id, so the threads are assigned to the current process.
  context->items.emplace_back (ptid_t (inferior_ptid.pid (), id, 0));
  return true;
}

#define CRAZY_MAX_THREADS 1000

// The last query to be tried. A result of 0 still counts as served and keeps the ids gathered so
// far; on -1 the list is emptied and update_thread_list falls back to prune_threads.
bool
remote_target::remote_get_threads_with_ql (threads_listing_context *context)
{
  if (remote_threadlist_iterator (remote_newthread_step, context,
				  CRAZY_MAX_THREADS) >= 0)
    return true;
  context->items.clear ();
  return false;
}

/* The fields of a "qP" reply.  */

#define TAG_THREADID 1
// Each tag is a bit of its own, so a request can combine them in one mask and a reply can be
// checked against that mask.
#define TAG_EXISTS 2
#define TAG_DISPLAY 4
#define TAG_THREADNAME 8
#define TAG_MOREDISPLAY 16

// Parses a "qP" reply: two letters, an 8-digit mask and a 16-digit reference, then fields made of
// an 8-digit tag, a 2-digit length and the data. Returns 0 when the text is malformed, though INFO
// may already hold the fields read before that point.
int
remote_unpack_thread_info_response (const char *pkt,
				    vorn_ext_thread_info *info)
{
  ULONGEST mask, ref;

  if (strlen (pkt) < 2)
    return 0;
  pkt += 2;
  if (!read_hex_field (&pkt, 8, &mask) || !read_hex_field (&pkt, 16, &ref))
    return 0;
  info->threadid = ref;

  if (mask == 0)
    warning (_("Incomplete response to threadinfo request."));

  while ((pkt != nullptr && *pkt != '\0') && mask != 0)
    {
      ULONGEST tag, length;
      if (!read_hex_field (&pkt, 8, &tag)
	  || !read_hex_field (&pkt, 2, &length))
	return 0;
      // The tag must still be in the mask. Because it is cleared afterwards, a repeated field also
      // ends up here.
      if (!(tag & mask))
	{
	  warning (_("ERROR RMT: threadinfo tag mismatch."));
	  return 0;
	}
      mask &= ~tag;
      // The length comes from the stub, so it is compared with the remaining text before PKT moves
      // by it.
      if (strlen (pkt) < length)
	return 0;
      if (tag == TAG_THREADID)
	{
	  if (length != 16)
	    {
	      warning (_("ERROR RMT: length of threadid is not 16."));
	      return 0;
	    }
	  pkt += 16;
	  continue;
	}
      if (tag == TAG_EXISTS)
	{
	  ULONGEST exists;
	  if (length > 8)
	    {
	      warning (_("ERROR RMT: 'exists' length too long."));
	      return 0;
	    }
	  if (!read_hex_field (&pkt, length, &exists))
	    return 0;
	  info->active = exists != 0;
	  continue;
	}
      std::string *field;
      size_t limit;
      if (tag == TAG_THREADNAME)
	field = &info->shortname, limit = 31;
      else if (tag == TAG_DISPLAY)
	field = &info->display, limit = 255;
      else if (tag == TAG_MOREDISPLAY)
	field = &info->more_display, limit = 255;
      else
	{
	  // Without a place for the field parsing ends here, but the fields already read are kept and
	  // the result is still 1.
	  warning (_("ERROR RMT: unknown thread info tag."));
	  break;
	}
      // The stored text is limited, while PKT moves by the full length to reach the next tag. A
      // short name of 40 characters is cut to 31, yet all 40 are passed over.
      field->assign (pkt, std::min<size_t> (length, limit));
      pkt += length;
    }
  return 1;
}

// Requests all five fields, so the mask is 1f in hex and thread 5 gives
// "qP0000001f0000000000000005". The process id is not part of the request.
int
remote_target::remote_get_threadinfo (ptid_t ptid, vorn_ext_thread_info *info)
{
  remote_state *rs = get_remote_state ();
  int mask = TAG_THREADID | TAG_EXISTS | TAG_DISPLAY | TAG_THREADNAME
	     | TAG_MOREDISPLAY;

  std::string packet = string_printf ("qP%08x%s", mask,
				      threadref_text (ptid.lwp ()).c_str ());
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  if (rs->buf[0] == '\0')
    return 0;
  return remote_unpack_thread_info_response (rs->buf.data (), info);
}

// The first query that is served decides the list. Threads missing from it are deleted, then the
// listed ones are added or refreshed. When no query is served, prune_threads takes over.
void
remote_target::update_thread_list ()
{
  threads_listing_context context;

  if (remote_get_threads_with_qxfer (&context)
      || remote_get_threads_with_qthreadinfo (&context)
      || remote_get_threads_with_ql (&context))
    {
      /* A stub with one thread may list none.  */
      if (context.items.empty () && thread_alive (inferior_ptid))
	return;

      // The safe form of the iteration is needed because delete_thread may remove the entry being
      // visited.
      for (thread_info *tp : all_threads_safe ())
	{
	  if (tp->inf->process_target () != this)
	    continue;

	  if (!context.contains_thread (tp->ptid))
	    {
	      /* The only thread of its process is kept: the stub's
		 notion of the process may lag behind ours.  */
	      int live = 0;
	      for (thread_info *other : all_non_exited_threads (this))
		if (other->ptid.pid () == tp->ptid.pid ())
		  live++;
	      // LIVE counts the non-exited threads of the process, this one included, so more than one
	      // means another remains. An exited entry goes whatever the count.
	      if (live > 1 || tp->state == THREAD_EXITED)
		delete_thread (tp);
	    }
	}

      for (thread_item &item : context.items)
	{
	  if (item.ptid == null_ptid)
	    continue;

	  // Comes before the lookup, because it makes sure that the id has an entry; the lookup result
	  // is then used without a null test.
	  remote_notice_new_inferior (item.ptid, target_is_non_stop_p ());

	  thread_info *tp = find_thread_ptid (this, item.ptid);
	  remote_thread_info *info = get_remote_thread_info (tp);
	  info->core = item.core;
	  // The context ends with this call, so its strings can be moved. An empty text also replaces
	  // an older one, which makes extra_thread_info ask the stub again.
	  info->extra = std::move (item.extra);
	  info->name = std::move (item.name);
	  info->thread_handle = std::move (item.thread_handle);
	}
      return;
    }

  prune_threads ();
}

// Returns the stored text if there is one and otherwise tries "qThreadExtraInfo", then "qP". The
// answer is kept in the thread's private data, which keeps the returned pointer valid after the
// call and saves the packets next time.
const char *
remote_target::extra_thread_info (thread_info *tp)
{
  remote_state *rs = get_remote_state ();

  if (rs->remote_desc == nullptr)
    internal_error (_("remote_threads_extra_info"));

  if (tp->ptid == magic_null_ptid
      || (tp->ptid.pid () != 0 && tp->ptid.lwp () == 0))
    return NULL;

  remote_thread_info *info = get_remote_thread_info (tp);
  if (!info->extra.empty ())
    return info->extra.c_str ();

  /* The thread list carried what the stub has to say.  */
  if (packet_support (PACKET_qXfer_threads) == PACKET_ENABLE)
    return NULL;

  if (rs->use_threadextra_query)
    {
      std::string packet = "qThreadExtraInfo,"
			   + write_ptid_string (tp->ptid);
      putpkt (packet.c_str ());
      getpkt (&rs->buf, 0);
      if (rs->buf[0] != 0)
	{
	  // The reply is text in hex: "52756e" is stored as "Run".
	  info->extra = hex2str (rs->buf.data ());
	  return info->extra.c_str ();
	}

      /* The stub does not know the query.  */
      rs->use_threadextra_query = false;
    }

  vorn_ext_thread_info threadinfo;
  if (remote_get_threadinfo (tp->ptid, &threadinfo) && threadinfo.active)
    {
      std::string extra;
      const std::pair<const char *, const std::string *> fields[] = {
	{ " Name: ", &threadinfo.shortname },
	{ " State: ", &threadinfo.display },
	{ " Priority: ", &threadinfo.more_display },
      };
      // Empty fields are left out, and the space that starts each label follows the comma: a name
      // "a" and a display text "b" give " Name: a, State: b".
      for (const auto &field : fields)
	if (!field.second->empty ())
	  {
	    if (!extra.empty ())
	      extra += ',';
	    extra += field.first + *field.second;
	  }
      info->extra = std::move (extra);
      return info->extra.empty () ? NULL : info->extra.c_str ();
    }
  return NULL;
}
