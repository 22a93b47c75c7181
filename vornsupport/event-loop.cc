/* The event loop: file handlers waited on with poll (or select once poll
   has rejected a descriptor), timers on the steady clock, and the rotation
   between timers, descriptors and async event handlers.  */

#include "vornsupport/event-loop.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

#include "vornsupport/async-event.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/scoped_restore.h"
#include "vornsupport/vorn_assert.h"

debug_event_loop_kind debug_event_loop;

void (*vorn_flush_out_err_hook) ();
int (*vorn_select_hook) (int, fd_set *, fd_set *, fd_set *,
			 struct timeval *);

/* One registered descriptor.  */

struct file_handler
{
  int fd;
  /* Events wanted: poll bits in poll mode, VORN_* bits in select mode.  */
  int mask;
  int ready_mask;
  handler_func *proc;
  vorn_client_data client_data;
  std::string name;
  bool is_ui;
  /* 1 when the last event carried an error condition.  */
  int error;
  /* The signal whose handler marks this descriptor, or 0; see
     set_file_handler_wake_signal.  */
  int wake_signal;
  void (*on_wake) ();
  file_handler *next_file;
};

/* The signals that handlers take through the signal descriptor while
   the loop sleeps, and that descriptor (-1 until one is needed, or when
   none could be made).  */
static sigset_t wake_signals;
static bool any_wake_signal;
static int wake_signal_fd = -1;

/* Whether to wait with poll.  Only ever goes from true to false.  */
static bool use_poll = true;

static struct
{
  /* Head of the handler list; new handlers go to the front.  */
  file_handler *first_file_handler;

  /* Select mode: where the next search for a ready handler starts.  */
  file_handler *next_file_handler;

  /* Poll mode: one record per handler, in registration order.  */
  std::vector<pollfd> poll_fds;

  /* Poll mode: where the next search for a ready record starts.  */
  int next_poll_fds_index;

  /* Poll time-out in milliseconds.  */
  int poll_timeout;

  /* Select mode: read, write and exception sets to wait on, and the sets
     as returned by the last select.  */
  fd_set check_masks[3];
  fd_set ready_masks[3];

  /* Poll mode: number of records; select mode: highest descriptor + 1.  */
  int num_fds;

  struct timeval select_timeout;

  /* 1 when a time-out was computed from a timer, 0 for "wait forever".  */
  int timeout_valid;
} vorn_notifier;

struct vorn_timer
{
  std::chrono::steady_clock::time_point when;
  int timer_id;
  vorn_timer *next;
  timer_handler_func *proc;
  vorn_client_data client_data;
};

static struct
{
  /* Sorted by when, earliest first.  */
  vorn_timer *first_timer;

  /* Ids are the counter's incremented value: they start at 1 and are not
     reused.  */
  int num_timers;
} timer_list;

static void create_file_handler (int fd, int mask, handler_func *proc,
				 vorn_client_data client_data,
				 std::string &&name, bool is_ui);
static int vorn_wait_for_event (int block);
static int poll_timers ();
static void update_wake_signals ();
static std::chrono::steady_clock::duration time_to_first_timer ();

bool
event_loop_uses_poll ()
{
  return use_poll;
}

static void
flush_out_err ()
{
  if (vorn_flush_out_err_hook != nullptr)
    vorn_flush_out_err_hook ();
  else
    {
      fflush (stdout);
      fflush (stderr);
    }
}

/* Service one event.  First the async signal handlers; then up to three
   tries, rotating between timers, descriptors (without blocking) and async
   event handlers so that none starves; then, unless MSTIMEOUT is 0, one
   blocking wait of at most MSTIMEOUT milliseconds (forever when
   negative).  */

