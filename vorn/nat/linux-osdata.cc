// The operating-system data of a Linux host as XML documents, built from
// /proc and /sys: the producer behind "info os" on native targets.

#include "vorn/defs.h"
#include "vorn/nat/linux-osdata.h"

#include <arpa/inet.h>
#include <ctype.h>
#include <dirent.h>
#include <grp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vornsupport/filestuff.h"
#include "vornsupport/xml-utils.h"

/* Process ids as the kernel has them in /proc.  */
typedef long long pid_value;

/* An open directory, closed at the end of its scope.  */

struct dir_closer
{
  // A unique_ptr runs its deleter only for a non-null pointer, so a failed opendir can be stored
  // as it is and closedir is not called on null.
  void operator() (DIR *d) const { closedir (d); }
};
typedef std::unique_ptr<DIR, dir_closer> dir_up;

// VALUE is escaped, so command lines and file names may hold markup characters. NAME goes in as it
// stands and must not need escaping. VALUE is passed on as a C string, so it ends at its first
// NUL.
static void
append_item_column (std::string &buffer, const char *name,
		    const std::string &value)
{
  buffer += "<column name=\"";
  buffer += name;
  buffer += "\">";
  xml_escape_text_append (buffer, value.c_str ());
  buffer += "</column>";
}

/* The whole text of FILENAME, or false when it cannot be read.  */

static bool
read_whole_file (const char *filename, std::string *text)
{
  vorn_file_up f = vorn_fopen_cloexec (filename, "r");
  if (f == nullptr)
    return false;

  // Files in /proc report a size of zero, so the text is read in pieces until fread gives nothing
  // instead of being sized beforehand. An empty file gives true with an empty text.
  text->clear ();
  char buf[1024];
  size_t n;
  while ((n = fread (buf, 1, sizeof (buf), f.get ())) > 0)
    text->append (buf, n);
  return true;
}

// Takes the processor number out of the text of a stat file, or gives -1 when the line is too
// short. The search is for the last parenthesis because the command name may itself hold one.
int
linux_stat_line_core (const char *line)
{
  /* The command name may hold blanks: count fields from its end.  */
  const char *p = strrchr (line, ')');
  if (p == nullptr)
    return -1;

  /* Fields 3 to 39 after the name.  */
  for (int i = 0; i < 37; i++)
    {
      // P starts on the closing parenthesis, so the first round lands on field 3 and the
      // thirty-seventh on field 39, the processor the thread last ran on.
      p = strchr (p, ' ');
      if (p == nullptr)
	return -1;
      while (*p == ' ')
	p++;
      if (*p == '\0')
	return -1;
    }

  int core;
  if (sscanf (p, "%d", &core) == 0)
    return -1;
  return core;
}

// Gives -1 when the stat file cannot be read, as when the thread has ended since its directory was
// listed. Callers must expect that value.
int
linux_common_core_of_thread (ptid_t ptid)
{
  // A long long prints in at most 20 characters, sign included, which is the room kept for both
  // ids.
  char filename[sizeof ("/proc//task//stat") + 2 * 20 + 1];
  xsnprintf (filename, sizeof (filename), "/proc/%lld/task/%lld/stat",
	     (pid_value) ptid.pid (), (pid_value) ptid.lwp ());

  std::string content;
  if (!read_whole_file (filename, &content))
    return -1;

  return linux_stat_line_core (content.c_str ());
}

/* The command of PID, without its parentheses, in at most SIZE - 1
   characters; the pid itself when its stat file cannot be read.  */

static std::string
command_from_pid (pid_value pid, size_t size = 32)
{
  std::string stat_path = string_printf ("/proc/%lld/stat", pid);
  vorn_file_up fp = vorn_fopen_cloexec (stat_path.c_str (), "r");
  std::string result;

  if (fp != nullptr)
    {
      /* The name is at most 16 characters and its parentheses.  */
      char cmd[18];
      // The id is read back from the file and compared with PID, so the name is used only when the
      // line parsed and belongs to the process asked for. Otherwise the result stays empty.
      pid_value stat_pid;
      int items_read = fscanf (fp.get (), "%lld %17s", &stat_pid, cmd);

      if (items_read == 2 && pid == stat_pid)
	{
	  // Strips the parentheses in place: for "(bash)" the length is 6, the NUL replaces the last
	  // character and the copy starts at the second, which leaves "bash".
	  size_t len = strlen (cmd);
	  if (len > 0)
	    cmd[len - 1] = '\0';
	  result = cmd + 1;
	}
    }
  else
    result = std::to_string (pid);

  // SIZE counts a terminating NUL as a C buffer would, so the default of 32 keeps 31 characters.
  // SIZE must be at least 1, or the subtraction wraps round.
  if (result.size () > size - 1)
    result.resize (size - 1);
  return result;
}

/* The command line of PID with blanks for NULs; "[command]" for a
   process without one.  */

