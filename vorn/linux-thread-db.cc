// Thread-library debugging: the C library's thread-debugging library
// (libthread_db) is loaded into the debugger and asked about the threads
// of a process through the td_* interface; it reads the process through
// the exported process-service callbacks.  A thread-stratum target over
// the process target gives threads their pthread names and thread-local
// storage.  The integrity checks and "info auto-load libthread-db" are
// here too.

#include "vorn/defs.h"
#include "vorn/linux-thread-db.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>

#include "vorn/auto-load.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/linux-nat.h"
#include "vorn/minsyms.h"
#include "vorn/nat/linux-namespaces.h"
#include "vorn/nat/linux-procfs.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorn_proc_service.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_vecs.h"

#define LIBTHREAD_DB_SO "libthread_db.so.1"
#define LIBTHREAD_DB_SEARCH_PATH "$sdir:$pdir"

static const target_info thread_db_target_info = {
  "multi-thread",
  N_("multi-threaded child process."),
  N_("Threads and pthreads support.")
};

class thread_db_target final : public target_ops
{
public:
  const target_info &info () const override { return thread_db_target_info; }
  enum strata stratum () const override { return thread_stratum; }

  void detach (inferior *, int) override;
  ptid_t wait (ptid_t, struct target_waitstatus *, target_wait_flags)
    override;
  void resume (ptid_t, int, enum vorn_signal) override;
  void mourn_inferior () override;
  void follow_exec (inferior *, ptid_t, const char *) override;
  void update_thread_list () override;
  std::string pid_to_str (ptid_t) override;
  CORE_ADDR get_thread_local_address (ptid_t ptid, CORE_ADDR load_module_addr,
				      CORE_ADDR offset) override;
  const char *extra_thread_info (struct thread_info *) override;
  ptid_t get_ada_task_ptid (long lwp, ULONGEST thread) override;

  thread_info *thread_handle_to_thread_info (const vorn_byte *thread_handle,
					     int handle_len,
					     inferior *inf) override;
  vorn::byte_vector thread_info_to_thread_handle (struct thread_info *)
    override;
};

static thread_db_target the_thread_db_target;

/* "set libthread-db-search-path".  */
static std::string libthread_db_search_path = LIBTHREAD_DB_SEARCH_PATH;

/* "set auto-load libthread-db".  */
static bool auto_load_thread_db = true;

/* "maintenance set check-libthread-db".  */
static bool check_thread_db_on_load = false;

/* "set debug libthread-db".  */
static unsigned int libthread_db_debug;

/* Log FMT to the debug stream under "set debug libthread-db".  */

static void ATTRIBUTE_PRINTF (1, 2)
thread_db_log (const char *fmt, ...)
{
  if (libthread_db_debug == 0)
    return;

  va_list ap;
  va_start (ap, fmt);
  debug_vprintf (fmt, ap);
  va_end (ap);
}

/* Whether the thread library's own signals were set to pass silently.  */
static bool thread_signals_silenced;

/* The library's walk of the thread list.  */
typedef td_err_e (td_ta_thr_iter_ftype) (const td_thragent_t *ta,
					 td_thr_iter_f *callback,
					 void *cbdata_p, td_thr_state_e state,
					 int ti_pri, sigset_t *ti_sigmask_p,
					 unsigned int ti_user_flags);

/* One process with a library loaded.  */
struct thread_db_info
{
  struct thread_db_info *next;

  /* The process.  */
  process_stratum_target *process_target;
  int pid;

  /* The library, and its real path when it was loaded by a path.  */
  void *handle;
  char *filename;

  /* What the library's callbacks reach the process through.  */
  struct ps_prochandle proc_handle;

  /* The library's agent of the process.  */
  td_thragent_t *thread_agent;

  /* Threads whose thread group is not the process's are stale threads of
     the parent of a fork; they are ignored.  */
  int need_stale_parent_threads_check;

  /* Tells this record's thread identities from those of an earlier
     library load (before an exec) that a thread may still carry.  */
  unsigned int generation;

  /* The library's entry points.  */
  td_err_e (*td_init_p) (void);
  td_err_e (*td_ta_new_p) (struct ps_prochandle *ps, td_thragent_t **ta);
  td_err_e (*td_ta_delete_p) (td_thragent_t *);
  td_err_e (*td_ta_map_lwp2thr_p) (const td_thragent_t *ta, lwpid_t lwpid,
				   td_thrhandle_t *th);
  td_ta_thr_iter_ftype *td_ta_thr_iter_p;
  td_err_e (*td_thr_get_info_p) (const td_thrhandle_t *th,
				 td_thrinfo_t *infop);
  td_err_e (*td_thr_tls_get_addr_p) (const td_thrhandle_t *th,
				     psaddr_t map_address,
				     size_t offset, psaddr_t *address);
  td_err_e (*td_thr_tlsbase_p) (const td_thrhandle_t *th,
				unsigned long int modid, psaddr_t *base);
};

/* The records, newest first.  */
static struct thread_db_info *thread_db_list;

/* A thread's user-level identity.  */
struct thread_db_thread_info : public private_thread_info
{
  /* The library reports its state as unknown or zombie.  */
  bool dying = false;

  /* The thread has run since DYING was read.  */
  bool stale = false;

  /* The generation of the thread_db_info the identity came from.  */
  unsigned int generation = 0;

  /* Cached thread state.  */
  td_thrhandle_t th {};
  thread_t tid {};
};

static thread_db_thread_info *
get_thread_db_thread_info (thread_info *thread)
{
  return static_cast<thread_db_thread_info *> (thread->priv.get ());
}

const char *
thread_db_err_str (int err)
{
  static char buf[64];

  switch (err)
    {
    case TD_OK:
      return "generic 'call succeeded'";
    case TD_ERR:
      return "generic error";
    case TD_NOTHR:
      return "no thread to satisfy query";
    case TD_NOSV:
      return "no sync handle to satisfy query";
    case TD_NOLWP:
      return "no LWP to satisfy query";
    case TD_BADPH:
      return "invalid process handle";
    case TD_BADTH:
      return "invalid thread handle";
    case TD_BADSH:
      return "invalid synchronization handle";
    case TD_BADTA:
      return "invalid thread agent";
    case TD_BADKEY:
      return "invalid key";
    case TD_NOMSG:
      return "no event message for getmsg";
    case TD_NOFPREGS:
      return "FPU register set not available";
    case TD_NOLIBTHREAD:
      return "application not linked with libthread";
    case TD_NOEVENT:
      return "requested event is not supported";
    case TD_NOCAPAB:
      return "capability not available";
    case TD_DBERR:
      return "debugger service failed";
    case TD_NOAPLIC:
      return "operation not applicable to";
    case TD_NOTSD:
      return "no thread-specific data for this thread";
    case TD_MALLOC:
      return "malloc failed";
    case TD_PARTIALREG:
      return "only part of register set was written/read";
    case TD_NOXREGS:
      return "X register set not available for this thread";
    case TD_TLSDEFER:
      return "thread has not yet allocated TLS for given module";
    case TD_VERSION:
      return "versions of libpthread and libthread_db do not match";
    case TD_NOTLS:
      return "there is no TLS segment in the given module";
    default:
      snprintf (buf, sizeof (buf), "unknown thread_db error '%d'", err);
      return buf;
    }
}