int
vorn_do_one_event (int mstimeout)
{
  /* Which source to try first: 0 timers, 1 descriptors, 2 async event
     handlers.  Kept between calls.  */
  static int event_source_head = 0;
  const int number_of_sources = 3;

  if (invoke_async_signal_handlers ())
    return 1;

  const int first_source = event_source_head;
  for (int current = 0; current < number_of_sources; current++)
    {
      int res;

      switch (event_source_head)
	{
	case 0:
	  res = poll_timers ();
	  break;
	case 1:
	  /* With no timer due and no async event handler marked, the
	     rotation can only end in the wait for the descriptors that
	     sleeps until one is ready or a timer is due: that wait is
	     made at once, saving the look that would find nothing, and
	     the rotation stands where a full round would leave it.  */
	  if (mstimeout < 0
	      && !any_async_event_handler_marked ()
	      && (timer_list.first_timer == nullptr
		  || (time_to_first_timer ()
		      != std::chrono::steady_clock::duration::zero ())))
	    {
	      event_source_head = first_source;
	      return vorn_wait_for_event (1);
	    }
	  res = vorn_wait_for_event (0);
	  break;
	case 2:
	  res = check_async_event_handlers ();
	  break;
	default:
	  internal_error ("unexpected event_source_head %d",
			  event_source_head);
	}

      event_source_head = (event_source_head + 1) % number_of_sources;

      if (res > 0)
	return 1;
    }

  if (mstimeout == 0)
    return 0;

  /* The time-out timer only records that it is gone.  */
  std::optional<int> timer_id;
  if (mstimeout > 0)
    timer_id = create_timer (mstimeout,
			     [] (vorn_client_data arg)
			     {
			       ((std::optional<int> *) arg)->reset ();
			     },
			     &timer_id);

  int res;
  try
    {
      res = vorn_wait_for_event (1);
    }
  catch (...)
    {
      if (timer_id.has_value ())
	delete_timer (*timer_id);
      throw;
    }

  if (timer_id.has_value ())
    delete_timer (*timer_id);
  return res;
}

/* Put descriptor FD of a handler with MASK into the select sets.  */

static void
add_to_select_sets (int fd, int mask)
{
  if (mask & VORN_READABLE)
    FD_SET (fd, &vorn_notifier.check_masks[0]);
  else
    FD_CLR (fd, &vorn_notifier.check_masks[0]);

  if (mask & VORN_WRITABLE)
    FD_SET (fd, &vorn_notifier.check_masks[1]);
  else
    FD_CLR (fd, &vorn_notifier.check_masks[1]);

  if (mask & VORN_EXCEPTION)
    FD_SET (fd, &vorn_notifier.check_masks[2]);
  else
    FD_CLR (fd, &vorn_notifier.check_masks[2]);

  if (vorn_notifier.num_fds <= fd)
    vorn_notifier.num_fds = fd + 1;
}

/* fd_set cannot hold descriptors from FD_SETSIZE up.  */

static void
check_select_fd (int fd)
{
  if (fd < 0 || fd >= FD_SETSIZE)
    error ("File descriptor %d cannot be waited for with select", fd);
}

/* Leave poll mode for good: every registered handler is moved into the
   select sets.  */

static void
switch_to_select ()
{
  for (file_handler *f = vorn_notifier.first_file_handler;
       f != nullptr; f = f->next_file)
    check_select_fd (f->fd);

  use_poll = false;
  vorn_notifier.poll_fds.clear ();
  vorn_notifier.next_poll_fds_index = 0;
  vorn_notifier.num_fds = 0;
  for (int i = 0; i < 3; i++)
    {
      FD_ZERO (&vorn_notifier.check_masks[i]);
      FD_ZERO (&vorn_notifier.ready_masks[i]);
    }

  for (file_handler *f = vorn_notifier.first_file_handler;
       f != nullptr; f = f->next_file)
    {
      f->mask = VORN_READABLE | VORN_EXCEPTION;
      add_to_select_sets (f->fd, f->mask);
    }
}

void
add_file_handler (int fd, handler_func *proc, vorn_client_data client_data,
		  std::string &&name, bool is_ui)
{
  if (use_poll)
    {
      struct pollfd fds;
      fds.fd = fd;
      fds.events = POLLIN;
      fds.revents = 0;
      /* Poll that cannot wait on this descriptor means select for all.  */
      if (poll (&fds, 1, 0) == 1 && (fds.revents & POLLNVAL))
	{
	  check_select_fd (fd);
	  switch_to_select ();
	}
    }

  if (use_poll)
    create_file_handler (fd, POLLIN, proc, client_data, std::move (name),
			 is_ui);
  else
    {
      check_select_fd (fd);
      create_file_handler (fd, VORN_READABLE | VORN_EXCEPTION, proc,
			   client_data, std::move (name), is_ui);
    }
}