static std::string
commandline_from_pid (pid_value pid)
{
  std::string pathname = string_printf ("/proc/%lld/cmdline", pid);
  std::string commandline;
  vorn_file_up f = vorn_fopen_cloexec (pathname.c_str (), "r");

  // A process that has already gone gives an empty string, without the bracketed fallback.
  if (f == nullptr)
    return commandline;

  char buf[1024];
  size_t read_bytes;
  while ((read_bytes = fread (buf, 1, sizeof (buf), f.get ())) > 0)
    commandline.append (buf, read_bytes);

  // The kernel ends each argument with a NUL, the last one too, so "ls", "-l" becomes "ls -l "
  // with a blank at the end. The NULs must go, since append_item_column would stop at the first.
  if (!commandline.empty ())
    std::replace (commandline.begin (), commandline.end (), '\0', ' ');
  else
    {
      /* Kernel threads have no command line: the name in brackets.  */
      std::string cmd = command_from_pid (pid, 31);
      // The whole text is held to 31 characters. A name of 29 gives 30 with the opening bracket
      // and still gets the closing one; a name of 30 would not.
      commandline = "[" + cmd;
      if (commandline.size () + 1 <= 31)
	commandline += "]";
    }

  return commandline;
}

// The name of UID cut to 31 characters, or an empty string when there is no entry or the lookup
// fails, for instance because the entry does not fit in BUF.
static std::string
user_from_uid (uid_t uid)
{
  struct passwd pwentry;
  char buf[1024];
  struct passwd *pw;

  getpwuid_r (uid, &pwentry, buf, sizeof (buf), &pw);
  if (pw == nullptr)
    return "";
  // The entry's strings lie in BUF, so the name is copied into a string before the function
  // returns.
  std::string name = pw->pw_name;
  if (name.size () > 31)
    name.resize (31);
  return name;
}

// Works as user_from_uid does, with the group database: at most 31 characters, and empty when the
// group is not found.
static std::string
group_from_gid (gid_t gid)
{
  struct group grentry;
  char buf[1024];
  struct group *gr;

  getgrgid_r (gid, &grentry, buf, sizeof (buf), &gr);
  if (gr == nullptr)
    return "";
  std::string name = gr->gr_name;
  if (name.size () > 31)
    name.resize (31);
  return name;
}

static std::string
time_from_time_t (time_t seconds)
{
  // The System V tables hold zero for an operation that has not happened yet. It is shown as an
  // empty column instead of the start of 1970.
  if (seconds == 0)
    return "";

  char buf[32];
  if (ctime_r (&seconds, buf) == nullptr)
    return "";
  return buf;
}

/* Whether NAME of /proc is a process entry: digits first, at most
   MAX_LEN characters.  */

static bool
process_entry_p (const char *name, size_t max_len)
{
  // The digit test drops ".", ".." and names such as "self". The cast is needed because isdigit is
  // undefined for negative char values.
  return isdigit ((unsigned char) name[0]) && strlen (name) <= max_len;
}

// Reads a list of processor ranges such as "0-3,8-11" and gives the highest number plus one, here
// 12. Gaps are counted, so that a processor number below the result can index an array of that
// size. Gives -1 for text that does not parse.
int
linux_possible_cpus_count (const char *text)
{
  int max_cpu = -1;
  const char *p = text;

  while (*p != '\0' && *p != '\n')
    {
      char *end;
      // strtol reports overflow only through errno and does not clear it on success, so it is
      // reset before each number.
      errno = 0;
      long n = strtol (p, &end, 10);
      if (end == p || errno != 0 || n < 0)
	return -1;
      max_cpu = std::max<int> (max_cpu, n);
      p = end;
      // Steps over one separator, a comma or a hyphen. Were the hyphen left in place, "0-3" would
      // read as 0 and then -3, and the negative number would be refused.
      if (*p != '\0' && *p != '\n')
	p++;
    }

  // With no number read, MAX_CPU is still -1 and the answer is one processor. "0-3" leaves 3 and
  // gives 4.
  return max_cpu + 1 == 0 ? 1 : max_cpu + 1;
}

// The count of possible processors comes first, as it also covers those that are offline. The
// fallback counts the ones online and may itself be -1, so callers must cope with a negative
// result.
static int
get_number_of_cpu_cores ()
{
  std::string text;
  int count = -1;
  if (read_whole_file ("/sys/devices/system/cpu/possible", &text))
    count = linux_possible_cpus_count (text.c_str ());
  if (count < 0)
    count = sysconf (_SC_NPROCESSORS_ONLN);
  return count;
}

/* The generators.  */

