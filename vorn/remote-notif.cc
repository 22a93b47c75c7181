// Notifications of the remote protocol: events the stub reports without
// being asked, framed with "%" and acknowledged with "vStopped".

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/utils.h"
#include "vornsupport/async-event.h"

#include <string.h>

#include <algorithm>

bool notif_debug = false;

/* The "Stop" client.  */

static void
remote_notif_stop_parse (remote_target *remote, const notif_client *self,
			 const char *buf, notif_event *event)
{
  remote->remote_parse_stop_reply (buf, (struct stop_reply *) event);
}

static void
remote_notif_stop_ack (remote_target *remote, const notif_client *self,
		       const char *buf, notif_event_up event)
{
  stop_reply_up stop_reply ((struct stop_reply *) event.release ());

  /* The next event comes as the answer; it is read by the caller.  */
  remote->putpkt (self->ack_command);

  /* A reply of an inferior that went meanwhile, or of an unknown form,
     was only acknowledged.  */
  if (stop_reply->ws.kind () != TARGET_WAITKIND_IGNORE)
    remote->push_stop_reply (std::move (stop_reply));
}

static int
remote_notif_stop_can_get_pending_events (remote_target *remote,
					  const notif_client *self)
{
  /* The "vStopped" exchange is left to wait, which runs from the event
     loop when the inferior event handler is marked; draining here could
     interleave with a packet exchange in progress.  */
  mark_async_event_handler
    (remote->get_remote_state ()->remote_async_inferior_event_token);
  return 0;
}

static notif_event_up
remote_notif_stop_alloc_reply ()
{
  return notif_event_up (new struct stop_reply ());
}

const notif_client notif_client_stop =
{
  "Stop",
  "vStopped",
  remote_notif_stop_parse,
  remote_notif_stop_ack,
  remote_notif_stop_can_get_pending_events,
  remote_notif_stop_alloc_reply,
  REMOTE_NOTIF_STOP,
};

static const notif_client *const notifs[] =
{
  &notif_client_stop,
};

static_assert (ARRAY_SIZE (notifs) == REMOTE_NOTIF_LAST);

/* The generic layer.  */

/* A new event of NC read from BUF; a parse error frees it.  */

static notif_event_up
notif_parse_event (remote_target *remote, const notif_client *nc,
		   const char *buf)
{
  notif_event_up event = nc->alloc_event ();
  nc->parse (remote, nc, buf, event.get ());
  return event;
}

notif_event_up
remote_notif_parse (remote_target *remote, const notif_client *nc,
		    const char *buf)
{
  if (notif_debug)
    debug_printf ("notif: parse '%s'\n", nc->name);
  return notif_parse_event (remote, nc, buf);
}

void
remote_notif_ack (remote_target *remote, const notif_client *nc,
		  const char *buf)
{
  if (notif_debug)
    debug_printf ("notif: ack '%s'\n", nc->ack_command);
  nc->ack (remote, nc, buf, notif_parse_event (remote, nc, buf));
}

void
remote_notif_process (remote_notif_state *state, const notif_client *except)
{
  while (!state->notif_queue.empty ())
    {
      const notif_client *nc = state->notif_queue.front ();
      state->notif_queue.pop_front ();

      if (nc == except)
	internal_error (_("nc != except"));

      if (nc->can_get_pending_events (state->remote, nc))
	state->remote->remote_notif_get_pending_events (nc);
    }
}

static void
remote_async_get_pending_events_handler (vorn_client_data data)
{
  remote_notif_state *notif_state = (remote_notif_state *) data;

  clear_async_event_handler (notif_state->get_pending_events_token);
  if (!remote_target_is_non_stop_p (notif_state->remote))
    internal_error (_("remote_target_is_non_stop_p (notif_state->remote)"));
  remote_notif_process (notif_state, nullptr);
}

remote_notif_state::remote_notif_state (remote_target *remote_)
  : remote (remote_)
{
  get_pending_events_token
    = create_async_event_handler (remote_async_get_pending_events_handler,
				  this, "remote-notif");
}