/* The handler of FD, or null.  */

static file_handler *
find_file_handler (int fd)
{
  for (file_handler *f = vorn_notifier.first_file_handler; f != nullptr;
       f = f->next_file)
    if (f->fd == fd)
      return f;
  return nullptr;
}

/* Create or update the handler of FD.  */

static void
create_file_handler (int fd, int mask, handler_func *proc,
		     vorn_client_data client_data, std::string &&name,
		     bool is_ui)
{
  file_handler *file_ptr = find_file_handler (fd);

  if (file_ptr == nullptr)
    {
      file_ptr = new file_handler;
      file_ptr->fd = fd;
      file_ptr->ready_mask = 0;
      file_ptr->error = 0;
      file_ptr->wake_signal = 0;
      file_ptr->on_wake = nullptr;
      file_ptr->next_file = vorn_notifier.first_file_handler;
      vorn_notifier.first_file_handler = file_ptr;

      if (use_poll)
	{
	  vorn_notifier.poll_fds.push_back ({ fd, (short) mask, 0 });
	  vorn_notifier.num_fds = vorn_notifier.poll_fds.size ();
	}
    }
  else if (use_poll)
    {
      for (pollfd &p : vorn_notifier.poll_fds)
	if (p.fd == fd)
	  p.events = mask;
    }

  if (!use_poll)
    add_to_select_sets (fd, mask);

  file_ptr->proc = proc;
  file_ptr->client_data = client_data;
  file_ptr->mask = mask;
  file_ptr->name = std::move (name);
  file_ptr->is_ui = is_ui;
}

void
delete_file_handler (int fd)
{
  file_handler *file_ptr = find_file_handler (fd), *prev_ptr = nullptr;

  if (file_ptr == nullptr)
    return;

  if (use_poll)
    {
      std::vector<pollfd> &fds = vorn_notifier.poll_fds;
      for (auto it = fds.begin (); it != fds.end (); )
	if (it->fd == fd)
	  it = fds.erase (it);
	else
	  ++it;
      vorn_notifier.num_fds = fds.size ();
    }
  else
    {
      if (file_ptr->mask & VORN_READABLE)
	FD_CLR (fd, &vorn_notifier.check_masks[0]);
      if (file_ptr->mask & VORN_WRITABLE)
	FD_CLR (fd, &vorn_notifier.check_masks[1]);
      if (file_ptr->mask & VORN_EXCEPTION)
	FD_CLR (fd, &vorn_notifier.check_masks[2]);

      /* Lower num_fds to one more than the highest descriptor left.  */
      if ((fd + 1) == vorn_notifier.num_fds)
	{
	  int i;

	  for (i = vorn_notifier.num_fds; i > 0; i--)
	    if (FD_ISSET (i - 1, &vorn_notifier.check_masks[0])
		|| FD_ISSET (i - 1, &vorn_notifier.check_masks[1])
		|| FD_ISSET (i - 1, &vorn_notifier.check_masks[2]))
	      break;
	  vorn_notifier.num_fds = i;
	}
    }

  /* Deactivate the handler, in case it is still referenced.  */
  file_ptr->mask = 0;
  bool had_wake_signal = file_ptr->wake_signal != 0;

  if (vorn_notifier.next_file_handler == file_ptr)
    vorn_notifier.next_file_handler = file_ptr->next_file;

  if (file_ptr == vorn_notifier.first_file_handler)
    vorn_notifier.first_file_handler = file_ptr->next_file;
  else
    {
      for (prev_ptr = vorn_notifier.first_file_handler;
	   prev_ptr->next_file != file_ptr;
	   prev_ptr = prev_ptr->next_file)
	;
      prev_ptr->next_file = file_ptr->next_file;
    }

  delete file_ptr;

  if (had_wake_signal)
    update_wake_signals ();
}

/* Make the wake-up signal set and descriptor match the handlers.  */