static std::string
linux_xfer_osdata_processes ()
{
  std::string buffer = "<osdata type=\"processes\">\n";
  dir_up dirp (opendir ("/proc"));

  if (dirp != nullptr)
    {
      const int num_cores = get_number_of_cpu_cores ();
      struct dirent *dp;

      while ((dp = readdir (dirp.get ())) != nullptr)
	{
	  // Twenty characters are enough for the digits of a long long.
	  if (!process_entry_p (dp->d_name, 20))
	    continue;

	  pid_value pid = strtoll (dp->d_name, nullptr, 10);
	  std::string command_line = commandline_from_pid (pid);

	  std::string procentry = string_printf ("/proc/%lld", pid);
	  struct stat statbuf;
	  // Processes may end while the listing is built. The question mark stays when the directory
	  // is gone by now; a user id without a name gives an empty column instead.
	  std::string user = "?";
	  if (stat (procentry.c_str (), &statbuf) == 0
	      && S_ISDIR (statbuf.st_mode))
	    user = user_from_uid (statbuf.st_uid);

	  /* The cores the process's tasks ran on.  */
	  std::vector<int> cores (std::max (num_cores, 0), 0);
	  std::string taskdir = procentry + "/task";
	  dir_up tasks (opendir (taskdir.c_str ()));
	  if (tasks != nullptr)
	    {
	      struct dirent *tp;
	      while ((tp = readdir (tasks.get ())) != nullptr)
		{
		  if (!process_entry_p (tp->d_name, 20))
		    continue;
		  pid_value tid = strtoll (tp->d_name, nullptr, 10);
		  int core = linux_common_core_of_thread (ptid_t (pid, tid));
		  // CORE is -1 for a thread that has ended. The upper bound matters too: when the count
		  // comes from the online processors, a thread's processor number can lie beyond the
		  // vector.
		  if (core >= 0 && core < num_cores)
		    cores[core]++;
		}
	    }

	  // The marked processors in ascending order, separated by commas: marks at 0 and 2 give
	  // "0,2".
	  std::string cores_str;
	  for (int i = 0; i < num_cores; i++)
	    if (cores[i] != 0)
	      {
		if (!cores_str.empty ())
		  cores_str += ",";
		cores_str += std::to_string (i);
	      }

	  buffer += "<item>";
	  append_item_column (buffer, "pid", string_printf ("%lld", pid));
	  append_item_column (buffer, "user", user);
	  append_item_column (buffer, "command", command_line);
	  append_item_column (buffer, "cores", cores_str);
	  buffer += "</item>";
	}
    }

  buffer += "</osdata>\n";
  return buffer;
}

/* Order of process groups: by group, the leader first, then by pid.  */

static bool
compare_processes (const std::pair<pid_value, pid_value> &a,
		   const std::pair<pid_value, pid_value> &b)
{
  pid_value pid1 = a.first, pgid1 = a.second;
  pid_value pid2 = b.first, pgid2 = b.second;

  if (pgid1 != pgid2)
    return pgid1 < pgid2;
  // A is the leader and comes first, unless B is the leader as well. Then both are the same
  // process and the answer must be false, since std::sort needs a strict ordering. In group 100
  // the pids 90, 100 and 120 sort as 100, 90, 120.
  if (pid1 == pgid1)
    return pid2 != pgid2;
  if (pid2 == pgid2)
    return false;
  return pid1 < pid2;
}

// Collects pairs of pid and group first and writes the items afterwards, because the members of a
// group can be scattered over the directory order of /proc.
static std::string
linux_xfer_osdata_processgroups ()
{
  std::string buffer = "<osdata type=\"process groups\">\n";
  dir_up dirp (opendir ("/proc"));

  if (dirp != nullptr)
    {
      std::vector<std::pair<pid_value, pid_value>> process_list;
      struct dirent *dp;

      while ((dp = readdir (dirp.get ())) != nullptr)
	{
	  if (!process_entry_p (dp->d_name, 20))
	    continue;
	  pid_value pid = strtoll (dp->d_name, nullptr, 10);
	  pid_value pgid = getpgid (pid);
	  // Leaves out processes that ended before the call, for which getpgid gives -1, and those in
	  // group 0.
	  if (pgid > 0)
	    process_list.emplace_back (pid, pgid);
	}

      std::sort (process_list.begin (), process_list.end (),
		 compare_processes);

      for (const auto &entry : process_list)
	{
	  buffer += "<item>";
	  append_item_column (buffer, "pgid",
			      string_printf ("%lld", entry.second));
	  // A group is named by the pid of its leader. When the leader has ended but members live on,
	  // command_from_pid falls back to the number, so the column shows the group id.
	  append_item_column (buffer, "leader command",
			      command_from_pid (entry.second));
	  append_item_column (buffer, "pid",
			      string_printf ("%lld", entry.first));
	  append_item_column (buffer, "command line",
			      commandline_from_pid (entry.first));
	  buffer += "</item>";
	}
    }

  buffer += "</osdata>\n";
  return buffer;
}