remote_notif_state::~remote_notif_state ()
{
  if (get_pending_events_token != nullptr)
    delete_async_event_handler (&get_pending_events_token);
}

std::unique_ptr<remote_notif_state>
remote_notif_state_allocate (remote_target *remote)
{
  return std::unique_ptr<remote_notif_state> (new remote_notif_state (remote));
}

void
handle_notification (remote_notif_state *state, const char *buf)
{
  const notif_client *nc = nullptr;
  size_t name_len = 0;

  for (const notif_client *candidate : notifs)
    {
      name_len = strlen (candidate->name);
      if (strncmp (buf, candidate->name, name_len) == 0
	  && buf[name_len] == ':')
	{
	  nc = candidate;
	  break;
	}
    }

  /* Kinds this client does not know are none of its business.  */
  if (nc == nullptr)
    return;

  if (state->pending_event[nc->id] != nullptr)
    {
      /* The stub resends while the event is not acknowledged.  */
      if (notif_debug)
	debug_printf ("notif: ignoring resent notification\n");
      return;
    }

  /* Only a parsed event is in flight: a parse error leaves nothing to
     acknowledge.  */
  notif_event_up event = remote_notif_parse (state->remote, nc,
					     buf + name_len + 1);
  state->pending_event[nc->id] = std::move (event);
  state->notif_queue.push_back (nc);

  if (remote_target_is_non_stop_p (state->remote))
    mark_async_event_handler (state->get_pending_events_token);

  if (notif_debug)
    debug_printf ("notif: Notification '%s' captured\n", nc->name);
}

void
remote_target::handle_notification (const char *buf)
{
  /* BUF is usually the packet buffer, which the remote state may grow
     (and so move) when it is first made for the architecture.  */
  std::string text (buf);
  remote_state *rs = get_remote_state ();

  if (rs->notif_state == nullptr)
    rs->notif_state = remote_notif_state_allocate (this);
  ::handle_notification (rs->notif_state.get (), text.c_str ());
}

void
remote_target::remote_notif_get_pending_events (const notif_client *nc)
{
  remote_state *rs = get_remote_state ();
  remote_notif_state *state = rs->notif_state.get ();

  if (state == nullptr || state->pending_event[nc->id] == nullptr)
    {
      if (notif_debug)
	debug_printf ("notif: process: '%s' no pending reply\n", nc->name);
      return;
    }

  if (notif_debug)
    debug_printf ("notif: process: '%s' ack pending event\n", nc->name);

  notif_event_up event = std::move (state->pending_event[nc->id]);
  nc->ack (this, nc, rs->buf.data (), std::move (event));

  for (;;)
    {
      getpkt (&rs->buf, 0);
      if (strcmp (rs->buf.data (), "OK") == 0)
	break;
      remote_notif_ack (this, nc, rs->buf.data ());
    }
}

void
remote_target::discard_pending_notif_event (inferior *inf)
{
  remote_notif_state *state = get_remote_state ()->notif_state.get ();
  if (state == nullptr)
    return;

  /* The event is still acknowledged later, and then dropped.  */
  notif_event *event = state->pending_event[REMOTE_NOTIF_STOP].get ();
  struct stop_reply *reply = (struct stop_reply *) event;
  if (reply != nullptr && reply->ptid.pid () == inf->pid)
    {
      /* Named as the discarding it is part of.  */
      if (remote_debug)
	debug_prefixed_printf ("remote", "discard_pending_stop_replies",
			       "discarding in-flight notification: ptid: %s, "
			       "ws: %s\n",
			       reply->ptid.to_string ().c_str (),
			       reply->ws.to_string ().c_str ());
      reply->ws.set_ignore ();
    }
}

void _initialize_notif ();
void
_initialize_notif ()
{
  add_setshow_boolean_cmd ("notification", no_class, &notif_debug, _("\
Set debugging of async remote notification."), _("\
Show debugging of async remote notification."), _("\
When non-zero, debugging output about async remote notifications is enabled."),
			   NULL,
			   NULL,
			   &setdebuglist, &showdebuglist);
}