/* Records.  */

static struct thread_db_info *
add_thread_db_info (void *handle)
{
  static unsigned int last_generation;
  struct thread_db_info *info = XCNEW (struct thread_db_info);

  info->generation = ++last_generation;
  info->process_target = current_inferior ()->process_target ();
  info->pid = inferior_ptid.pid ();
  info->handle = handle;

  /* The check reads /proc, which a core file has not.  */
  if (target_has_execution ())
    info->need_stale_parent_threads_check = 1;

  info->next = thread_db_list;
  thread_db_list = info;

  return info;
}

static struct thread_db_info *
get_thread_db_info (process_stratum_target *targ, int pid)
{
  for (struct thread_db_info *info = thread_db_list; info != nullptr;
       info = info->next)
    if (targ == info->process_target && pid == info->pid)
      return info;

  return nullptr;
}

/* Forget the record of (TARG, PID), closing its library.  */

static void
delete_thread_db_info (process_stratum_target *targ, int pid)
{
  struct thread_db_info *info, *info_prev = nullptr;

  for (info = thread_db_list; info != nullptr; info_prev = info,
	 info = info->next)
    if (targ == info->process_target && pid == info->pid)
      break;

  if (info == nullptr)
    return;

  if (info->thread_agent != nullptr && info->td_ta_delete_p != nullptr)
    {
      td_err_e err = info->td_ta_delete_p (info->thread_agent);

      if (err != TD_OK)
	warning (_("Cannot deregister process %d from libthread_db: %s"),
		 pid, thread_db_err_str (err));
      info->thread_agent = nullptr;
    }

  if (info->handle != nullptr)
    dlclose (info->handle);

  xfree (info->filename);

  if (info_prev != nullptr)
    info_prev->next = info->next;
  else
    thread_db_list = info->next;

  xfree (info);
}

/* Recording threads.  */

/* Whether the library's STATE of a thread says it is exiting.  */

static bool
thread_state_dying (td_thr_state_e state)
{
  return state == TD_THR_UNKNOWN || state == TD_THR_ZOMBIE;
}

/* Give the thread PTID of INFO's process (TP when known) the library's
   identity TH and TI; returns the thread.  */

static struct thread_info *
record_thread (struct thread_db_info *info, thread_info *tp, ptid_t ptid,
	       const td_thrhandle_t *th_p, const td_thrinfo_t *ti_p)
{
  /* A thread id of 0: the thread library has not initialised yet.  */
  if (ti_p->ti_tid == 0)
    return tp;

  thread_db_thread_info *priv = new thread_db_thread_info;

  priv->th = *th_p;
  priv->tid = ti_p->ti_tid;
  priv->generation = info->generation;
  priv->dying = thread_state_dying (ti_p->ti_state);

  /* A thread that exited left its id to a new one.  */
  if (tp == nullptr || tp->state == THREAD_EXITED)
    tp = add_thread_with_info (info->process_target, ptid,
			       private_thread_info_up (priv));
  else
    tp->priv.reset (priv);

  if (target_has_execution () && !thread_signals_silenced)
    {
      /* The thread library uses these signals internally: they are not
	 the program's business.  */
      for (int i = 0; i < lin_thread_get_thread_signal_num (); i++)
	{
	  int signo
	    = vorn_signal_from_host (lin_thread_get_thread_signal (i));
	  signal_stop_update (signo, 0);
	  signal_print_update (signo, 0);
	}
      thread_signals_silenced = true;
    }

  return tp;
}

/* Refresh the identity of the LWP PTID; STOPPED is a thread known to be
   stopped, through which the library reads the process.  */

static struct thread_info *
thread_from_lwp (thread_info *stopped, ptid_t ptid)
{
  td_err_e err;
  td_thrhandle_t th;
  td_thrinfo_t ti;
  struct thread_db_info *info;
  struct thread_info *tp;

  /* The library may fill the handle only partly.  */
  th.th_unique = 0;

  vorn_assert (ptid.lwp () != 0);

  info = get_thread_db_info (stopped->inf->process_target (), ptid.pid ());

  /* The library reads the process through a stopped thread.  */
  info->proc_handle.thread = stopped;
  err = info->td_ta_map_lwp2thr_p (info->thread_agent, ptid.lwp (), &th);
  if (err != TD_OK)
    error (_("Cannot find user-level thread for LWP %ld: %s"),
	   ptid.lwp (), thread_db_err_str (err));

  err = info->td_thr_get_info_p (&th, &ti);
  if (err != TD_OK)
    error (_("thread_get_info_callback: cannot get thread info: %s"),
	   thread_db_err_str (err));

  tp = find_thread_ptid (stopped->inf->process_target (), ptid);
  return record_thread (info, tp, ptid, &th, &ti);
}

bool
thread_db_notice_clone (ptid_t parent, ptid_t child)
{
  struct thread_db_info *info;

  info = get_thread_db_info (linux_target, child.pid ());

  if (info == nullptr)
    return false;

  thread_info *stopped = find_thread_ptid (linux_target, parent);

  thread_from_lwp (stopped, child);

  /* The parent's identity may not be known yet either.  */
  thread_from_lwp (stopped, parent);
  return true;
}

/* Loading the library.  */

/* The entry point NAME of the library of INFO; a warning when it is
   missing and REQUIRED.  */

static void *
verbose_dlsym (void *handle, const char *name)
{
  void *sym = dlsym (handle, name);
  if (sym == nullptr)
    warning (_("Symbol \"%s\" not found in libthread_db: %s"),
	     name, dlerror ());
  return sym;
}

/* The C library's version string at "nptl_version", when below 2.7:
   such libraries cannot walk a live process's threads.  */