// One item for each thread, found through the task directory of its process. The command is read
// once for each process and repeated for its threads.
static std::string
linux_xfer_osdata_threads ()
{
  std::string buffer = "<osdata type=\"threads\">\n";
  dir_up dirp (opendir ("/proc"));

  if (dirp != nullptr)
    {
      struct dirent *dp;

      while ((dp = readdir (dirp.get ())) != nullptr)
	{
	  if (!process_entry_p (dp->d_name, 10))
	    continue;

	  std::string pathname = string_printf ("/proc/%s", dp->d_name);
	  struct stat statbuf;
	  if (stat (pathname.c_str (), &statbuf) != 0
	      || !S_ISDIR (statbuf.st_mode))
	    continue;

	  pid_value pid = strtoll (dp->d_name, nullptr, 10);
	  std::string command = command_from_pid (pid);

	  std::string taskdir = pathname + "/task";
	  dir_up tasks (opendir (taskdir.c_str ()));
	  // The process may have ended since its entry was read; it is then left out.
	  if (tasks == nullptr)
	    continue;

	  struct dirent *tp;
	  while ((tp = readdir (tasks.get ())) != nullptr)
	    {
	      if (!process_entry_p (tp->d_name, 10))
		continue;
	      pid_value tid = strtoll (tp->d_name, nullptr, 10);
	      int core = linux_common_core_of_thread (ptid_t (pid, tid));

	      buffer += "<item>";
	      append_item_column (buffer, "pid", string_printf ("%lld", pid));
	      append_item_column (buffer, "command", command);
	      append_item_column (buffer, "tid", string_printf ("%lld", tid));
	      // The column reads -1 when the thread's stat file could not be read or parsed.
	      append_item_column (buffer, "core", string_printf ("%d", core));
	      buffer += "</item>";
	    }
	}
    }

  buffer += "</osdata>\n";
  return buffer;
}

// Turns the "key : value" lines of cpuinfo into columns, with a new item at each "processor" line.
// The keys become column names as they are.
static std::string
linux_xfer_osdata_cpus ()
{
  std::string buffer = "<osdata type=\"cpus\">\n";
  vorn_file_up fp = vorn_fopen_cloexec ("/proc/cpuinfo", "r");

  if (fp != nullptr)
    {
      bool first_item = true;
      char buf[8192];

      while (fgets (buf, sizeof (buf), fp.get ()) != nullptr)
	{
	  // Only the first colon splits the line, so a value may hold further ones. Lines without a
	  // colon, such as the blank ones between processors, are skipped.
	  char *colon = strchr (buf, ':');
	  if (colon == nullptr)
	    continue;
	  *colon = '\0';
	  char *key = buf;
	  char *value = colon + 1;
	  if (*key == '\0' || *value == '\0')
	    continue;

	  // The kernel pads keys with tabs before the colon. Cutting at the first one turns
	  // "processor\t" into "processor", which the comparison below relies on.
	  char *tab = strchr (key, '\t');
	  if (tab != nullptr)
	    *tab = '\0';
	  tab = strchr (value, '\t');
	  if (tab != nullptr)
	    *tab = '\0';

	  if (strcmp (key, "processor") == 0)
	    {
	      // A "processor" line closes the item before it, except for the first, which has none to
	      // close. The last item is closed after the loop.
	      buffer += first_item ? "<item>" : "</item><item>";
	      first_item = false;
	    }

	  append_item_column (buffer, key, value);
	}

      if (!first_item)
	buffer += "</item>";
    }

  buffer += "</osdata>\n";
  return buffer;
}

// One item for each open descriptor, found through the links in /proc/PID/fd.
static std::string
linux_xfer_osdata_fds ()
{
  std::string buffer = "<osdata type=\"files\">\n";
  dir_up dirp (opendir ("/proc"));

  if (dirp != nullptr)
    {
      struct dirent *dp;

      while ((dp = readdir (dirp.get ())) != nullptr)
	{
	  if (!process_entry_p (dp->d_name, 10))
	    continue;

	  std::string pathname = string_printf ("/proc/%s", dp->d_name);
	  struct stat statbuf;
	  if (stat (pathname.c_str (), &statbuf) != 0
	      || !S_ISDIR (statbuf.st_mode))
	    continue;

	  pid_value pid = strtoll (dp->d_name, nullptr, 10);
	  std::string command = command_from_pid (pid);

	  std::string fddir = pathname + "/fd";
	  dir_up fds (opendir (fddir.c_str ()));
	  // Opening this directory needs permission over the process, so for an ordinary user the
	  // processes of others are usually missing from the list.
	  if (fds == nullptr)
	    continue;

	  struct dirent *fdp;
	  while ((fdp = readdir (fds.get ())) != nullptr)
	    {
	      if (!isdigit ((unsigned char) fdp->d_name[0]))
		continue;

	      std::string fdname = fddir + "/" + fdp->d_name;
	      char buf[1000];
	      // readlink does not terminate the buffer, so the name is built from the returned length.
	      // A target longer than 999 characters is cut there.
	      ssize_t rslt = readlink (fdname.c_str (), buf, sizeof (buf) - 1);
	      std::string name;
	      if (rslt >= 0)
		name.assign (buf, rslt);
	      else
		name = fdp->d_name;

	      buffer += "<item>";
	      append_item_column (buffer, "pid", string_printf ("%s",
								dp->d_name));
	      append_item_column (buffer, "command", command);
	      append_item_column (buffer, "file descriptor", fdp->d_name);
	      append_item_column (buffer, "name", name);
	      buffer += "</item>";
	    }
	}
    }

  buffer += "</osdata>\n";
  return buffer;
}

