// The host, target and target wide character sets, their settings, and
// conversion of target text with the C library's iconv.

#include "vorn/defs.h"
#include "vorn/charset.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <map>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/command.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/vorn_obstack.h"

extern char **environ;

/* The program that lists the C library's character sets; an absolute path
   fixed when the debugger is built, so that nothing on the search path
   can stand in for it.  */
#ifndef VORN_ICONV_PROGRAM
#define VORN_ICONV_PROGRAM "/usr/bin/iconv"
#endif

/* The values of the three settings; "auto" until the user sets them.  */
static const char *host_charset_name = "auto";
static const char *target_charset_name = "auto";
static const char *target_wide_charset_name = "auto";

/* What "auto" means for the host set, and the target default of
   architectures: the locale's code set.  */
static const char *auto_host_charset_name = "ASCII";
static const char *auto_target_charset_name = "ASCII";

/* The names found at start-up, and the array the settings offer.  */
static std::vector<std::string> charsets;
static std::vector<const char *> charset_enum;

/* Used when the list of names cannot be obtained: names the host's iconv
   accepts, in ASCII order after "auto".  */
static const char *const default_charset_names[] =
{
  "auto",
  "437", "850", "ANSI_X3.4-1968", "ARMSCII-8", "ASCII", "BIG5",
  "BIG5-HKSCS", "CP1250", "CP1251", "CP1252", "CP1253", "CP1254", "CP1255",
  "CP1256", "CP1257", "CP1258", "CP367", "CP437", "CP850", "CP866", "CP932",
  "CP936", "CP949", "EBCDIC-UK", "EBCDIC-US", "EUC-CN", "EUC-JP", "EUC-KR",
  "EUC-TW", "GB18030", "GB2312", "GBK", "GEORGIAN-PS", "IBM037", "IBM1047",
  "IBM367", "IBM500", "IBM850", "IBM866", "ISO-2022-JP", "ISO-8859-1",
  "ISO-8859-10", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16",
  "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
  "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-IR-100", "ISO646-US",
  "ISO_646.IRV:1991", "JOHAB", "KOI8-R", "KOI8-U", "L1", "LATIN1", "LATIN2",
  "MACINTOSH", "SHIFT_JIS", "SJIS", "TIS-620", "UCS-2", "UCS-2BE",
  "UCS-2LE", "UCS-4", "UCS-4BE", "UCS-4LE", "UHC", "US-ASCII", "UTF-16",
  "UTF-16BE", "UTF-16LE", "UTF-32", "UTF-32BE", "UTF-32LE", "UTF-7",
  "UTF-8", "VISCII", "WCHAR_T", "WINDOWS-1250", "WINDOWS-1251",
  "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254", "WINDOWS-1255",
  "WINDOWS-1256", "WINDOWS-1257", "WINDOWS-1258",
  nullptr
};

/* The architecture the wide-set variants below were worked out for, and
   the variants themselves (null when the list has none).  */
static struct vornarch *be_le_arch;
static bool be_le_known;
static const char *target_wide_charset_be_name;
static const char *target_wide_charset_le_name;

/* The architecture's own defaults for "auto".  Architectures do not carry
   character sets of their own yet, so every one has the defaults.  */

static const char *
arch_auto_charset (struct vornarch *arch)
{
  return default_auto_charset ();
}

static const char *
arch_auto_wide_charset (struct vornarch *arch)
{
  return default_auto_wide_charset ();
}

static bool
arch_big_endian_p (struct vornarch *arch)
{
  return false;
}

const char *
default_auto_charset ()
{
  return auto_target_charset_name;
}

const char *
default_auto_wide_charset ()
{
  return "UTF-32";
}

const char *
host_charset ()
{
  if (strcmp (host_charset_name, "auto") == 0)
    return auto_host_charset_name;
  return host_charset_name;
}