static bool
inferior_has_bug (const char *ver_symbol, int ver_major_min,
		  int ver_minor_min)
{
  bound_minimal_symbol version_msym
    = lookup_minimal_symbol (ver_symbol, nullptr, nullptr);
  if (version_msym.minsym == nullptr)
    return false;

  CORE_ADDR version_addr = version_msym.value_address ();
  vorn::unique_xmalloc_ptr<char> version
    = target_read_string (version_addr, 32);
  if (version == nullptr)
    return false;

  int major, minor, retval;
  char dummy;
  retval = sscanf (version.get (), "%d.%d%c", &major, &minor, &dummy);
  if (retval != 2)
    return false;

  return (major < ver_major_min
	  || (major == ver_major_min && minor < ver_minor_min));
}

static bool check_thread_db (struct thread_db_info *info, bool log_progress);
static int thread_db_find_new_threads_silently (thread_info *stopped);

/* Set up INFO's library: its entry points, its agent and the threads it
   knows.  False when the library does not fit the process.  */

static bool
try_thread_db_load_1 (struct thread_db_info *info)
{
  td_err_e err;

#define TDB_VERBOSE_DLSYM(info, func)			\
  info->func ## _p = (decltype (info->func ## _p)) verbose_dlsym (info->handle, #func)

#define TDB_DLSYM(info, func)			\
  info->func ## _p = (decltype (info->func ## _p)) dlsym (info->handle, #func)

#define CHK(a)					\
  do						\
    {						\
      if ((a) == nullptr)			\
	return false;				\
  } while (0)

  CHK (TDB_VERBOSE_DLSYM (info, td_init));

  err = info->td_init_p ();
  if (err != TD_OK)
    {
      warning (_("Cannot initialize libthread_db: %s"),
	       thread_db_err_str (err));
      return false;
    }

  CHK (TDB_VERBOSE_DLSYM (info, td_ta_new));

  info->proc_handle.thread = inferior_thread ();

  err = info->td_ta_new_p (&info->proc_handle, &info->thread_agent);
  if (err != TD_OK)
    {
      if (libthread_db_debug)
	thread_db_log (_("td_ta_new failed: %s\n"), thread_db_err_str (err));
      else
	switch (err)
	  {
	  case TD_NOLIBTHREAD:
	  case TD_VERSION:
	    /* Only: this library does not fit the program.  */
	    break;
	  default:
	    warning (_("td_ta_new failed: %s"), thread_db_err_str (err));
	    break;
	  }
      return false;
    }

  CHK (TDB_VERBOSE_DLSYM (info, td_ta_map_lwp2thr));
  CHK (TDB_VERBOSE_DLSYM (info, td_thr_get_info));

  /* These may be missing.  */
  TDB_DLSYM (info, td_thr_tls_get_addr);
  TDB_DLSYM (info, td_thr_tlsbase);
  TDB_DLSYM (info, td_ta_delete);

  /* A live process's threads come from its LWPs; the library's list is
     walked only without /proc.  */
  if (!(target_has_execution ()
	&& linux_proc_task_list_dir_exists (inferior_ptid.pid ())))
    CHK (TDB_VERBOSE_DLSYM (info, td_ta_thr_iter));

#undef TDB_VERBOSE_DLSYM
#undef TDB_DLSYM
#undef CHK

  if (check_thread_db_on_load)
    {
      if (!check_thread_db (info, libthread_db_debug != 0))
	return false;
    }

  if (info->td_ta_thr_iter_p == nullptr)
    {
      int pid = inferior_ptid.pid ();
      thread_info *curr_thread = inferior_thread ();

      linux_stop_and_wait_all_lwps ();

      for (lwp_info &lp : all_lwps ())
	if (ptid_of_lwp (&lp).pid () == pid)
	  thread_from_lwp (curr_thread, ptid_of_lwp (&lp));

      linux_unstop_all_lwps ();
    }
  else if (thread_db_find_new_threads_silently (inferior_thread ()) != 0)
    {
      /* A library that cannot list the threads is worse than the
	 LWPs alone.  */
      return false;
    }

  vorn_printf (_("[Thread debugging using libthread_db enabled]\n"));

  if (!libthread_db_search_path.empty () || libthread_db_debug)
    {
      const char *library = nullptr;
      Dl_info dl_info;

      if (dladdr (reinterpret_cast<const void *> (info->td_ta_new_p),
		  &dl_info) != 0)
	library = dl_info.dli_fname;

      if (library == nullptr)
	library = LIBTHREAD_DB_SO;

      vorn_printf (_("Using host libthread_db library \"%ps\".\n"),
		   styled_string (file_name_style.style (), library));
    }

  current_inferior ()->push_target (&the_thread_db_target);
  return true;
}

/* Try LIBRARY; CHECK_AUTO_LOAD_SAFE: it came from a directory of the
   search path, and must be in the auto-load safe path.  */

static bool
try_thread_db_load (const char *library, bool check_auto_load_safe)
{
  void *handle;
  struct thread_db_info *info;

  thread_db_log (_("Trying host libthread_db library: %s.\n"), library);

  if (check_auto_load_safe)
    {
      if (access (library, R_OK) != 0)
	{
	  /* A library that is not there is no reason for a warning.  */
	  thread_db_log (_("open failed: %s.\n"), safe_strerror (errno));
	  return false;
	}

      if (debug_auto_load)
	debug_prefixed_printf ("auto-load", __func__,
			       _("Loading libthread-db library \"%s\" from "
				 "explicit directory."), library);

      if (!file_is_auto_load_safe (library))
	return false;
    }

  handle = dlopen (library, RTLD_NOW);
  if (handle == nullptr)
    {
      thread_db_log (_("dlopen failed: %s.\n"), dlerror ());
      return false;
    }

  if (libthread_db_debug && strchr (library, '/') == nullptr)
    {
      void *td_init;

      td_init = dlsym (handle, "td_init");
      if (td_init != nullptr)
	{
	  Dl_info dl_info;

	  if (dladdr (td_init, &dl_info) != 0 && dl_info.dli_fname != nullptr)
	    thread_db_log (_("Host %s resolved to: %s.\n"), library,
			   dl_info.dli_fname);
	}
    }

  info = add_thread_db_info (handle);

  /* The system library, by its bare name, is not listed.  */
  if (strchr (library, '/') != nullptr)
    info->filename = vorn_realpath (library).release ();

  try
    {
      if (try_thread_db_load_1 (info))
	return true;
    }
  catch (const vorn_exception_error &except)
    {
      if (libthread_db_debug)
	exception_fprintf (vorn_stdlog, except,
			   "Warning: While trying to load libthread_db: ");
    }

  delete_thread_db_info (current_inferior ()->process_target (),
			 inferior_ptid.pid ());
  return false;
}

