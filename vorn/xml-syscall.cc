// System-call tables: <syscalls_info> of <syscall number name [alias]
// [groups]> entries, loaded per architecture on first lookup and again
// after the data directory changed.

#include "vorn/xml-syscall.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "vorn/main.h"
#include "vorn/vornarch.h"
#include "vorn/xml-support.h"
#include "vornsupport/filenames.h"

// One entry of the table. Groups point at it without owning it, so it has to stay at one address
// for as long as the table lives.
struct syscall_desc
{
  syscall_desc (int number_, std::string name_, std::string alias_)
    : number (number_), name (std::move (name_)), alias (std::move (alias_))
  {
  }

  int number;
  std::string name;
  // Holds text even when the entry gives no alias, because a std::string cannot be built from a
  // null pointer.
  std::string alias;
};

struct syscall_group_desc
{
  explicit syscall_group_desc (const std::string &name_) : name (name_) {}

  std::string name;
  /* Entries of the table, which owns them.  */
  std::vector<syscall_desc *> syscalls;
};

// The parsed table of one architecture. Entries and groups are built together and freed together,
// which keeps the plain pointers inside the groups valid.
struct syscalls_info
{
  // Entries are separate heap objects, so growing the vector moves only the owning pointers and
  // not what the groups point at. They stay in document order, which decides the winner when a
  // number repeats.
  std::vector<std::unique_ptr<syscall_desc>> syscalls;
  std::vector<std::unique_ptr<syscall_group_desc>> groups;
  /* The data directory the table was read from.  */
  std::string my_vorn_datadir;
};

struct syscall_parsing_data
{
  struct syscalls_info *syscalls_info;
};

// Searches linearly for an exact, case-sensitive name. Null tells the parser to create the group
// and a lookup to report failure.
static syscall_group_desc *
syscall_group_get_group_by_name (const syscalls_info *info,
				 const char *group)
{
  for (const auto &g : info->groups)
    if (g->name == group)
      return g.get ();
  return nullptr;
}

// Adds one entry and files it under each name in the comma-separated GROUPS. strtok_r writes NULs
// into GROUPS, so the caller passes a private, writable buffer. It must not be null, which
// strtok_r would take as a request to continue an earlier scan.
static void
syscall_create_syscall_desc (struct syscalls_info *info, const char *name,
			     int number, const char *alias, char *groups)
{
  info->syscalls.emplace_back (new syscall_desc (number, name,
						 alias != nullptr ? alias
						 : ""));
  syscall_desc *sysdesc = info->syscalls.back ().get ();

  /* Empty names between commas name no group.  */
  char *saveptr;
  for (char *group = strtok_r (groups, ",", &saveptr); group != nullptr;
       group = strtok_r (nullptr, ",", &saveptr))
    {
      syscall_group_desc *groupdesc
	= syscall_group_get_group_by_name (info, group);
      // A group comes into being at its first mention: an entry with "a,b" creates both, and a
      // later one with "b" joins the existing group.
      if (groupdesc == nullptr)
	{
	  info->groups.emplace_back (new syscall_group_desc (group));
	  groupdesc = info->groups.back ().get ();
	}
      groupdesc->syscalls.push_back (sysdesc);
    }
}

static void
syscall_start_syscall (struct vorn_xml_parser *parser,
		       const struct vorn_xml_element *element,
		       void *user_data, std::vector<vorn_xml_value> &attributes)
{
  struct syscall_parsing_data *data = (struct syscall_parsing_data *) user_data;
  const char *name = nullptr;
  int number = 0;
  const char *alias = nullptr;
  char *groups = nullptr;

  for (const vorn_xml_value &attr : attributes)
    {
      // The names handled here are the rows of syscall_attr; a row added there needs a branch
      // here, or the first document using it ends in the internal error.
      if (strcmp (attr.name, "name") == 0)
	name = (const char *) attr.value.get ();
      else if (strcmp (attr.name, "number") == 0)
	number = *(ULONGEST *) attr.value.get ();
      else if (strcmp (attr.name, "alias") == 0)
	alias = (const char *) attr.value.get ();
      else if (strcmp (attr.name, "groups") == 0)
	groups = (char *) attr.value.get ();
      else
	internal_error (_("Unknown attribute name '%s'."), attr.name);
    }

  vorn_assert (name);
  // The copy gives strtok_r something to cut up and turns a missing attribute into non-null text.
  std::string group_text = groups != nullptr ? groups : "";
  syscall_create_syscall_desc (data->syscalls_info, name, number, alias,
			       group_text.data ());
}