/* The kernel's names of the socket states.  */

static const char *
format_socket_state (unsigned char state)
{
  static const char *const names[] = {
    "ESTABLISHED", "SYN_SENT", "SYN_RECV", "FIN_WAIT1", "FIN_WAIT2",
    "TIME_WAIT", "CLOSE", "CLOSE_WAIT", "LAST_ACK", "LISTEN", "CLOSING",
  };
  // The kernel numbers the states from 1, hence the shift: state 10, printed as 0A, picks the
  // tenth name, "LISTEN".
  if (state >= 1 && state <= 11)
    return names[state - 1];
  return "(unknown)";
}

// Appends one item for each socket in the kernel's table for FAMILY and the protocol. A table that
// cannot be opened, as without IPv6 support, or another family adds nothing.
static void
print_sockets (unsigned short family, int tcp, std::string &buffer)
{
  const char *proc_file;

  if (family == AF_INET)
    proc_file = tcp ? "/proc/net/tcp" : "/proc/net/udp";
  else if (family == AF_INET6)
    proc_file = tcp ? "/proc/net/tcp6" : "/proc/net/udp6";
  else
    return;

  vorn_file_up fp = vorn_fopen_cloexec (proc_file, "r");
  if (fp == nullptr)
    return;

  char buf[8192];
  while (fgets (buf, sizeof (buf), fp.get ()) != nullptr)
    {
      unsigned int local_port, remote_port, state;
      char local_address[33], remote_address[33];
      uid_t uid;

      // The starred fields are read but not stored, so a full match counts 6. The heading line
      // fails to match and is skipped. The width of 32 fits the digits of an IPv6 address and
      // leaves room for the NUL.
      int result = sscanf (buf,
			   "%*d: %32[0-9A-F]:%X %32[0-9A-F]:%X %X "
			   "%*X:%*X %*X:%*X %*X %d %*d %*u %*s\n",
			   local_address, &local_port,
			   remote_address, &remote_port,
			   &state, &uid);
      if (result != 6)
	continue;

      union socket_addr
      {
	struct sockaddr sa;
	struct sockaddr_in sin;
	struct sockaddr_in6 sin6;
      } locaddr, remaddr;
      size_t addr_size;
      char user[32];
      char local_host[NI_MAXHOST], local_serv[NI_MAXSERV];
      char remote_host[NI_MAXHOST], remote_serv[NI_MAXSERV];

      // Clears the padding and the fields that are not set below. The union lets the code fill the
      // form of either family and hand it on as a plain sockaddr.
      memset (&locaddr, 0, sizeof (locaddr));
      memset (&remaddr, 0, sizeof (remaddr));

      if (family == AF_INET)
	{
	  // The kernel prints the address word, stored in network order, as a native integer. Reading
	  // it back as one restores the same bytes, so no swap is wanted here. Ports are printed in
	  // host order and do need htons: 1F90 is port 8080.
	  sscanf (local_address, "%X", &locaddr.sin.sin_addr.s_addr);
	  sscanf (remote_address, "%X", &remaddr.sin.sin_addr.s_addr);
	  locaddr.sin.sin_port = htons (local_port);
	  remaddr.sin.sin_port = htons (remote_port);
	  addr_size = sizeof (struct sockaddr_in);
	}
      else
	{
	  // An IPv6 address is printed as four such words of 8 digits, each restored to its place in
	  // the same way.
	  sscanf (local_address, "%8X%8X%8X%8X",
		  locaddr.sin6.sin6_addr.s6_addr32,
		  locaddr.sin6.sin6_addr.s6_addr32 + 1,
		  locaddr.sin6.sin6_addr.s6_addr32 + 2,
		  locaddr.sin6.sin6_addr.s6_addr32 + 3);
	  sscanf (remote_address, "%8X%8X%8X%8X",
		  remaddr.sin6.sin6_addr.s6_addr32,
		  remaddr.sin6.sin6_addr.s6_addr32 + 1,
		  remaddr.sin6.sin6_addr.s6_addr32 + 2,
		  remaddr.sin6.sin6_addr.s6_addr32 + 3);
	  locaddr.sin6.sin6_port = htons (local_port);
	  remaddr.sin6.sin6_port = htons (remote_port);
	  locaddr.sin6.sin6_flowinfo = 0;
	  remaddr.sin6.sin6_flowinfo = 0;
	  locaddr.sin6.sin6_scope_id = 0;
	  remaddr.sin6.sin6_scope_id = 0;
	  addr_size = sizeof (struct sockaddr_in6);
	}

      locaddr.sa.sa_family = remaddr.sa.sa_family = family;

      // The numeric flags keep getnameinfo from asking a name server or the services database,
      // which could stall the listing for each socket.
      int flags = NI_NUMERICHOST | NI_NUMERICSERV | (tcp ? 0 : NI_DGRAM);
      if (getnameinfo (&locaddr.sa, addr_size, local_host,
		       sizeof (local_host), local_serv, sizeof (local_serv),
		       flags) != 0
	  || getnameinfo (&remaddr.sa, addr_size, remote_host,
			  sizeof (remote_host), remote_serv,
			  sizeof (remote_serv), flags) != 0)
	continue;

      std::string user_name = user_from_uid (uid);
      snprintf (user, sizeof (user), "%s", user_name.c_str ());

      buffer += "<item>";
      append_item_column (buffer, "local address", local_host);
      append_item_column (buffer, "local port", local_serv);
      append_item_column (buffer, "remote address", remote_host);
      append_item_column (buffer, "remote port", remote_serv);
      append_item_column (buffer, "state", format_socket_state (state));
      append_item_column (buffer, "user", user);
      append_item_column (buffer, "family",
			  family == AF_INET ? "INET" : "INET6");
      append_item_column (buffer, "protocol", tcp ? "STREAM" : "DGRAM");
      buffer += "</item>";
    }
}