const char *
target_charset (struct vornarch *arch)
{
  if (strcmp (target_charset_name, "auto") == 0)
    return arch_auto_charset (arch);
  return target_charset_name;
}

/* The wide set with "auto" resolved, before choosing a byte-order
   variant.  */

static const char *
plain_target_wide_charset (struct vornarch *arch)
{
  if (strcmp (target_wide_charset_name, "auto") == 0)
    return arch_auto_wide_charset (arch);
  return target_wide_charset_name;
}

const char *
target_wide_charset (struct vornarch *arch)
{
  const char *name = plain_target_wide_charset (arch);

  if (!be_le_known || arch != be_le_arch)
    {
      be_le_arch = arch;
      be_le_known = true;
      target_wide_charset_be_name = nullptr;
      target_wide_charset_le_name = nullptr;

      size_t len = strlen (name);
      for (const char *const *p = charset_names (); *p != nullptr; ++p)
	{
	  if (strncmp (name, *p, len) != 0 || strlen (*p) != len + 2)
	    continue;
	  if (strcmp (*p + len, "BE") == 0)
	    target_wide_charset_be_name = *p;
	  else if (strcmp (*p + len, "LE") == 0)
	    target_wide_charset_le_name = *p;
	}
    }

  const char *variant = (arch_big_endian_p (arch)
			 ? target_wide_charset_be_name
			 : target_wide_charset_le_name);
  return variant != nullptr ? variant : name;
}

int
host_letter_to_control_character (int c)
{
  if (c == '?')
    return 127;
  return c & ~0140;
}

const char *const *
charset_names ()
{
  if (charset_enum.empty ())
    return default_charset_names;
  return charset_enum.data ();
}

/* Conversions.  */

/* Open iconv descriptors kept for reuse: opening one costs far more than
   a small conversion, and the same few pairs of sets serve every literal
   and every printed string.  A descriptor is lent to one user at a time
   and handed back in its initial shift state.  Worker threads convert
   names too, so the pool itself is guarded.  */

class iconv_pool
{
public:
  /* A descriptor converting FROM to TO, or (iconv_t) -1 with errno set.  */
  static iconv_t acquire (const char *to, const char *from)
  {
    {
      std::lock_guard<std::mutex> guard (lock ());
      std::vector<iconv_t> &idle = pool ()[{ to, from }];
      if (!idle.empty ())
	{
	  iconv_t desc = idle.back ();
	  idle.pop_back ();
	  return desc;
	}
    }
    return iconv_open (to, from);
  }

  static void release (const char *to, const char *from, iconv_t desc)
  {
    iconv (desc, nullptr, nullptr, nullptr, nullptr);
    {
      std::lock_guard<std::mutex> guard (lock ());
      std::vector<iconv_t> &idle = pool ()[{ to, from }];
      /* More than a few idle ones means nested use ended; keep a few.  */
      if (idle.size () < 4)
	{
	  idle.push_back (desc);
	  return;
	}
    }
    iconv_close (desc);
  }

private:
  static std::mutex &lock ()
  {
    static auto *mutex = new std::mutex;
    return *mutex;
  }

  /* Never destroyed: conversions may still run while the program exits,
     and the descriptors stay reachable until then.  */
  static std::map<std::pair<std::string, std::string>,
		  std::vector<iconv_t>> &pool ()
  {
    static auto *descriptors
      = new std::map<std::pair<std::string, std::string>,
		     std::vector<iconv_t>>;
    return *descriptors;
  }
};

/* An iconv descriptor from the pool, given back when the scope ends.  */

class scoped_iconv
{
public:
  scoped_iconv (const char *to, const char *from)
    : m_to (to), m_from (from), m_desc (iconv_pool::acquire (to, from))
  {
  }

  ~scoped_iconv ()
  {
    if (valid ())
      iconv_pool::release (m_to.c_str (), m_from.c_str (), m_desc);
  }

  DISABLE_COPY_AND_ASSIGN (scoped_iconv);

