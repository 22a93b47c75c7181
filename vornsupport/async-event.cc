/* Async signal handlers, marked from signal handlers and run by the event
   loop, and async event handlers, marked from ordinary code.  */

#include "vornsupport/async-event.h"

#include <unistd.h>

#include "vornsupport/common-debug.h"
#include "vornsupport/event-pipe.h"
#include "vornsupport/vorn_assert.h"

void (*switch_to_main_ui_hook) ();
void (*vorn_stdlog_write_async_safe_hook) (const char *);

struct async_signal_handler
{
  /* Set from a signal handler: the loop should run this handler.  */
  int ready;
  async_signal_handler *next_handler;
  sig_handler_func *proc;
  vorn_client_data client_data;
  /* Not owned.  */
  const char *name;
};

struct async_event_handler
{
  int ready;
  async_event_handler *next_handler;
  async_event_handler_func *proc;
  vorn_client_data client_data;
  const char *name;
};

/* A list of handlers in creation order, linked through next_handler.  */

template<typename Handler>
struct handler_list
{
  Handler *first_handler = nullptr;
  Handler *last_handler = nullptr;

  void append (Handler *h)
  {
    h->next_handler = nullptr;
    if (first_handler == nullptr)
      first_handler = h;
    else
      last_handler->next_handler = h;
    last_handler = h;
  }

  /* Unlink H.  Returns the handler that was before H, H itself when it
     was the first, or null (leaving the list alone) when H is not on the
     list.  */
  Handler *remove (Handler *h)
  {
    if (first_handler == h)
      {
	first_handler = h->next_handler;
	if (first_handler == nullptr)
	  last_handler = nullptr;
	return h;
      }

    Handler *prev = first_handler;
    while (prev != nullptr && prev->next_handler != h)
      prev = prev->next_handler;
    if (prev == nullptr)
      return nullptr;
    prev->next_handler = h->next_handler;
    if (last_handler == h)
      last_handler = prev;
    return prev;
  }
};

static handler_list<async_signal_handler> sighandler_list;
static handler_list<async_event_handler> async_event_handler_list;

/* Wakes the loop when an async signal handler is marked.  */
static event_pipe async_signal_handlers_event;

static void
async_signals_handler (int error, vorn_client_data client_data)
{
  /* The wake-up is all that matters; the loop then runs the marked
     handlers.  */
}

void
initialize_async_signal_handlers ()
{
  if (!async_signal_handlers_event.is_open ()
      && !async_signal_handlers_event.open_pipe ())
    perror_with_name ("pipe");

  add_file_handler (async_signal_handlers_event.event_fd (),
		    async_signals_handler, nullptr, "async-signals");
}

/* Async-signal-safe write to the log stream.  */

static void
write_async_safe (const char *text)
{
  if (vorn_stdlog_write_async_safe_hook != nullptr)
    vorn_stdlog_write_async_safe_hook (text);
  else
    {
      size_t len = 0;
      while (text[len] != '\0')
	len++;
      ssize_t ignored = write (2, text, len);
      (void) ignored;
    }
}

async_signal_handler *
create_async_signal_handler (sig_handler_func *proc,
			     vorn_client_data client_data, const char *name)
{
  async_signal_handler *async_handler_ptr = new async_signal_handler;
  async_handler_ptr->ready = 0;
  async_handler_ptr->proc = proc;
  async_handler_ptr->client_data = client_data;
  async_handler_ptr->name = name;
  sighandler_list.append (async_handler_ptr);
  return async_handler_ptr;
}

void
mark_async_signal_handler (async_signal_handler *async_handler_ptr)
{
  if (debug_event_loop != debug_event_loop_kind::OFF)
    {
      /* Only async-signal-safe writes here.  */
      write_async_safe ("[event-loop] mark_async_signal_handler: marking"
			"async signal handler `");
      write_async_safe (async_handler_ptr->name);
      write_async_safe ("`\n");
    }

  async_handler_ptr->ready = 1;
  if (async_signal_handlers_event.is_open ())
    async_signal_handlers_event.mark ();
}

void
clear_async_signal_handler (async_signal_handler *async_handler_ptr)
{
  event_loop_debug_printf ("clearing async signal handler `%s`",
			   async_handler_ptr->name);
  async_handler_ptr->ready = 0;
}

int
async_signal_handler_is_marked (async_signal_handler *async_handler_ptr)
{
  return async_handler_ptr->ready;
}

int
invoke_async_signal_handlers ()
{
  async_signal_handler *async_handler_ptr;
  int invoked = 0;

  /* Cleared before the scan, so that a handler marked from now on wakes
     the loop again.  */
  if (async_signal_handlers_event.is_open ())
    async_signal_handlers_event.flush ();

  while (1)
    {
      for (async_handler_ptr = sighandler_list.first_handler;
	   async_handler_ptr != nullptr;
	   async_handler_ptr = async_handler_ptr->next_handler)
	if (async_handler_ptr->ready)
	  break;
      if (async_handler_ptr == nullptr)
	break;
      invoked = 1;
      async_handler_ptr->ready = 0;

      /* Async signal handlers have no connection to whichever console
	 happened to be current.  */
      if (switch_to_main_ui_hook != nullptr)
	switch_to_main_ui_hook ();

      event_loop_debug_printf ("invoking async signal handler `%s`",
			       async_handler_ptr->name);
      (*async_handler_ptr->proc) (async_handler_ptr->client_data);
    }

  return invoked;
}

void
delete_async_signal_handler (async_signal_handler **async_handler_ptr)
{
  async_signal_handler *prev_ptr = sighandler_list.remove (*async_handler_ptr);
  vorn_assert (prev_ptr);
  delete *async_handler_ptr;
  *async_handler_ptr = nullptr;
}

async_event_handler *
create_async_event_handler (async_event_handler_func *proc,
			    vorn_client_data client_data, const char *name)
{
  async_event_handler *h = new async_event_handler;
  h->ready = 0;
  h->proc = proc;
  h->client_data = client_data;
  h->name = name;
  async_event_handler_list.append (h);
  return h;
}

void
mark_async_event_handler (async_event_handler *async_handler_ptr)
{
  event_loop_debug_printf ("marking async event handler `%s` "
			   "(previous state was %d)",
			   async_handler_ptr->name,
			   async_handler_ptr->ready);
  async_handler_ptr->ready = 1;
}

void
clear_async_event_handler (async_event_handler *async_handler_ptr)
{
  event_loop_debug_printf ("clearing async event handler `%s`",
			   async_handler_ptr->name);
  async_handler_ptr->ready = 0;
}

bool
async_event_handler_marked (async_event_handler *handler)
{
  return handler->ready;
}

int
check_async_event_handlers ()
{
  for (async_event_handler *h = async_event_handler_list.first_handler;
       h != nullptr; h = h->next_handler)
    if (h->ready)
      {
	event_loop_debug_printf ("invoking async event handler `%s`",
				 h->name);
	(*h->proc) (h->client_data);
	return 1;
      }

  return 0;
}

bool
any_async_event_handler_marked ()
{
  for (async_event_handler *h = async_event_handler_list.first_handler;
       h != nullptr; h = h->next_handler)
    if (h->ready)
      return true;
  return false;
}

void
delete_async_event_handler (async_event_handler **async_handler_ptr)
{
  async_event_handler *prev_ptr
    = async_event_handler_list.remove (*async_handler_ptr);
  vorn_assert (prev_ptr);
  delete *async_handler_ptr;
  *async_handler_ptr = nullptr;
}
