// The C++ ABI interface: the registry of ABIs, the selected one (a copy
// of its table), the dispatch functions with their fallbacks, and the
// "set cp-abi" and "show cp-abi" commands.

#include "vorn/defs.h"
#include "vorn/cp-abi.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"

/* The most ABIs that can be registered.  */
#define CP_ABI_MAX 8

static struct cp_abi_ops *cp_abis[CP_ABI_MAX];
static int num_cp_abis = 0;

/* "auto": a copy of the ABI chosen as the default.  */
static struct cp_abi_ops auto_cp_abi;

/* The selected ABI, copied whole; before the first selection it has an
   empty name and no operations.  */
static struct cp_abi_ops current_cp_abi;

/* Dispatch.  */

enum ctor_kinds
is_constructor_name (const char *name)
{
  if ((current_cp_abi.is_constructor_name) == nullptr)
    error (_("ABI doesn't define required function is_constructor_name"));
  return (*current_cp_abi.is_constructor_name) (name);
}

enum dtor_kinds
is_destructor_name (const char *name)
{
  if ((current_cp_abi.is_destructor_name) == nullptr)
    error (_("ABI doesn't define required function is_destructor_name"));
  return (*current_cp_abi.is_destructor_name) (name);
}

int
is_vtable_name (const char *name)
{
  if ((current_cp_abi.is_vtable_name) == nullptr)
    error (_("ABI doesn't define required function is_vtable_name"));
  return (*current_cp_abi.is_vtable_name) (name);
}

int
is_operator_name (const char *name)
{
  if ((current_cp_abi.is_operator_name) == nullptr)
    error (_("ABI doesn't define required function is_operator_name"));
  return (*current_cp_abi.is_operator_name) (name);
}

int
baseclass_offset (struct type *type, int index, const vorn_byte *valaddr,
		  LONGEST embedded_offset, CORE_ADDR address,
		  const struct value *val)
{
  int res = 0;

  vorn_assert (current_cp_abi.baseclass_offset != nullptr);

  try
    {
      res = (*current_cp_abi.baseclass_offset) (type, index, valaddr,
						embedded_offset,
						address, val);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error != NOT_AVAILABLE_ERROR)
	throw;

      throw_error (NOT_AVAILABLE_ERROR,
		   _("Cannot determine virtual baseclass offset "
		     "of incomplete object"));
    }

  return res;
}

struct value *
value_virtual_fn_field (struct value **arg1p,
			struct fn_field *f, int j,
			struct type *type, int offset)
{
  if ((current_cp_abi.virtual_fn_field) == nullptr)
    return nullptr;
  return (*current_cp_abi.virtual_fn_field) (arg1p, f, j,
					     type, offset);
}

struct type *
value_rtti_type (struct value *v, int *full,
		 LONGEST *top, int *using_enc)
{
  struct type *ret = nullptr;

  if ((current_cp_abi.rtti_type) == nullptr
      || !HAVE_CPLUS_STRUCT (check_typedef (value_type (v))))
    return nullptr;
  try
    {
      ret = (*current_cp_abi.rtti_type) (v, full, top, using_enc);
    }
  catch (const vorn_exception_error &e)
    {
      return nullptr;
    }

  return ret;
}

/* The error of an ABI without pointers to methods.  */

static void ATTRIBUTE_NORETURN
no_method_pointers ()
{
  error (_("VORN does not support pointers to methods on this target"));
}

void
cplus_print_method_ptr (const vorn_byte *contents,
			struct type *type,
			struct ui_file *stream)
{
  if (current_cp_abi.print_method_ptr == nullptr)
    no_method_pointers ();
  (*current_cp_abi.print_method_ptr) (contents, type, stream);
}

int
cplus_method_ptr_size (struct type *to_type)
{
  if (current_cp_abi.method_ptr_size == nullptr)
    no_method_pointers ();
  return (*current_cp_abi.method_ptr_size) (to_type);
}

void
cplus_make_method_ptr (struct type *type, vorn_byte *contents,
		       CORE_ADDR value, int is_virtual)
{
  if (current_cp_abi.make_method_ptr == nullptr)
    no_method_pointers ();
  (*current_cp_abi.make_method_ptr) (type, contents, value, is_virtual);
}

struct value *
cplus_method_ptr_to_value (struct value **this_p,
			   struct value *method_ptr)
{
  if (current_cp_abi.method_ptr_to_value == nullptr)
    no_method_pointers ();
  return (*current_cp_abi.method_ptr_to_value) (this_p, method_ptr);
}

void
cplus_print_vtable (struct value *value)
{
  if (current_cp_abi.print_vtable == nullptr)
    error (_("VORN cannot print the vtable on this target"));
  (*current_cp_abi.print_vtable) (value);
}

struct value *
cplus_typeid (struct value *value)
{
  if (current_cp_abi.get_typeid == nullptr)
    error (_("VORN cannot find the typeid on this target"));
  return (*current_cp_abi.get_typeid) (value);
}

struct type *
cplus_typeid_type (struct vornarch *vornarch)
{
  if (current_cp_abi.get_typeid_type == nullptr)
    error (_("VORN cannot find the type for 'typeid' on this target"));
  return (*current_cp_abi.get_typeid_type) (vornarch);
}

struct type *
cplus_type_from_type_info (struct value *value)
{
  if (current_cp_abi.get_type_from_type_info == nullptr)
    error (_("VORN cannot find the type from a std::type_info on this target"));
  return (*current_cp_abi.get_type_from_type_info) (value);
}

std::string
cplus_typename_from_type_info (struct value *value)
{
  if (current_cp_abi.get_typename_from_type_info == nullptr)
    error (_("VORN cannot find the type name "
	     "from a std::type_info on this target"));
  return (*current_cp_abi.get_typename_from_type_info) (value);
}