  bool valid () const { return m_desc != (iconv_t) -1; }
  iconv_t get () const { return m_desc; }

private:
  std::string m_to, m_from;
  iconv_t m_desc;
};

void
convert_between_encodings (const char *from, const char *to,
			   const vorn_byte *bytes, unsigned int num_bytes,
			   int width, struct obstack *output,
			   enum transliterations translit)
{
  vorn_assert (width > 0);

  /* Identical sets need no conversion, even when iconv does not know
     them.  */
  if (strcmp (from, to) == 0)
    {
      if (num_bytes > 0)
	obstack_grow (output, bytes, num_bytes);
      return;
    }

  scoped_iconv desc (to, from);
  if (!desc.valid ())
    perror_with_name (_("Converting character sets"));

  char *in = (char *) bytes;
  size_t in_left = num_bytes;
  size_t reserve = num_bytes > 0 ? num_bytes : 1;

  while (in_left > 0)
    {
      /* Convert into room reserved at the end of the growing object, then
	 give back what was not used.  */
      size_t old_size = obstack_object_size (output);
      obstack_blank (output, reserve);
      char *out_start = (char *) obstack_base (output) + old_size;
      char *out = out_start;
      size_t out_left = reserve;

      size_t r = iconv (desc.get (), &in, &in_left, &out, &out_left);
      int saved_errno = errno;
      obstack_blank_fast (output, -(ptrdiff_t) out_left);
      if (r != (size_t) -1)
	continue;

      /* glibc reports some unconvertible characters this way.  */
      if (saved_errno == ENOENT)
	saved_errno = EILSEQ;

      switch (saved_errno)
	{
	case EINVAL:
	  /* An incomplete character at the end: drop it.  */
	  in_left = 0;
	  break;

	case EILSEQ:
	  if (translit == translit_none)
	    error (_("Could not convert character to `%s' character set"),
		   to);
	  for (int i = 0; i < width && in_left > 0; ++i)
	    {
	      char octal[8];
	      xsnprintf (octal, sizeof octal, "\\%.3o",
			 (unsigned char) *in);
	      obstack_grow_str (output, octal);
	      ++in;
	      --in_left;
	    }
	  break;

	case E2BIG:
	  reserve *= 2;
	  break;

	default:
	  perror_with_name (_("Internal error while converting character "
			      "sets"),
			    saved_errno);
	}
    }
}

/* The encoding of vorn_wchar_t text, chosen once: the first of the
   host-order UTF-32 names that iconv can convert to from the host set.  */

const char *
intermediate_encoding ()
{
  static const char *chosen;
  static const char *const candidates[] = { "UTF-32LE", "UCS-4LE" };

  if (chosen != nullptr)
    return chosen;
  for (const char *name : candidates)
    {
      scoped_iconv desc (name, host_charset ());
      if (desc.valid ())
	{
	  chosen = name;
	  return chosen;
	}
    }
  error (_("Unable to find a valid charset for string conversions"));
}

wchar_iterator::wchar_iterator (const vorn_byte *input, size_t length,
				const char *charset, size_t width)
  : m_input (input), m_bytes (length), m_width (width), m_out (1)
{
  iconv_t desc = iconv_pool::acquire (intermediate_encoding (), charset);
  if (desc == (iconv_t) -1)
    perror_with_name (_("Converting character sets"));
  m_desc = desc;
  m_charset = charset;
}

wchar_iterator::~wchar_iterator ()
{
  iconv_pool::release (intermediate_encoding (), m_charset.c_str (),
		       (iconv_t) m_desc);
}