static const struct vorn_xml_attribute syscall_attr[] = {
  { "number", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "name", VORN_XML_AF_NONE, nullptr, nullptr },
  { "alias", VORN_XML_AF_OPTIONAL, nullptr, nullptr },
  { "groups", VORN_XML_AF_OPTIONAL, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element syscalls_info_children[] = {
  { "syscall", syscall_attr, nullptr,
    VORN_XML_EF_OPTIONAL | VORN_XML_EF_REPEATABLE,
    syscall_start_syscall, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element syselements[] = {
  { "syscalls_info", nullptr, syscalls_info_children,
    VORN_XML_EF_NONE, nullptr, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

// Returns a table the caller owns, or null after a warning. The unique_ptr frees a half-filled
// table when the parse fails.
static struct syscalls_info *
syscall_parse_xml (const char *document)
{
  std::unique_ptr<syscalls_info> info (new syscalls_info);
  struct syscall_parsing_data data = { info.get () };

  if (vorn_xml_parse_quick (_("syscalls info"), nullptr, syselements,
			    document, &data) == 0)
    return info.release ();

  warning (_("Could not load XML syscalls info; ignoring"));
  return nullptr;
}

static struct syscalls_info *
xml_init_syscalls_info (const char *filename)
{
  vorn::optional<vorn::char_vector> full_file
    = xml_fetch_content_from_file (filename, vorn_datadir.c_str ());
  // Stays quiet about a file that cannot be opened, since init_syscalls_info warns about any table
  // that ends up empty.
  if (!full_file)
    return nullptr;

  // The fetched content ends in a NUL, so its data can be passed on as a C string.
  return syscall_parse_xml (full_file->data ());
}

/* Make sure ARCH's table is loaded from the current data directory.  */

static void
init_syscalls_info (struct vornarch *arch)
{
  struct syscalls_info *syscalls_info = vornarch_syscalls_info (arch);
  const char *xml_syscall_file = vornarch_xml_syscall_file (arch);

  /* A table of another data directory is stale.  */
  if (syscalls_info != nullptr && !syscalls_info->my_vorn_datadir.empty ()
      && filename_cmp (syscalls_info->my_vorn_datadir.c_str (),
		       vorn_datadir.c_str ()) != 0)
    {
      // Names handed out earlier by the lookups point into this table and die with it. The
      // architecture's pointer is cleared before the reload so that it never refers to freed
      // memory.
      delete syscalls_info;
      syscalls_info = nullptr;
      set_vornarch_syscalls_info (arch, nullptr);
    }

  if (syscalls_info != nullptr)
    return;

  if (xml_syscall_file != nullptr)
    syscalls_info = xml_init_syscalls_info (xml_syscall_file);

  /* An empty table stays with the architecture, so that the warnings
     come once.  */
  if (syscalls_info == nullptr)
    syscalls_info = new struct syscalls_info ();

  // Covers a missing file name, an unreadable file, a failed parse and a valid document without
  // entries alike.
  if (syscalls_info->syscalls.empty ())
    {
      if (xml_syscall_file != nullptr)
	warning (_("Could not load the syscall XML file `%s/%s'."),
		 vorn_datadir.c_str (), xml_syscall_file);
      else
	warning (_("There is no XML file to open."));

      warning (_("VORN will not be able to display "
		 "syscall names nor to verify if\n"
		 "any provided syscall numbers are valid."));
    }

  // Recorded for an empty table too, so moving to another data directory makes the next lookup try
  // again.
  syscalls_info->my_vorn_datadir.assign (vorn_datadir);
  set_vornarch_syscalls_info (arch, syscalls_info);
}

// Only stores the name. A table that is already loaded stays in use until the data directory
// changes, so the name should be set before the first lookup.
void
set_xml_syscall_file_name (struct vornarch *arch, const char *name)
{
  set_vornarch_xml_syscall_file (arch, name);
}

void
get_syscall_by_number (struct vornarch *arch, int syscall_number,
		       struct syscall *s)
{
  init_syscalls_info (arch);

  s->number = syscall_number;
  s->name = nullptr;
  // A negative number is handed back without a name and without a search.
  if (syscall_number < 0)
    return;

  for (const auto &sysdesc : vornarch_syscalls_info (arch)->syscalls)
    if (sysdesc->number == syscall_number)
      {
	s->name = sysdesc->name.c_str ();
	return;
      }
}

bool
get_syscalls_by_name (struct vornarch *arch, const char *syscall_name,
		      std::vector<int> *syscall_numbers)
{
  init_syscalls_info (arch);

  if (syscall_numbers == nullptr || syscall_name == nullptr)
    return false;

  bool found = false;
  // Goes on after a match, because a name and an alias may coincide: if entry 3 is named "x" and
  // entry 7 has the alias "x", both 3 and 7 are appended. Numbers already in the vector are kept.
  for (const auto &sysdesc : vornarch_syscalls_info (arch)->syscalls)
    if (sysdesc->name == syscall_name || sysdesc->alias == syscall_name)
      {
	syscall_numbers->push_back (sysdesc->number);
	found = true;
      }
  return found;
}

bool
get_syscalls_by_group (struct vornarch *arch, const char *group,
		       std::vector<int> *syscalls)
{
  init_syscalls_info (arch);

  if (group == nullptr || syscalls == nullptr)
    return false;

  syscall_group_desc *groupdesc
    = syscall_group_get_group_by_name (vornarch_syscalls_info (arch), group);
  if (groupdesc == nullptr)
    return false;

  // The group lists its entries in document order, and their numbers are appended in that order.
  for (const syscall_desc *sysdesc : groupdesc->syscalls)
    syscalls->push_back (sysdesc->number);
  return true;
}

/* NAMES as a malloc'ed array ended by a null pointer.  */

template<typename Items, typename Name>
static const char **
name_array (const Items &items, Name name)
{
  // One slot more than there are items, for the terminator: 3 names take 4 slots. Only the array
  // belongs to the caller; the strings stay in the table and last until it is replaced.
  const char **names
    = (const char **) xcalloc (items.size () + 1, sizeof (const char *));
  size_t i = 0;
  for (const auto &item : items)
    names[i++] = name (*item);
  names[i] = nullptr;
  return names;
}

const char **
get_syscall_names (struct vornarch *arch)
{
  init_syscalls_info (arch);
  return name_array (vornarch_syscalls_info (arch)->syscalls,
		     [] (const syscall_desc &d) { return d.name.c_str (); });
}

const char **
get_syscall_group_names (struct vornarch *arch)
{
  init_syscalls_info (arch);
  return name_array (vornarch_syscalls_info (arch)->groups,
		     [] (const syscall_group_desc &g)
		       {
			 return g.name.c_str ();
		       });
}