/* Try DIR/libthread_db.so.1 (DIR of DIR_LEN bytes).  */

static bool
try_thread_db_load_from_dir (const char *dir, size_t dir_len)
{
  if (!auto_load_thread_db)
    return false;

  std::string path = std::string (dir, dir_len) + "/" + LIBTHREAD_DB_SO;

  return try_thread_db_load (path.c_str (), true);
}

/* Whether OBJ is the C library's thread library: named like it, and
   defining pthread_create.  */

static bool
libpthread_name_p (const char *name)
{
  return (strstr (name, "/libpthread") != nullptr
	  || strstr (name, "/libc.") != nullptr);
}

static bool
libpthread_objfile_p (objfile *obj)
{
  return (libpthread_name_p (objfile_name (obj))
	  && lookup_minimal_symbol ("pthread_create", nullptr,
				    obj).minsym != nullptr);
}

/* Try the directory of the thread library, with SUBDIR (SUBDIR_LEN
   bytes, starting with '/', or empty) appended.  */

static bool
try_thread_db_load_from_pdir_1 (struct objfile *obj, const char *subdir)
{
  const char *obj_name = objfile_name (obj);

  if (obj_name[0] != '/')
    {
      warning (_("Expected absolute pathname for libpthread in the"
		 " inferior, but got %ps."),
	       styled_string (file_name_style.style (), obj_name));
      return false;
    }

  std::string path = obj_name;
  size_t cp = path.rfind ('/');
  vorn_assert (cp != std::string::npos);
  path.resize (cp + 1);
  if (subdir != nullptr)
    path = path + subdir + "/";
  path += LIBTHREAD_DB_SO;

  return try_thread_db_load (path.c_str (), true);
}

static bool
try_thread_db_load_from_pdir (const char *subdir)
{
  if (!auto_load_thread_db)
    return false;

  for (objfile *obj : current_program_space->objfiles ())
    if (libpthread_objfile_p (obj))
      {
	if (try_thread_db_load_from_pdir_1 (obj, subdir))
	  return true;

	/* A separate debug file lives elsewhere: try its object file's
	   directory too.  */
	if (obj->separate_debug_objfile_backlink != nullptr)
	  return try_thread_db_load_from_pdir_1
	    (obj->separate_debug_objfile_backlink, subdir);

	return false;
      }

  return false;
}

/* The system's library, by its bare name.  */

static bool
try_thread_db_load_from_sdir ()
{
  return try_thread_db_load (LIBTHREAD_DB_SO, false);
}

/* Each entry of the search path in turn, until one loads.  */

static bool
thread_db_load_search ()
{
  bool rc = false;

  std::vector<vorn::unique_xmalloc_ptr<char>> dir_vec
    = dirnames_to_char_ptr_vec (libthread_db_search_path.c_str ());

  for (const vorn::unique_xmalloc_ptr<char> &this_dir_up : dir_vec)
    {
      const char *this_dir = this_dir_up.get ();
      const int pdir_len = sizeof ("$pdir") - 1;
      size_t this_dir_len;

      this_dir_len = strlen (this_dir);

      if (strncmp (this_dir, "$pdir", pdir_len) == 0
	  && (this_dir[pdir_len] == '\0' || this_dir[pdir_len] == '/'))
	{
	  const char *subdir = nullptr;

	  if (this_dir[pdir_len] == '/')
	    subdir = this_dir + pdir_len;

	  if (try_thread_db_load_from_pdir (subdir))
	    {
	      rc = true;
	      break;
	    }
	}
      else if (strcmp (this_dir, "$sdir") == 0)
	{
	  if (try_thread_db_load_from_sdir ())
	    {
	      rc = true;
	      break;
	    }
	}
      else
	{
	  if (try_thread_db_load_from_dir (this_dir, this_dir_len))
	    {
	      rc = true;
	      break;
	    }
	}
    }

  thread_db_log (_("thread_db_load_search returning %d\n"), rc);
  return rc;
}

/* Whether some object file of the program space is the thread
   library.  */

static bool
has_libpthread ()
{
  for (objfile *obj : current_program_space->objfiles ())
    if (libpthread_objfile_p (obj))
      return true;

  return false;
}

/* Try to load a library for the current process.  */

static bool
thread_db_load ()
{
  struct thread_db_info *info;

  info = get_thread_db_info (current_inferior ()->process_target (),
			     inferior_ptid.pid ());

  if (info != nullptr)
    return true;

  /* Only a running program or a core, with a thread selected: the
     library is asked through that thread.  */
  if (!target_has_registers () || inferior_ptid == null_ptid)
    return false;

  /* A remote target's threads are the remote side's business.  */
  if (!(target_can_run () || current_program_space->core_bfd () != nullptr))
    return false;

  if (thread_db_load_search ())
    return true;

  if (has_libpthread ())
    {
      warning (_("Unable to find libthread_db matching inferior's thread"
		 " library, thread debugging will not be available."));
      return false;
    }

  /* No thread library, or a static program: nothing to warn about.  */
  return false;
}

static void
check_for_thread_db ()
{
  if (!thread_db_load ())
    return;
}

/* The observers of new object files and new inferiors.  */

static void
thread_db_new_objfile (struct objfile *objfile)
{
  if (objfile != nullptr
      /* A separate debug file comes before its object file, which is
	 tried then.  */
      && objfile->separate_debug_objfile_backlink == nullptr
      /* The main symbol file (a static program has its thread library
	 in it) or the thread library: trying at every library would be
	 slow with thousands of them.  */
      && ((objfile->flags & OBJF_MAINLINE) != 0
	  || libpthread_objfile_p (objfile)))
    check_for_thread_db ();
}

static void
thread_db_inferior_created (inferior *inf)
{
  if (inf->pid != 0 && target_can_run ()
      && !linux_ns_same (inf->pid, LINUX_NS_PID))
    warning (_("Target and debugger are in different PID namespaces; "
	       "thread lists and other data are likely unreliable.  "
	       "Connect to vornserver inside the container."));

  check_for_thread_db ();
}

/* The process target below the thread layer.  Only process targets
   are at that stratum; the check by stratum alone keeps the type test
   out of every stop and resume.  */

static process_stratum_target *
process_target_beneath (target_ops *self)
{
  target_ops *beneath = self->beneath ();
  vorn_assert (beneath->stratum () == process_stratum);
  return static_cast<process_stratum_target *> (beneath);
}