static void
update_wake_signals ()
{
  sigemptyset (&wake_signals);
  any_wake_signal = false;
  for (file_handler *f = vorn_notifier.first_file_handler; f != nullptr;
       f = f->next_file)
    if (f->wake_signal != 0)
      {
	sigaddset (&wake_signals, f->wake_signal);
	any_wake_signal = true;
      }

  if (!any_wake_signal)
    return;

  /* A descriptor that cannot be made or changed leaves the signal
     handlers to wake the loop as before.  */
  int fd = signalfd (wake_signal_fd, &wake_signals,
		     SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd == -1)
    {
      if (wake_signal_fd != -1)
	close (wake_signal_fd);
      wake_signal_fd = -1;
    }
  else
    wake_signal_fd = fd;
}

void
set_file_handler_wake_signal (int fd, int signo, void (*on_signal) ())
{
  file_handler *file_ptr = find_file_handler (fd);
  vorn_assert (file_ptr != nullptr);

  file_ptr->wake_signal = signo;
  file_ptr->on_wake = signo != 0 ? on_signal : nullptr;
  update_wake_signals ();
}

/* Call FILE_PTR's callback for READY_MASK.  */

static void
handle_file_event (file_handler *file_ptr, int ready_mask)
{
  int mask;

  if (use_poll)
    {
      int error_mask = POLLHUP | POLLERR | POLLNVAL;
      mask = ready_mask & (file_ptr->mask | error_mask);

      if ((mask & (POLLERR | POLLNVAL)) != 0)
	{
	  if (mask & POLLERR)
	    warning ("Error detected on fd %d", file_ptr->fd);
	  if (mask & POLLNVAL)
	    warning ("Invalid or non-`poll'able fd %d", file_ptr->fd);
	  file_ptr->error = 1;
	}
      else
	file_ptr->error = 0;
    }
  else
    {
      if (ready_mask & VORN_EXCEPTION)
	{
	  warning ("Exception condition detected on fd %d", file_ptr->fd);
	  file_ptr->error = 1;
	}
      else
	file_ptr->error = 0;
      mask = ready_mask & file_ptr->mask;
    }

  if (mask != 0)
    {
      if (debug_event_loop == debug_event_loop_kind::ALL
	  || (debug_event_loop == debug_event_loop_kind::ALL_EXCEPT_UI
	      && !file_ptr->is_ui))
	debug_prefixed_printf ("event-loop", __func__,
			       "invoking fd file handler `%s`",
			       file_ptr->name.c_str ());
      file_ptr->proc (file_ptr->error, file_ptr->client_data);
    }
}

/* The time until the earliest timer, or zero when it has passed.  */

static std::chrono::steady_clock::duration
time_to_first_timer ()
{
  auto delta = (timer_list.first_timer->when
		- std::chrono::steady_clock::now ());
  if (delta < std::chrono::steady_clock::duration::zero ())
    delta = std::chrono::steady_clock::duration::zero ();
  return delta;
}

/* Set the poll and select time-outs to DELTA, rounded up so that a wait
   does not end just before a timer is due.  */

static void
set_timeouts (std::chrono::steady_clock::duration delta)
{
  using namespace std::chrono;

  vorn_notifier.poll_timeout = ceil<milliseconds> (delta).count ();
  auto usecs = ceil<microseconds> (delta).count ();
  vorn_notifier.select_timeout.tv_sec = usecs / 1000000;
  vorn_notifier.select_timeout.tv_usec = usecs % 1000000;
  vorn_notifier.timeout_valid = 1;
}

/* Wait for one descriptor to become ready and handle it.  BLOCK 0 only
   looks.  Returns 1 when one was handled, 0 when none was ready or the
   wait was interrupted, -1 when there are no descriptors.  */