int
wchar_iterator::iterate (enum wchar_iterate_result *out_result,
			 vorn_wchar_t **out_chars, const vorn_byte **ptr,
			 size_t *len)
{
  size_t out_request = 1;

  while (m_bytes > 0)
    {
      if (m_out.size () < out_request)
	m_out.resize (out_request);

      char *in = (char *) m_input;
      char *out = (char *) m_out.data ();
      size_t out_left = out_request * sizeof (vorn_wchar_t);
      const vorn_byte *orig_input = m_input;

      size_t r = iconv ((iconv_t) m_desc, &in, &m_bytes, &out, &out_left);
      int saved_errno = errno;
      m_input = (const vorn_byte *) in;
      int num = out_request - out_left / sizeof (vorn_wchar_t);

      if (r != (size_t) -1 || num > 0)
	{
	  /* Something was converted; a stop after it is seen again on the
	     next call.  */
	  *out_result = wchar_iterate_ok;
	  *out_chars = m_out.data ();
	  *ptr = orig_input;
	  *len = m_input - orig_input;
	  return num;
	}

      if (saved_errno == ENOENT)
	saved_errno = EILSEQ;

      switch (saved_errno)
	{
	case EILSEQ:
	  {
	    /* Skip one target character.  */
	    size_t skip = m_width < m_bytes ? m_width : m_bytes;
	    *out_result = wchar_iterate_invalid;
	    *ptr = m_input;
	    *len = skip;
	    m_input += skip;
	    m_bytes -= skip;
	    return 0;
	  }

	case EINVAL:
	  /* The input ends in the middle of a character.  */
	  *out_result = wchar_iterate_incomplete;
	  *ptr = m_input;
	  *len = m_bytes;
	  m_bytes = 0;
	  return 0;

	case E2BIG:
	  /* One character needs more than one wide character.  */
	  ++out_request;
	  break;

	default:
	  perror_with_name (_("Internal error while converting character "
			      "sets"),
			    saved_errno);
	}
    }

  *out_result = wchar_iterate_eof;
  return -1;
}

/* Settings.  */

/* Check that the host set converts to the target and target wide sets of
   the current architecture.  */

static void
validate (struct vornarch *arch)
{
  const char *host_cset = host_charset ();
  const char *target_cset = target_charset (arch);
  const char *target_wide_cset = plain_target_wide_charset (arch);

  for (const char *cset : { target_wide_cset, target_cset })
    {
      scoped_iconv desc (cset, host_cset);
      if (!desc.valid ())
	error (_("Cannot convert between character sets `%s' and `%s'"),
	       cset, host_cset);
    }

  /* The wide-set variants are worked out again for the new names.  */
  be_le_known = false;
  be_le_arch = nullptr;
}

/* Set the settings' variables VARS to the matching VALUES and validate;
   when the check fails every variable gets its old value back before the
   error goes on, so that printing keeps working with the old sets.  */

static void
set_and_validate (std::initializer_list<const char **> vars,
		  const char *value)
{
  std::vector<const char *> saved;
  for (const char **var : vars)
    {
      saved.push_back (*var);
      *var = value;
    }

  try
    {
      validate (get_current_arch ());
    }
  catch (const vorn_exception_error &)
    {
      size_t i = 0;
      for (const char **var : vars)
	*var = saved[i++];
      throw;
    }
}

static void
set_charset (const char *value)
{
  set_and_validate ({ &host_charset_name, &target_charset_name }, value);
}

static void
set_host_charset (const char *value)
{
  set_and_validate ({ &host_charset_name }, value);
}

static void
set_target_charset (const char *value)
{
  set_and_validate ({ &target_charset_name }, value);
}

static void
set_target_wide_charset (const char *value)
{
  set_and_validate ({ &target_wide_charset_name }, value);
}

static const char *get_host_charset () { return host_charset_name; }
static const char *get_target_charset () { return target_charset_name; }

static const char *
get_target_wide_charset ()
{
  return target_wide_charset_name;
}