// The order of the calls is the order in the document: TCP before UDP, IPv4 before IPv6.
static std::string
linux_xfer_osdata_isockets ()
{
  std::string buffer = "<osdata type=\"I sockets\">\n";

  print_sockets (AF_INET, 1, buffer);
  print_sockets (AF_INET, 0, buffer);
  print_sockets (AF_INET6, 1, buffer);
  print_sockets (AF_INET6, 0, buffer);

  buffer += "</osdata>\n";
  return buffer;
}

// One item for each System V shared memory segment, from the kernel's table. Ids of users, groups
// and processes are turned into names.
static std::string
linux_xfer_osdata_shm ()
{
  std::string buffer = "<osdata type=\"shared memory\">\n";
  vorn_file_up fp = vorn_fopen_cloexec ("/proc/sysvipc/shm", "r");

  if (fp != nullptr)
    {
      char buf[8192];
      while (fgets (buf, sizeof (buf), fp.get ()) != nullptr)
	{
	  int key, shmid;
	  unsigned int perms, uid, gid, cuid, cgid;
	  int size, nattch;
	  pid_value cpid, lpid;
	  long long atime, dtime, ctime;

	  int items = sscanf (buf,
			      "%d %d %o %d %lld %lld %d %u %u %u %u "
			      "%lld %lld %lld",
			      &key, &shmid, &perms, &size, &cpid, &lpid,
			      &nattch, &uid, &gid, &cuid, &cgid,
			      &atime, &dtime, &ctime);
	  // The heading line gives no number and is skipped here, as is a line cut short. Columns
	  // after the fourteenth are ignored.
	  if (items != 14)
	    continue;

	  buffer += "<item>";
	  append_item_column (buffer, "key", string_printf ("%d", key));
	  append_item_column (buffer, "shmid", string_printf ("%d", shmid));
	  // The mode is read as octal and must be printed as octal: 600 is held as 384 and comes out
	  // as "600" again.
	  append_item_column (buffer, "permissions",
			      string_printf ("%o", perms));
	  append_item_column (buffer, "size", string_printf ("%d", size));
	  // The table holds only process ids. The name is that of the process with this id now; when
	  // there is none, the id itself is shown.
	  append_item_column (buffer, "creator command",
			      command_from_pid (cpid));
	  append_item_column (buffer, "last op. command",
			      command_from_pid (lpid));
	  append_item_column (buffer, "num attached",
			      string_printf ("%d", nattch));
	  append_item_column (buffer, "user", user_from_uid (uid));
	  append_item_column (buffer, "group", group_from_gid (gid));
	  append_item_column (buffer, "creator user", user_from_uid (cuid));
	  append_item_column (buffer, "creator group", group_from_gid (cgid));
	  append_item_column (buffer, "last shmat() time",
			      time_from_time_t (atime));
	  append_item_column (buffer, "last shmdt() time",
			      time_from_time_t (dtime));
	  append_item_column (buffer, "last shmctl() time",
			      time_from_time_t (ctime));
	  buffer += "</item>";
	}
    }

  buffer += "</osdata>\n";
  return buffer;
}