static int
vorn_wait_for_event (int block)
{
  int num_found = 0;

  flush_out_err ();

  if (vorn_notifier.first_file_handler == nullptr)
    return -1;

  if (block)
    {
      if (timer_list.first_timer != nullptr)
	set_timeouts (time_to_first_timer ());
      else
	vorn_notifier.timeout_valid = 0;
    }
  else
    {
      vorn_notifier.poll_timeout = 0;
      vorn_notifier.select_timeout.tv_sec = 0;
      vorn_notifier.select_timeout.tv_usec = 0;
      vorn_notifier.timeout_valid = 1;
    }

  if (use_poll)
    {
      int timeout = vorn_notifier.timeout_valid
		    ? vorn_notifier.poll_timeout : -1;
      std::vector<pollfd> &fds = vorn_notifier.poll_fds;

      /* A sleep takes the wake-up signals from their descriptor, with
	 the signals blocked for just that long, so that no signal handler
	 is run for them and no byte goes through a pipe.  A wake-up
	 signal blocked already is no one's to take: then the signals are
	 left to their handlers.  */
      sigset_t old_mask;
      bool take_signals = false;
      if (block && any_wake_signal && wake_signal_fd != -1)
	{
	  pthread_sigmask (SIG_BLOCK, &wake_signals, &old_mask);
	  sigset_t blocked_before;
	  sigandset (&blocked_before, &wake_signals, &old_mask);
	  if (sigisemptyset (&blocked_before))
	    {
	      take_signals = true;
	      fds.push_back ({ wake_signal_fd, POLLIN, 0 });
	    }
	  else
	    pthread_sigmask (SIG_SETMASK, &old_mask, nullptr);
	}

      num_found = poll (fds.data (), (nfds_t) fds.size (), timeout);
      int saved_errno = errno;

      if (take_signals)
	{
	  bool signalled = num_found > 0 && fds.back ().revents != 0;
	  fds.pop_back ();
	  std::vector<void (*) ()> woken;
	  if (signalled)
	    {
	      num_found--;
	      signalfd_siginfo info[8];
	      ssize_t got = read (wake_signal_fd, info, sizeof info);
	      for (ssize_t i = 0; i < got / (ssize_t) sizeof info[0]; i++)
		for (file_handler *f = vorn_notifier.first_file_handler;
		     f != nullptr; f = f->next_file)
		  if (f->wake_signal == (int) info[i].ssi_signo)
		    {
		      /* What the signal handler would have done: the
			 descriptor is ready.  */
		      for (pollfd &p : fds)
			if (p.fd == f->fd && p.revents == 0)
			  {
			    p.revents = POLLIN;
			    num_found++;
			  }
		      if (f->on_wake != nullptr)
			woken.push_back (f->on_wake);
		    }
	    }
	  pthread_sigmask (SIG_SETMASK, &old_mask, nullptr);
	  for (auto on_wake : woken)
	    on_wake ();
	}

      if (num_found == -1)
	{
	  if (saved_errno == EINTR)
	    return 0;
	  errno = saved_errno;
	  perror_with_name ("poll");
	}
    }
  else
    {
      struct timeval select_timeout;
      struct timeval *timeout_p = nullptr;
      if (vorn_notifier.timeout_valid)
	{
	  select_timeout = vorn_notifier.select_timeout;
	  timeout_p = &select_timeout;
	}

      for (int i = 0; i < 3; i++)
	vorn_notifier.ready_masks[i] = vorn_notifier.check_masks[i];

      if (vorn_select_hook != nullptr)
	num_found = vorn_select_hook (vorn_notifier.num_fds,
				      &vorn_notifier.ready_masks[0],
				      &vorn_notifier.ready_masks[1],
				      &vorn_notifier.ready_masks[2],
				      timeout_p);
      else
	num_found = select (vorn_notifier.num_fds,
			    &vorn_notifier.ready_masks[0],
			    &vorn_notifier.ready_masks[1],
			    &vorn_notifier.ready_masks[2],
			    timeout_p);

      if (num_found == -1)
	{
	  int saved_errno = errno;
	  for (int i = 0; i < 3; i++)
	    FD_ZERO (&vorn_notifier.ready_masks[i]);
	  if (saved_errno == EINTR)
	    return 0;
	  errno = saved_errno;
	  perror_with_name ("select");
	}
    }

  if (num_found <= 0)
    return 0;

  if (use_poll)
    {
      std::vector<pollfd> &fds = vorn_notifier.poll_fds;
      int n = fds.size ();
      int start = n > 0 ? vorn_notifier.next_poll_fds_index % n : 0;
      int found = -1;

      for (int k = 0; k < n; k++)
	{
	  int i = (start + k) % n;
	  if (fds[i].revents != 0)
	    {
	      found = i;
	      break;
	    }
	}
      if (found < 0)
	return 0;

      vorn_notifier.next_poll_fds_index = found + 1;

      int fd = fds[found].fd;
      int revents = fds[found].revents;
      file_handler *file_ptr = find_file_handler (fd);
      vorn_assert (file_ptr != NULL);

      handle_file_event (file_ptr, revents);
    }
  else
    {
      /* Cycle through the handlers, starting where the last search
	 stopped.  */
      file_handler *start = vorn_notifier.next_file_handler;
      if (start == nullptr)
	start = vorn_notifier.first_file_handler;

      file_handler *file_ptr = start;
      int mask = 0;
      do
	{
	  if (FD_ISSET (file_ptr->fd, &vorn_notifier.ready_masks[0]))
	    mask |= VORN_READABLE;
	  if (FD_ISSET (file_ptr->fd, &vorn_notifier.ready_masks[1]))
	    mask |= VORN_WRITABLE;
	  if (FD_ISSET (file_ptr->fd, &vorn_notifier.ready_masks[2]))
	    mask |= VORN_EXCEPTION;
	  if (mask != 0)
	    break;

	  file_ptr = file_ptr->next_file;
	  if (file_ptr == nullptr)
	    file_ptr = vorn_notifier.first_file_handler;
	}
      while (file_ptr != start);

      if (mask == 0)
	return 0;

      vorn_notifier.next_file_handler = file_ptr->next_file;
      handle_file_event (file_ptr, mask);
    }

  return 1;
}