static void
show_host_charset_name (struct ui_file *file, int from_tty,
			struct cmd_list_element *c, const char *value)
{
  if (strcmp (host_charset_name, "auto") == 0)
    vorn_printf (file, _("The host character set is \"auto; currently %s\".\n"),
		 auto_host_charset_name);
  else
    vorn_printf (file, _("The host character set is \"%s\".\n"),
		 host_charset_name);
}

static void
show_target_charset_name (struct ui_file *file, int from_tty,
			  struct cmd_list_element *c, const char *value)
{
  if (strcmp (target_charset_name, "auto") == 0)
    vorn_printf (file,
		 _("The target character set is \"auto; currently %s\".\n"),
		 arch_auto_charset (get_current_arch ()));
  else
    vorn_printf (file, _("The target character set is \"%s\".\n"),
		 target_charset_name);
}

static void
show_target_wide_charset_name (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
{
  if (strcmp (target_wide_charset_name, "auto") == 0)
    vorn_printf (file, _("The target wide character set is \"auto; "
			 "currently %s\".\n"),
		 arch_auto_wide_charset (get_current_arch ()));
  else
    vorn_printf (file, _("The target wide character set is \"%s\".\n"),
		 target_wide_charset_name);
}

static void
show_charset (struct ui_file *file, int from_tty,
	      struct cmd_list_element *c, const char *value)
{
  show_host_charset_name (file, from_tty, c, host_charset_name);
  show_target_charset_name (file, from_tty, c, target_charset_name);
  show_target_wide_charset_name (file, from_tty, c,
				 target_wide_charset_name);
}

/* Start-up.  */

/* Whether LINE of the lister's output is a heading rather than names.  */

static bool
charset_list_heading_p (const std::string &line)
{
  static const char *const headings[] =
    {
      "The following", "not necessarily", "the FROM and TO",
      "listed with several",
    };

  if (line.size () < 4)
    return true;
  for (const char *h : headings)
    if (line.find (h) != std::string::npos)
      return true;
  return false;
}

/* Append the names of one output line to CHARSETS.  */

static void
add_charset_line (std::string line)
{
  while (!line.empty () && (line.back () == '\n' || line.back () == '\r'))
    line.pop_back ();
  if (charset_list_heading_p (line))
    return;
  for (int i = 0; i < 2 && !line.empty () && line.back () == '/'; ++i)
    line.pop_back ();

  size_t pos = 0;
  while (pos < line.size ())
    {
      size_t end = line.find_first_of (", \t", pos);
      if (end == std::string::npos)
	end = line.size ();
      if (end > pos)
	charsets.push_back (line.substr (pos, end - pos));
      pos = end + 1;
    }
}

/* Run the lister without a shell, with the debugger's environment plus
   LANGUAGE=C and LC_ALL=C, and collect the names it prints.  Returns
   false, with nothing collected, when it could not run or failed.  */

static bool
find_charset_names ()
{
  std::vector<std::string> env_text;
  for (char **e = environ; e != nullptr && *e != nullptr; ++e)
    if (strncmp (*e, "LANGUAGE=", 9) != 0 && strncmp (*e, "LC_ALL=", 7) != 0)
      env_text.emplace_back (*e);
  env_text.emplace_back ("LANGUAGE=C");
  env_text.emplace_back ("LC_ALL=C");
  std::vector<char *> envp;
  for (std::string &s : env_text)
    envp.push_back (s.data ());
  envp.push_back (nullptr);

  int fds[2];
  if (pipe2 (fds, O_CLOEXEC) != 0)
    return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init (&actions);
  posix_spawn_file_actions_adddup2 (&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null",
				    O_WRONLY, 0);
  posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null",
				    O_RDONLY, 0);

  char program[] = VORN_ICONV_PROGRAM;
  char arg[] = "-l";
  char *argv[] = { program, arg, nullptr };
  pid_t pid;
  int rc = posix_spawn (&pid, program, &actions, nullptr, argv, envp.data ());
  posix_spawn_file_actions_destroy (&actions);
  close (fds[1]);
  if (rc != 0)
    {
      close (fds[0]);
      return false;
    }

  std::string pending;
  char buf[4096];
  for (;;)
    {
      ssize_t n = read (fds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR)
	continue;
      if (n <= 0)
	break;
      pending.append (buf, n);
      size_t nl;
      while ((nl = pending.find ('\n')) != std::string::npos)
	{
	  add_charset_line (pending.substr (0, nl + 1));
	  pending.erase (0, nl + 1);
	}
    }
  close (fds[0]);
  if (!pending.empty ())
    add_charset_line (pending);

  int status;
  while (waitpid (pid, &status, 0) < 0)
    if (errno != EINTR)
      {
	status = -1;
	break;
      }

  if (status == -1 || !WIFEXITED (status) || WEXITSTATUS (status) != 0)
    {
      charsets.clear ();
      return false;
    }
  return true;
}