// One item for each semaphore set, not for each semaphore; their number is a column. Lines that do
// not give ten fields, such as the heading, are skipped.
static std::string
linux_xfer_osdata_sem ()
{
  std::string buffer = "<osdata type=\"semaphores\">\n";
  vorn_file_up fp = vorn_fopen_cloexec ("/proc/sysvipc/sem", "r");

  if (fp != nullptr)
    {
      char buf[8192];
      while (fgets (buf, sizeof (buf), fp.get ()) != nullptr)
	{
	  int key, semid;
	  unsigned int perms, nsems;
	  int uid, gid, cuid, cgid;
	  long long otime, ctime;

	  int items = sscanf (buf, "%d %d %o %u %d %d %d %d %lld %lld",
			      &key, &semid, &perms, &nsems, &uid, &gid,
			      &cuid, &cgid, &otime, &ctime);
	  if (items != 10)
	    continue;

	  buffer += "<item>";
	  append_item_column (buffer, "key", string_printf ("%d", key));
	  append_item_column (buffer, "semid", string_printf ("%d", semid));
	  append_item_column (buffer, "permissions",
			      string_printf ("%o", perms));
	  append_item_column (buffer, "num semaphores",
			      string_printf ("%u", nsems));
	  append_item_column (buffer, "user", user_from_uid (uid));
	  append_item_column (buffer, "group", group_from_gid (gid));
	  append_item_column (buffer, "creator user", user_from_uid (cuid));
	  append_item_column (buffer, "creator group", group_from_gid (cgid));
	  append_item_column (buffer, "last semop() time",
			      time_from_time_t (otime));
	  append_item_column (buffer, "last semctl() time",
			      time_from_time_t (ctime));
	  buffer += "</item>";
	}
    }

  buffer += "</osdata>\n";
  return buffer;
}

// One item for each message queue, built as for shared memory: fourteen fields must match, which
// drops the heading.
static std::string
linux_xfer_osdata_msg ()
{
  std::string buffer = "<osdata type=\"message queues\">\n";
  vorn_file_up fp = vorn_fopen_cloexec ("/proc/sysvipc/msg", "r");

  if (fp != nullptr)
    {
      char buf[8192];
      while (fgets (buf, sizeof (buf), fp.get ()) != nullptr)
	{
	  int key, msqid;
	  unsigned int perms, cbytes, qnum;
	  pid_value lspid, lrpid;
	  int uid, gid, cuid, cgid;
	  long long stime, rtime, ctime;

	  int items = sscanf (buf,
			      "%d %d %o %u %u %lld %lld %d %d %d %d "
			      "%lld %lld %lld",
			      &key, &msqid, &perms, &cbytes, &qnum,
			      &lspid, &lrpid, &uid, &gid, &cuid, &cgid,
			      &stime, &rtime, &ctime);
	  if (items != 14)
	    continue;

	  buffer += "<item>";
	  append_item_column (buffer, "key", string_printf ("%d", key));
	  append_item_column (buffer, "msqid", string_printf ("%d", msqid));
	  append_item_column (buffer, "permissions",
			      string_printf ("%o", perms));
	  append_item_column (buffer, "num used bytes",
			      string_printf ("%u", cbytes));
	  append_item_column (buffer, "num messages",
			      string_printf ("%u", qnum));
	  // A queue that has not been used has 0 as its last sender. There is no /proc/0, so the
	  // column shows "0".
	  append_item_column (buffer, "last msgsnd() command",
			      command_from_pid (lspid));
	  append_item_column (buffer, "last msgrcv() command",
			      command_from_pid (lrpid));
	  append_item_column (buffer, "user", user_from_uid (uid));
	  append_item_column (buffer, "group", group_from_gid (gid));
	  append_item_column (buffer, "creator user", user_from_uid (cuid));
	  append_item_column (buffer, "creator group", group_from_gid (cgid));
	  append_item_column (buffer, "last msgsnd() time",
			      time_from_time_t (stime));
	  append_item_column (buffer, "last msgrcv() time",
			      time_from_time_t (rtime));
	  append_item_column (buffer, "last msgctl() time",
			      time_from_time_t (ctime));
	  buffer += "</item>";
	}
    }

  buffer += "</osdata>\n";
  return buffer;
}

// One item for each loaded module. A line with a missing or unreadable field is dropped whole,
// since the item is opened only after the last check.
static std::string
linux_xfer_osdata_modules ()
{
  std::string buffer = "<osdata type=\"modules\">\n";
  vorn_file_up fp = vorn_fopen_cloexec ("/proc/modules", "r");

  if (fp != nullptr)
    {
      char buf[8192];
      while (fgets (buf, sizeof (buf), fp.get ()) != nullptr)
	{
	  char *saveptr;
	  // strtok_r cuts up BUF in place, so the fields point into it and hold only until the next
	  // line is read.
	  char *name = strtok_r (buf, " ", &saveptr);
	  if (name == nullptr)
	    continue;
	  char *size_str = strtok_r (nullptr, " ", &saveptr);
	  if (size_str == nullptr)
	    continue;
	  unsigned int size;
	  if (sscanf (size_str, "%u", &size) != 1)
	    continue;
	  char *uses_str = strtok_r (nullptr, " ", &saveptr);
	  if (uses_str == nullptr)
	    continue;
	  int uses;
	  if (sscanf (uses_str, "%d", &uses) != 1)
	    continue;
	  char *dependencies = strtok_r (nullptr, " ", &saveptr);
	  if (dependencies == nullptr)
	    continue;
	  char *status = strtok_r (nullptr, " ", &saveptr);
	  if (status == nullptr)
	    continue;
	  // Takes the rest of the line, as flags in parentheses may follow the address. The scan below
	  // stops at the blank before them and accepts the 0x prefix, which the column then omits.
	  char *tmp = strtok_r (nullptr, "\n", &saveptr);
	  if (tmp == nullptr)
	    continue;
	  unsigned long long address;
	  if (sscanf (tmp, "%llx", &address) != 1)
	    continue;

	  buffer += "<item>";
	  append_item_column (buffer, "name", name);
	  append_item_column (buffer, "size", string_printf ("%u", size));
	  append_item_column (buffer, "num uses", string_printf ("%d", uses));
	  append_item_column (buffer, "dependencies", dependencies);
	  append_item_column (buffer, "status", status);
	  append_item_column (buffer, "address",
			      string_printf ("%llx", address));
	  buffer += "</item>";
	}
    }

  buffer += "</osdata>\n";
  return buffer;
}