/* The target's operations.  */

void
thread_db_target::detach (inferior *inf, int from_tty)
{
  delete_thread_db_info (inf->process_target (), inf->pid);

  beneath ()->detach (inf, from_tty);

  inf->unpush_target (this);
}

ptid_t
thread_db_target::wait (ptid_t ptid, struct target_waitstatus *ourstatus,
			target_wait_flags options)
{
  struct thread_db_info *info;

  process_stratum_target *beneath
    = process_target_beneath (this);

  ptid = beneath->wait (ptid, ourstatus, options);

  switch (ourstatus->kind ())
    {
    case TARGET_WAITKIND_IGNORE:
    case TARGET_WAITKIND_EXITED:
    case TARGET_WAITKIND_THREAD_EXITED:
    case TARGET_WAITKIND_SIGNALLED:
    case TARGET_WAITKIND_EXECD:
      return ptid;
    default:
      break;
    }

  info = get_thread_db_info (beneath, ptid.pid ());

  if (info == nullptr)
    return ptid;

  /* A live LWP keeps its handle and id: only whether it is exiting can
     have changed, and that is read again when it is asked for.  Asking
     the library at every stop costs more than a single-step.  */
  thread_info *tp = find_thread_ptid (beneath, ptid);
  thread_db_thread_info *priv
    = tp != nullptr && tp->state != THREAD_EXITED
      ? get_thread_db_thread_info (tp) : nullptr;
  if (priv != nullptr && priv->generation == info->generation)
    priv->stale = true;
  else
    thread_from_lwp (tp, ptid);

  return ptid;
}

void
thread_db_target::mourn_inferior ()
{
  process_stratum_target *target_beneath
    = as_process_stratum_target (this->beneath ());

  delete_thread_db_info (target_beneath, inferior_ptid.pid ());

  target_beneath->mourn_inferior ();

  current_inferior ()->unpush_target (this);
}

void
thread_db_target::follow_exec (inferior *follow_inf, ptid_t ptid,
			       const char *execd_pathname)
{
  process_stratum_target *beneath
    = as_process_stratum_target (this->beneath ());

  delete_thread_db_info (beneath, ptid.pid ());

  current_inferior ()->unpush_target (this);
  beneath->follow_exec (follow_inf, ptid, execd_pathname);
}

void
thread_db_target::resume (ptid_t ptid, int step, enum vorn_signal signo)
{
  struct thread_db_info *info;

  process_stratum_target *beneath
    = process_target_beneath (this);

  if (ptid == minus_one_ptid)
    info = get_thread_db_info (beneath, inferior_ptid.pid ());
  else
    info = get_thread_db_info (beneath, ptid.pid ());

  /* Stale parent threads exist only in a fork child stopped at its
     fork event: once resumed, the check is not needed.  */
  if (info != nullptr)
    info->need_stale_parent_threads_check = 0;

  beneath->resume (ptid, step, signo);
}

/* The walk of the library's thread list.  */

/* What the walk's callback needs.  */
struct callback_data
{
  struct thread_db_info *info;
  int new_threads;
};

static int
find_new_threads_callback (const td_thrhandle_t *th_p, void *data)
{
  td_thrinfo_t ti;
  td_err_e err;
  struct thread_info *tp;
  struct callback_data *cb_data = (struct callback_data *) data;
  struct thread_db_info *info = cb_data->info;

  err = info->td_thr_get_info_p (th_p, &ti);
  if (err != TD_OK)
    error (_("find_new_threads_callback: cannot get thread info: %s"),
	   thread_db_err_str (err));

  if (ti.ti_lid == -1)
    {
      /* Exited and joined, or being created on the stack of one that
	 was.  */
      thread_db_log ("thread_db: skipping exited and joined thread "
		     "(0x%lx)\n", (unsigned long) ti.ti_tid);
      return 0;
    }

  if (ti.ti_tid == 0)
    {
      /* The main thread before the thread library initialised: the
	 process is not a fork child stopped at its fork.  */
      info->need_stale_parent_threads_check = 0;

      return 0;
    }

  /* A fork child's list may still hold its parent's threads.  */
  if (info->need_stale_parent_threads_check)
    {
      int tgid = linux_proc_get_tgid (ti.ti_lid);

      if (tgid != -1 && tgid != info->pid)
	return 0;
    }

  ptid_t ptid (info->pid, ti.ti_lid);
  tp = find_thread_ptid (info->process_target, ptid);
  if (tp == nullptr || tp->priv == nullptr)
    {
      record_thread (info, tp, ptid, th_p, &ti);
      cb_data->new_threads += 1;
    }

  return 0;
}

/* Walk INFO's list once: the number of new threads, the walk's result in
   *ERRP.  */

static int
find_new_threads_once (struct thread_db_info *info, int iteration,
		       td_err_e *errp)
{
  struct callback_data data;
  td_err_e err = TD_ERR;

  data.info = info;
  data.new_threads = 0;

  vorn_assert (info->td_ta_thr_iter_p != nullptr);

  try
    {
      err = info->td_ta_thr_iter_p (info->thread_agent,
				    find_new_threads_callback,
				    &data,
				    TD_THR_ANY_STATE,
				    TD_THR_LOWEST_PRIORITY,
				    TD_SIGNO_MASK,
				    TD_THR_ANY_USER_FLAGS);
    }
  catch (const vorn_exception_error &except)
    {
      if (libthread_db_debug)
	exception_fprintf (vorn_stdlog, except,
			   "Warning: find_new_threads_once: ");
    }

  thread_db_log (_("Found %d new threads in iteration %d.\n"),
		 data.new_threads, iteration);

  if (errp != nullptr)
    *errp = err;

  return data.new_threads;
}

/* Walk the list of the process of STOPPED, until four walks in a row
   find nothing new when UNTIL_NO_NEW.  */

static void
thread_db_find_new_threads_2 (thread_info *stopped, bool until_no_new)
{
  td_err_e err = TD_OK;
  struct thread_db_info *info;
  int i, loop;

  info = get_thread_db_info (stopped->inf->process_target (),
			     stopped->ptid.pid ());

  /* The library reads the process through a stopped thread.  */
  info->proc_handle.thread = stopped;

  if (until_no_new)
    {
      /* Threads appear while the list is walked: four walks in a row
	 that find nothing new end it.  */
      for (i = 0, loop = 0; loop < 4 && err == TD_OK; ++i, ++loop)
	if (find_new_threads_once (info, i, &err) != 0)
	  {
	    loop = -1;
	  }
    }
  else
    find_new_threads_once (info, 0, &err);

  if (err != TD_OK)
    error (_("Cannot find new threads: %s"), thread_db_err_str (err));
}