int
create_timer (int ms, timer_handler_func *proc, vorn_client_data client_data)
{
  using namespace std::chrono;

  steady_clock::time_point time_now = steady_clock::now ();

  vorn_timer *timer_ptr = new vorn_timer ();
  timer_ptr->when = time_now + milliseconds (ms);
  timer_ptr->proc = proc;
  timer_ptr->client_data = client_data;
  timer_list.num_timers++;
  timer_ptr->timer_id = timer_list.num_timers;

  /* After every timer with an equal or earlier time, so that equal times
     fire in creation order.  */
  vorn_timer *timer_index, *prev_timer = nullptr;
  for (timer_index = timer_list.first_timer; timer_index != nullptr;
       timer_index = timer_index->next)
    {
      if (timer_index->when > timer_ptr->when)
	break;
      prev_timer = timer_index;
    }

  timer_ptr->next = timer_index;
  if (prev_timer == nullptr)
    timer_list.first_timer = timer_ptr;
  else
    prev_timer->next = timer_ptr;

  vorn_notifier.timeout_valid = 0;
  return timer_ptr->timer_id;
}

void
delete_timer (int id)
{
  vorn_timer *timer_ptr, *prev_timer = nullptr;

  for (timer_ptr = timer_list.first_timer; timer_ptr != nullptr;
       timer_ptr = timer_ptr->next)
    {
      if (timer_ptr->timer_id == id)
	break;
      prev_timer = timer_ptr;
    }

  if (timer_ptr == nullptr)
    return;

  if (prev_timer == nullptr)
    timer_list.first_timer = timer_ptr->next;
  else
    prev_timer->next = timer_ptr->next;

  delete timer_ptr;

  vorn_notifier.timeout_valid = 0;
}

/* Fire the earliest timer if it is due.  The timer is freed before its
   callback runs, so a callback may create timers, also with its own
   client data.  */

static int
poll_timers ()
{
  if (timer_list.first_timer == nullptr)
    {
      vorn_notifier.timeout_valid = 0;
      return 0;
    }

  auto delta = time_to_first_timer ();
  set_timeouts (delta);
  if (delta != std::chrono::steady_clock::duration::zero ())
    return 0;

  vorn_timer *timer_ptr = timer_list.first_timer;
  timer_list.first_timer = timer_ptr->next;
  timer_handler_func *proc = timer_ptr->proc;
  vorn_client_data client_data = timer_ptr->client_data;
  delete timer_ptr;
  vorn_notifier.timeout_valid = 0;

  proc (client_data);
  return 1;
}