void _initialize_charset ();
void
_initialize_charset ()
{
  charsets.emplace_back ("auto");
  if (find_charset_names () && charsets.size () >= 2)
    {
      for (const std::string &name : charsets)
	charset_enum.push_back (name.c_str ());
      charset_enum.push_back (nullptr);
    }
  else
    charsets.clear ();

  const char *codeset = nl_langinfo (CODESET);
  if (codeset == nullptr || *codeset == '\0' || strcmp (codeset, "646") == 0)
    codeset = "ASCII";
  static std::string auto_name;
  auto_name = codeset;
  auto_host_charset_name = auto_name.c_str ();
  auto_target_charset_name = auto_host_charset_name;

  const char *const *names = charset_names ();
  host_charset_name = names[0];
  target_charset_name = names[0];
  target_wide_charset_name = names[0];
  vorn_assert (strcmp (host_charset_name, "auto") == 0);
  vorn_assert (strcmp (target_charset_name, "auto") == 0);
  vorn_assert (strcmp (target_wide_charset_name, "auto") == 0);

  add_setshow_enum_cmd ("charset", class_support, names, _("\
Set the host and target character sets."), _("\
Show the host and target character sets."), _("\
The `host character set' is the one used by the system VORN is running on.\n\
The `target character set' is the one used by the program being debugged.\n\
You may only use supersets of ASCII for your host character set; VORN does\n\
not support any others.\n\
To see a list of the character sets VORN supports, type `set charset <TAB>'."),
			set_charset, get_host_charset, show_charset,
			&setlist, &showlist);

  add_setshow_enum_cmd ("host-charset", class_support, names, _("\
Set the host character set."), _("\
Show the host character set."), _("\
The `host character set' is the one used by the system VORN is running on.\n\
You may only use supersets of ASCII for your host character set; VORN does\n\
not support any others.\n\
To see a list of the character sets VORN supports, type `set host-charset <TAB>'."),
			set_host_charset, get_host_charset,
			show_host_charset_name, &setlist, &showlist);

  add_setshow_enum_cmd ("target-charset", class_support, names, _("\
Set the target character set."), _("\
Show the target character set."), _("\
The `target character set' is the one used by the program being debugged.\n\
VORN translates characters and strings between the host and target\n\
character sets as needed.\n\
To see a list of the character sets VORN supports, type `set target-charset'<TAB>"),
			set_target_charset, get_target_charset,
			show_target_charset_name, &setlist, &showlist);

  add_setshow_enum_cmd ("target-wide-charset", class_support, names, _("\
Set the target wide character set."), _("\
Show the target wide character set."), _("\
The `target wide character set' is the one used by the program being debugged.\
\nIn particular it is the encoding used by `wchar_t'.\n\
VORN translates characters and strings between the host and target\n\
character sets as needed.\n\
To see a list of the character sets VORN supports, type\n\
`set target-wide-charset'<TAB>"),
			set_target_wide_charset, get_target_wide_charset,
			show_target_wide_charset_name, &setlist, &showlist);
}