static void
thread_db_find_new_threads_1 (thread_info *stopped)
{
  thread_db_find_new_threads_2 (stopped, false);
}

/* The walk of a new library: 0, or 1 after an error that rejects it.  */

static int
thread_db_find_new_threads_silently (thread_info *stopped)
{
  try
    {
      thread_db_find_new_threads_2 (stopped, true);
    }
  catch (const vorn_exception_error &except)
    {
      if (libthread_db_debug)
	exception_fprintf (vorn_stdlog, except,
			   "Warning: thread_db_find_new_threads_silently: ");

      /* C libraries before 2.7 fail the walk of a static program that
	 has not initialised itself yet; with any other the process is in
	 a state the library cannot read, and it is rejected.  */
      if (!target_has_execution () || !inferior_has_bug ("nptl_version", 2, 7))
	{
	  exception_fprintf (vorn_stderr, except,
			     _("Warning: couldn't activate thread debugging "
			       "using libthread_db: "));
	  return 1;
	}
    }

  return 0;
}

void
thread_db_target::update_thread_list ()
{
  struct thread_db_info *info;

  prune_threads ();

  for (auto &inf_up : inferior_list)
    {
      inferior *inf = inf_up.get ();

      if (inf->pid == 0)
	continue;

      info = get_thread_db_info (inf->process_target (), inf->pid);
      if (info == nullptr)
	continue;

      thread_info *thread = any_live_thread_of_inferior (inf);
      if (thread == nullptr || thread->executing ())
	continue;

      /* A walk reads the program's own lists, which may be corrupt or
	 change under a running program; a live process's threads come
	 from its LWPs, so only core files are walked.  */
      if (target_has_execution (inf))
	continue;

      thread_db_find_new_threads_1 (thread);
    }

  this->beneath ()->update_thread_list ();
}

std::string
thread_db_target::pid_to_str (ptid_t ptid)
{
  thread_info *thread_info = find_thread_ptid (current_inferior (), ptid);

  if (thread_info != nullptr && thread_info->priv != nullptr)
    {
      thread_db_thread_info *priv = get_thread_db_thread_info (thread_info);

      return string_printf ("Thread 0x%lx (LWP %ld)",
			    (unsigned long) priv->tid, ptid.lwp ());
    }

  return beneath ()->pid_to_str (ptid);
}

const char *
thread_db_target::extra_thread_info (thread_info *info)
{
  if (info->priv == nullptr)
    return nullptr;

  thread_db_thread_info *priv = get_thread_db_thread_info (info);

  if (priv->stale && !info->executing ())
    {
      thread_db_info *db = get_thread_db_info (info->inf->process_target (),
					       info->ptid.pid ());
      td_thrinfo_t ti;
      if (db != nullptr && priv->generation == db->generation)
	{
	  db->proc_handle.thread = info;
	  if (db->td_thr_get_info_p (&priv->th, &ti) == TD_OK)
	    {
	      priv->dying = thread_state_dying (ti.ti_state);
	      priv->stale = false;
	    }
	}
    }

  if (priv->dying)
    return "Exiting";

  return nullptr;
}

thread_info *
thread_db_target::thread_handle_to_thread_info (const vorn_byte *thread_handle,
						int handle_len,
						inferior *inf)
{
  thread_t handle_tid;

  /* A 32-bit program's handles are 4 bytes.  */
  if (handle_len == 4 && sizeof (handle_tid) == 8)
    handle_tid = (thread_t) * (const uint32_t *) thread_handle;
  else if (handle_len == sizeof (handle_tid))
    handle_tid = * (const thread_t *) thread_handle;
  else
    error (_("Thread handle size mismatch: %d vs %zu (from libthread_db)"),
	   handle_len, sizeof (handle_tid));

  for (thread_info *tp : inf->non_exited_threads ())
    {
      thread_db_thread_info *priv = get_thread_db_thread_info (tp);

      if (priv != nullptr && handle_tid == priv->tid)
	return tp;
    }

  return nullptr;
}

vorn::byte_vector
thread_db_target::thread_info_to_thread_handle (struct thread_info *tp)
{
  thread_db_thread_info *priv = get_thread_db_thread_info (tp);

  if (priv == nullptr)
    return vorn::byte_vector ();

  int handle_size = sizeof (priv->tid);
  vorn::byte_vector rv (handle_size);

  memcpy (rv.data (), &priv->tid, handle_size);

  return rv;
}

CORE_ADDR
thread_db_target::get_thread_local_address (ptid_t ptid,
					    CORE_ADDR lm,
					    CORE_ADDR offset)
{
  struct thread_info *thread_info;
  process_stratum_target *beneath
    = as_process_stratum_target (this->beneath ());
  thread_info = find_thread_ptid (beneath, ptid);

  if (thread_info != nullptr && thread_info->priv == nullptr)
    thread_info = thread_from_lwp (thread_info, ptid);

  if (thread_info != nullptr && thread_info->priv != nullptr)
    {
      td_err_e err;
      psaddr_t address;
      thread_db_info *info = get_thread_db_info (beneath, ptid.pid ());
      thread_db_thread_info *priv = get_thread_db_thread_info (thread_info);

      if (lm != 0)
	{
	  if (info->td_thr_tls_get_addr_p == nullptr)
	    throw_error (TLS_NO_LIBRARY_SUPPORT_ERROR,
			 _("No TLS library support"));

	  /* The library takes target addresses as host pointers.  */
	  err = info->td_thr_tls_get_addr_p (&priv->th,
					     (psaddr_t) (uintptr_t) lm,
					     offset, &address);
	}
      else
	{
	  if (info->td_thr_tlsbase_p == nullptr)
	    throw_error (TLS_LOAD_MODULE_NOT_FOUND_ERROR,
			 _("TLS load module not found"));

	  /* A static program: its only module is number 1.  */
	  err = info->td_thr_tlsbase_p (&priv->th, 1, &address);

	  address = (char *) address + offset;
	}

      if (err != TD_OK)
	{
	  if (err == TD_TLSDEFER)
	    throw_error (TLS_NOT_ALLOCATED_YET_ERROR,
			 _("TLS not allocated yet"));

	  throw_error (TLS_GENERIC_ERROR,
		       (("%s")), thread_db_err_str (err));
	}

      return (CORE_ADDR) (uintptr_t) address;
    }

  return beneath->get_thread_local_address (ptid, lm, offset);
}