// Declared ahead because the table names this function while the function walks the table.
static std::string linux_xfer_osdata_info_os_types ();

/* One type of document, with the last snapshot served in pieces.  */

struct osdata_type
{
  // The name a caller passes as annex to choose the document.
  const char *type;
  const char *title;
  const char *description;
  // Builds the whole document afresh.
  std::string (*take_snapshot) ();
  // Holds the document between the calls of one transfer. There is one for each type, so two
  // transfers of the same type at once would share it.
  std::string buffer;
};

// The listing of types must stay first: an empty annex is served from entry 0, and the listing
// itself starts at entry 1. The rest appear to the user in this order.
static osdata_type osdata_table[] = {
  { "types", "Types", "Listing of info os types you can list",
    linux_xfer_osdata_info_os_types, {} },
  { "cpus", "CPUs", "Listing of all cpus/cores on the system",
    linux_xfer_osdata_cpus, {} },
  { "files", "File descriptors", "Listing of all file descriptors",
    linux_xfer_osdata_fds, {} },
  { "modules", "Kernel modules", "Listing of all loaded kernel modules",
    linux_xfer_osdata_modules, {} },
  { "msg", "Message queues", "Listing of all message queues",
    linux_xfer_osdata_msg, {} },
  { "processes", "Processes", "Listing of all processes",
    linux_xfer_osdata_processes, {} },
  { "procgroups", "Process groups", "Listing of all process groups",
    linux_xfer_osdata_processgroups, {} },
  { "semaphores", "Semaphores", "Listing of all semaphores",
    linux_xfer_osdata_sem, {} },
  { "shm", "Shared-memory regions", "Listing of all shared-memory regions",
    linux_xfer_osdata_shm, {} },
  { "sockets", "Sockets", "Listing of all internet-domain sockets",
    linux_xfer_osdata_isockets, {} },
  { "threads", "Threads", "Listing of all threads",
    linux_xfer_osdata_threads, {} },
};

static std::string
linux_xfer_osdata_info_os_types ()
{
  std::string buffer = "<osdata type=\"types\">\n";

  /* The listing itself is not listed.  */
  for (size_t i = 1; i < ARRAY_SIZE (osdata_table); i++)
    {
      buffer += "<item>";
      append_item_column (buffer, "Type", osdata_table[i].type);
      append_item_column (buffer, "Description",
			  osdata_table[i].description);
      append_item_column (buffer, "Title", osdata_table[i].title);
      buffer += "</item>";
    }

  buffer += "</osdata>\n";
  return buffer;
}

// Copies up to LEN bytes of the document from OFFSET on and gives the number copied, 0 at the end.
// A transfer must begin at offset 0. With LEN 4096 a document of 10000 bytes goes out as 4096,
// 4096 and 1808 bytes, then 0.
static LONGEST
common_getter (struct osdata_type *osd, vorn_byte *readbuf, ULONGEST offset,
	       ULONGEST len)
{
  vorn_assert (readbuf != nullptr);

  // The snapshot is taken only here, so the later pieces fit the first although /proc changes in
  // between.
  if (offset == 0)
    osd->buffer = osd->take_snapshot ();

  if (offset >= osd->buffer.size ())
    {
      /* The transfer is done: the snapshot is not needed any more.  */
      osd->buffer.clear ();
      return 0;
    }

  // OFFSET is below the size after the check above, so the subtraction cannot wrap round.
  len = std::min (len, osd->buffer.size () - offset);
  memcpy (readbuf, &osd->buffer[offset], len);

  return len;
}

// Serves one piece of the document named by ANNEX; null or empty means the listing of types.
LONGEST
linux_common_xfer_osdata (const char *annex, vorn_byte *readbuf,
			  ULONGEST offset, ULONGEST len)
{
  if (annex == nullptr || *annex == '\0')
    return common_getter (&osdata_table[0], readbuf, offset, len);

  for (osdata_type &osd : osdata_table)
    if (strcmp (annex, osd.type) == 0)
      return common_getter (&osd, readbuf, offset, len);

  // An unknown type looks to the caller like an empty document.
  return 0;
}