CORE_ADDR
cplus_skip_trampoline (frame_info_ptr frame,
		       CORE_ADDR stop_pc)
{
  if (current_cp_abi.skip_trampoline == nullptr)
    return 0;
  return (*current_cp_abi.skip_trampoline) (frame, stop_pc);
}

struct language_pass_by_ref_info
cp_pass_by_reference (struct type *type)
{
  if ((current_cp_abi.pass_by_reference) == nullptr)
    return {};
  return (*current_cp_abi.pass_by_reference) (type);
}

/* The registry.  */

/* Select the ABI SHORT_NAME: 1, or 0 when there is none of that name.  */

static int
switch_to_cp_abi (const char *short_name)
{
  struct cp_abi_ops *abi = nullptr;

  for (int i = 0; i < num_cp_abis; i++)
    if (strcmp (cp_abis[i]->shortname, short_name) == 0)
      {
	abi = cp_abis[i];
	break;
      }

  if (abi == nullptr)
    return 0;

  current_cp_abi = *abi;
  return 1;
}

int
register_cp_abi (struct cp_abi_ops *abi)
{
  if (num_cp_abis == CP_ABI_MAX)
    internal_error (_("Too many C++ ABIs, please increase "
		      "CP_ABI_MAX in cp-abi"));

  cp_abis[num_cp_abis++] = abi;

  return 1;
}

/* The first registered ABI named SHORT_NAME, or null.  */

static struct cp_abi_ops *
find_cp_abi (const char *short_name)
{
  for (int i = 0; i < num_cp_abis; i++)
    if (strcmp (cp_abis[i]->shortname, short_name) == 0)
      return cp_abis[i];

  return nullptr;
}

void
set_cp_abi_as_auto_default (const char *short_name)
{
  char *new_longname, *new_doc;
  struct cp_abi_ops *abi = find_cp_abi (short_name);

  if (abi == nullptr)
    internal_error (_("Cannot find C++ ABI \"%s\" to set it as auto "
		      "default."), short_name);

  /* The texts of "auto" are its own and go with the old default.  */
  xfree ((char *) auto_cp_abi.longname);
  xfree ((char *) auto_cp_abi.doc);

  auto_cp_abi = *abi;

  auto_cp_abi.shortname = "auto";
  new_longname = xstrprintf ("currently \"%s\"", abi->shortname);
  auto_cp_abi.longname = new_longname;

  new_doc = xstrprintf ("Automatically selected; currently \"%s\"",
			abi->shortname);
  auto_cp_abi.doc = new_doc;

  /* Re-select "auto" so the current copy has the new default's
     operations.  */
  if (strcmp (current_cp_abi.shortname, "auto") == 0)
    switch_to_cp_abi ("auto");
}

/* "set cp-abi" without an argument.  */

static void
list_cp_abis (int from_tty)
{
  struct ui_out *uiout = current_uiout;

  uiout->text ("The available C++ ABIs are:\n");
  ui_out_emit_tuple tuple_emitter (uiout, "cp-abi-list");
  for (int i = 0; i < num_cp_abis; i++)
    {
      uiout->text ("  ");
      uiout->field_string ("cp-abi", cp_abis[i]->shortname);

      /* Names are padded to 14 columns; longer ones get no padding.  */
      size_t len = strlen (cp_abis[i]->shortname);
      std::string pad (len < 14 ? 14 - len : 0, ' ');
      uiout->text (pad.c_str ());

      uiout->field_string ("doc", cp_abis[i]->doc);
      uiout->text ("\n");
    }
}

static void
set_cp_abi_cmd (const char *args, int from_tty)
{
  if (args == nullptr)
    {
      list_cp_abis (from_tty);
      return;
    }

  if (!switch_to_cp_abi (args))
    error (_("Could not find \"%s\" in ABI list"), args);
}

/* The short names of the ABIs, for completion; built on first use.  */

static void
cp_abi_completer (struct cmd_list_element *ignore,
		  completion_tracker &tracker,
		  const char *text, const char *word)
{
  static const char **cp_abi_names;

  if (cp_abi_names == nullptr)
    {
      int i;

      cp_abi_names = XNEWVEC (const char *, num_cp_abis + 1);
      for (i = 0; i < num_cp_abis; ++i)
	cp_abi_names[i] = cp_abis[i]->shortname;
      cp_abi_names[i] = nullptr;
    }

  complete_on_enum (tracker, cp_abi_names, text, word);
}

static void
show_cp_abi_cmd (const char *args, int from_tty)
{
  struct ui_out *uiout = current_uiout;

  uiout->text ("The currently selected C++ ABI is \"");

  uiout->field_string ("cp-abi", current_cp_abi.shortname);
  uiout->text ("\" (");
  uiout->field_string ("longname", current_cp_abi.longname);
  uiout->text (").\n");
}

void _initialize_cp_abi ();
void
_initialize_cp_abi ()
{
  struct cmd_list_element *c;

  auto_cp_abi.shortname = "auto";
  register_cp_abi (&auto_cp_abi);
  switch_to_cp_abi ("auto");

  c = add_cmd ("cp-abi", class_obscure, set_cp_abi_cmd, _("\
Set the ABI used for inspecting C++ objects.\n\
\"set cp-abi\" with no arguments will list the available ABIs."),
	       &setlist);
  set_cmd_completer (c, cp_abi_completer);

  add_cmd ("cp-abi", class_obscure, show_cp_abi_cmd,
	   _("Show the ABI used for inspecting C++ objects."),
	   &showlist);
}