ptid_t
thread_db_target::get_ada_task_ptid (long lwp, ULONGEST thread)
{
  /* One kernel thread per thread: the LWP id names it.  */
  return ptid_t (inferior_ptid.pid (), lwp);
}

/* The integrity checks.  */

/* The state a check and its callback share.  */
struct check_thread_db_info
{
  struct thread_db_info *info;
  bool log_progress;
  bool threads_seen;
  const char *last_call;
  td_err_e last_result;
};

static struct check_thread_db_info *tdb_testinfo;

/* Print the progress text FMT when asked to.  */

static void ATTRIBUTE_PRINTF (1, 2)
check_thread_db_printf (const char *fmt, ...)
{
  if (!tdb_testinfo->log_progress)
    return;

  va_list ap;
  va_start (ap, fmt);
  debug_vprintf (fmt, ap);
  va_end (ap);
  vorn_flush (vorn_stdlog);
}

/* A failed test: " ... FAIL!" and the error.  */

static void ATTRIBUTE_NORETURN ATTRIBUTE_PRINTF (1, 2)
check_thread_db_fail (const char *fmt, ...)
{
  check_thread_db_printf (" ... FAIL!\n");

  va_list ap;
  va_start (ap, fmt);
  throw_verror (GENERIC_ERROR, fmt, ap);
}

#define CHECK(expr)							\
  do									\
    {									\
      if (!(expr))							\
	check_thread_db_fail ("(%s) == false", #expr);			\
    }									\
  while (0)

#define CALL_UNCHECKED(func, args...)					\
  do									\
    {									\
      tdb_testinfo->last_call = #func;					\
      tdb_testinfo->last_result						\
	= tdb_testinfo->info->func ## _p (args);			\
    }									\
  while (0)

#define CHECK_CALL()							\
  do									\
    {									\
      if (tdb_testinfo->last_result != TD_OK)				\
	check_thread_db_fail ("%s failed: %s", tdb_testinfo->last_call,	\
			      thread_db_err_str (tdb_testinfo->last_result)); \
    }									\
  while (0)

#define CALL(func, args...)						\
  do									\
    {									\
      CALL_UNCHECKED (func, args);					\
      CHECK_CALL ();							\
    }									\
  while (0)

static int
check_thread_db_callback (const td_thrhandle_t *th, void *arg)
{
  tdb_testinfo->threads_seen = true;

  check_thread_db_printf ("  Got thread");

  CHECK (th != NULL);
  CHECK (arg == (void *) tdb_testinfo);
  CHECK (th->th_ta_p == tdb_testinfo->info->thread_agent);

  check_thread_db_printf (" %s", core_addr_to_string_nz
			  ((CORE_ADDR) (uintptr_t) th->th_unique));

  td_thrinfo_t ti;
  CALL (td_thr_get_info, th, &ti);

  check_thread_db_printf (" => %d", ti.ti_lid);
  CHECK (ti.ti_ta_p == th->th_ta_p);
  CHECK (ti.ti_tid == (thread_t) th->th_unique);

  td_thrhandle_t th2;
  memset (&th2, 23, sizeof (td_thrhandle_t));
  CALL_UNCHECKED (td_ta_map_lwp2thr, th->th_ta_p, ti.ti_lid, &th2);

  if (tdb_testinfo->last_result == TD_ERR && !target_has_execution ())
    {
      /* A core file may not map LWPs.  */
      check_thread_db_printf (_("; can't map_lwp2thr"));
    }
  else
    {
      CHECK_CALL ();

      check_thread_db_printf (" => %s", core_addr_to_string_nz
			      ((CORE_ADDR) (uintptr_t) th2.th_unique));
      CHECK (memcmp (th, &th2, sizeof (td_thrhandle_t)) == 0);
    }

  /* errno lives in thread-local storage: evaluating it exercises the
     library's TLS look-up.  Threads not recorded yet are left alone, so
     that the check adds none.  */
  ptid_t ptid (tdb_testinfo->info->pid, ti.ti_lid);
  thread_info *thread_info = find_thread_ptid (linux_target, ptid);
  if (thread_info != nullptr && thread_info->priv != nullptr)
    {
      check_thread_db_printf ("; errno");

      scoped_restore_current_thread restore_current_thread;
      switch_to_thread (thread_info);

      expression_up expr = parse_expression ("(int) errno");
      struct value *val = evaluate_expression (expr.get ());

      if (tdb_testinfo->log_progress)
	{
	  struct value_print_options opts;

	  get_user_print_options (&opts);
	  check_thread_db_printf (" = ");
	  value_print (val, vorn_stdlog, &opts);
	}
    }

  check_thread_db_printf (" ... OK\n");

  return 0;
}

/* Run the integrity checks on INFO: whether they passed.  */

static bool
check_thread_db (struct thread_db_info *info, bool log_progress)
{
  bool test_passed = true;

  if (log_progress)
    debug_printf (_("Running libthread_db integrity checks:\n"));

  /* Live processes are loaded without the walk's entry point.  */
  td_ta_thr_iter_ftype *td_ta_thr_iter_p = info->td_ta_thr_iter_p;
  if (td_ta_thr_iter_p == nullptr)
    {
      void *thr_iter = verbose_dlsym (info->handle, "td_ta_thr_iter");
      if (thr_iter == nullptr)
	return false;

      td_ta_thr_iter_p = (td_ta_thr_iter_ftype *) thr_iter;
    }

  vorn_assert (tdb_testinfo == nullptr);
  struct check_thread_db_info tdb_testinfo_buf;
  tdb_testinfo = &tdb_testinfo_buf;

  memset (tdb_testinfo, 0, sizeof (struct check_thread_db_info));
  tdb_testinfo->info = info;
  tdb_testinfo->log_progress = log_progress;

  /* The walk reads lists the threads change.  */
  linux_stop_and_wait_all_lwps ();

  try
    {
      td_err_e err = td_ta_thr_iter_p (info->thread_agent,
				       check_thread_db_callback,
				       tdb_testinfo,
				       TD_THR_ANY_STATE,
				       TD_THR_LOWEST_PRIORITY,
				       TD_SIGNO_MASK,
				       TD_THR_ANY_USER_FLAGS);

      if (err != TD_OK)
	error (_("td_ta_thr_iter failed: %s"), thread_db_err_str (err));

      if (!tdb_testinfo->threads_seen)
	error (_("no threads seen"));
    }
  catch (const vorn_exception_error &except)
    {
      if (warning_pre_print != nullptr)
	vorn_puts (warning_pre_print, vorn_stderr);

      exception_fprintf (vorn_stderr, except,
			 _("libthread_db integrity checks failed: "));

      test_passed = false;
    }

  if (test_passed && log_progress)
    debug_printf (_("libthread_db integrity checks passed.\n"));

  tdb_testinfo = nullptr;

  linux_unstop_all_lwps ();

  return test_passed;
}

/* Commands.  */

static void
set_libthread_db_search_path (const char *ignored, int from_tty,
			      struct cmd_list_element *c)
{
  if (libthread_db_search_path.empty ())
    libthread_db_search_path = LIBTHREAD_DB_SEARCH_PATH;
}

static void
show_auto_load_thread_db (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Auto-loading of inferior specific libthread_db "
		       "is %s.\n"),
	       value);
}

static void
show_libthread_db_debug (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("libthread-db debugging is %s.\n"), value);
}

/* "info auto-load libthread-db".  */

static void
info_auto_load_libthread_db (const char *args, int from_tty)
{
  struct ui_out *uiout = current_uiout;
  const char *cs = args ? args : "";
  struct thread_db_info *info;
  unsigned unique_filenames;
  size_t max_filename_len, pids_len;
  int i;

  cs = skip_spaces (cs);
  if (*cs)
    error (_("'info auto-load libthread-db' does not accept any parameters"));

  std::vector<const thread_db_info *> array;
  for (info = thread_db_list; info; info = info->next)
    if (info->filename != nullptr)
      array.push_back (info);

  std::sort (array.begin (), array.end (),
	     [] (const thread_db_info *l, const thread_db_info *r)
	     {
	       int result = strcmp (l->filename, r->filename);

	       if (result != 0)
		 return result < 0;

	       return l->pid < r->pid;
	     });

  /* The widths: the longest file name and the longest list of pids of
     one file name.  */
  max_filename_len = 0;
  pids_len = 0;
  unique_filenames = 0;
  for (i = 0; i < (int) array.size (); i++)
    {
      size_t this_pid_len = 0;
      int j;

      for (j = i; j < (int) array.size (); j++)
	{
	  if (strcmp (array[i]->filename, array[j]->filename) != 0)
	    break;

	  if (j > i)
	    this_pid_len += 2;
	  this_pid_len += std::to_string (array[j]->pid).size ();
	}

      max_filename_len = std::max (max_filename_len,
				   strlen (array[i]->filename));
      pids_len = std::max (pids_len, this_pid_len);
      unique_filenames++;
      i = j - 1;
    }

  {
    ui_out_emit_table table_emitter (uiout, 2, unique_filenames,
				     "LinuxThreadDbTable");

    uiout->table_header (max_filename_len, ui_left, "filename", "Filename");
    uiout->table_header (pids_len, ui_left, "PIDs", "Pids");
    uiout->table_body ();

    for (i = 0; i < (int) array.size ();)
      {
	ui_out_emit_tuple tuple_emitter (uiout, nullptr);

	info = (thread_db_info *) array[i];
	uiout->field_string ("filename", info->filename,
			     file_name_style.style ());

	std::string pids;
	while (i < (int) array.size ()
	       && strcmp (info->filename, array[i]->filename) == 0)
	  {
	    if (!pids.empty ())
	      pids += ", ";
	    string_appendf (pids, "%u", array[i]->pid);
	    i++;
	  }

	uiout->field_string ("pids", pids);

	uiout->text ("\n");
      }
  }

  if (array.empty ())
    uiout->message (_("No auto-loaded libthread-db.\n"));
}

/* "maintenance check libthread-db".  */

static void
maintenance_check_libthread_db (const char *args, int from_tty)
{
  int inferior_pid = inferior_ptid.pid ();
  struct thread_db_info *info;

  if (inferior_pid == 0)
    error (_("No inferior running"));

  info = get_thread_db_info (current_inferior ()->process_target (),
			     inferior_pid);
  if (info == nullptr)
    error (_("No libthread_db loaded"));

  check_thread_db (info, true);
}

void _initialize_thread_db ();
void
_initialize_thread_db ()
{
  add_setshow_optional_filename_cmd ("libthread-db-search-path",
				     class_support,
				     &libthread_db_search_path, _("\
Set search path for libthread_db."), _("\
Show the current search path or libthread_db."), _("\
This path is used to search for libthread_db to be loaded into vorn itself.\n\
Its value is a colon (':') separate list of directories to search.\n\
Setting the search path to an empty list resets it to its default value."),
			    set_libthread_db_search_path,
			    nullptr,
			    &setlist, &showlist);

  add_setshow_zuinteger_cmd ("libthread-db", class_maintenance,
			     &libthread_db_debug, _("\
Set libthread-db debugging."), _("\
Show libthread-db debugging."), _("\
When non-zero, libthread-db debugging is enabled."),
			     nullptr,
			     show_libthread_db_debug,
			     &setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("libthread-db", class_support,
			   &auto_load_thread_db, _("\
Enable or disable auto-loading of inferior specific libthread_db."), _("\
Show whether auto-loading inferior specific libthread_db is enabled."), _("\
If enabled, libthread_db will be searched in 'set libthread-db-search-path'\n\
locations to load libthread_db compatible with the inferior.\n\
Standard system libthread_db still gets loaded even with this option off.\n\
This option has security implications for untrusted inferiors."),
			   nullptr, show_auto_load_thread_db,
			   auto_load_set_cmdlist_get (),
			   auto_load_show_cmdlist_get ());

  add_cmd ("libthread-db", class_info, info_auto_load_libthread_db,
	   _("Print the list of loaded inferior specific libthread_db.\n\
Usage: info auto-load libthread-db"),
	   auto_load_info_cmdlist_get ());

  add_cmd ("libthread-db", class_maintenance,
	   maintenance_check_libthread_db, _("\
Run integrity checks on the current inferior's libthread_db."),
	   &maintenancechecklist);

  add_setshow_boolean_cmd ("check-libthread-db",
			   class_maintenance,
			   &check_thread_db_on_load, _("\
Set whether to check libthread_db at load time."), _("\
Show whether to check libthread_db at load time."), _("\
If enabled VORN will run integrity checks on inferior specific libthread_db\n\
as they are loaded."),
			   nullptr,
			   nullptr,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);

  vorn::observers::new_objfile.attach (thread_db_new_objfile,
				       "linux-thread-db");

  vorn::observers::inferior_created.attach (thread_db_inferior_created,
					    "linux-thread-db");
}
