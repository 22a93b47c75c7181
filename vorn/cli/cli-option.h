/* Dash options of commands: option tables, their parsing, completion,
   generated help and the settings that share the options' variables.  */

#ifndef VORN_CLI_CLI_OPTION_H
#define VORN_CLI_CLI_OPTION_H

#include <array>
#include <string>

#include "vorn/command.h"
#include "vornsupport/array-view.h"

class completion_tracker;

namespace vorn {
namespace option {

/* One option of a command.  Built through one of the kinds below, which
   give it a typed accessor for its variable inside a context record.  */
struct option_def
{
protected:
  /* The type-erased accessor; "void (void)" converts to and from any
     function type.  */
  typedef void (erased_get_var_address_ftype) ();

  constexpr option_def (const char *name_, var_types var_type_,
			erased_get_var_address_ftype *erased_get_var_address_,
			show_value_ftype *show_cmd_cb_,
			const char *set_doc_, const char *show_doc_,
			const char *help_doc_)
    : name (name_), type (var_type_),
      erased_get_var_address (erased_get_var_address_),
      var_address {},
      show_cmd_cb (show_cmd_cb_),
      set_doc (set_doc_), show_doc (show_doc_), help_doc (help_doc_)
  {
  }

public:
  /* Without the leading "-".  */
  const char *name;

  var_types type;

  /* The address of the variable inside a context record, type-erased.  */
  erased_get_var_address_ftype *erased_get_var_address;

  /* Typed access to the variable; one member per storage type.  */
  union
  {
    bool *(*boolean) (const option_def &, void *ctx);
    unsigned int *(*uinteger) (const option_def &, void *ctx);
    int *(*integer) (const option_def &, void *ctx);
    const char **(*enumeration) (const option_def &, void *ctx);
    std::string *(*string) (const option_def &, void *ctx);
  } var_address;

  /* The keywords of a var_enum option.  */
  const char *const *enums = nullptr;

  /* False only for flags.  */
  bool have_argument = true;

  /* The show function when the option is also a setting.  */
  show_value_ftype *show_cmd_cb;

  /* An option without set_doc is left out of generated help.  */
  const char *set_doc;
  const char *show_doc;
  const char *help_doc;

  const option_def &def () const
  { return *this; }
};

namespace detail {

/* The variable's address, with the context and variable types
   restored.  */
template<typename RetType, typename Context>
static inline RetType *
get_var_address (const option_def &option, void *ctx)
{
  using unerased_ftype = RetType *(Context *);
  unerased_ftype *fun = (unerased_ftype *) option.erased_get_var_address;
  return fun ((Context *) ctx);
}

/* The accessor of a context that is the variable itself.  */
template<typename T>
static T *
return_self (T *self)
{
  return self;
}

} /* namespace detail */

/* A var_boolean option that takes "on" or "off".  */
template<typename Context>
struct boolean_option_def : option_def
{
  boolean_option_def (const char *long_option_,
		      bool *(*get_var_address_cb_) (Context *),
		      show_value_ftype *show_cmd_cb_,
		      const char *set_doc_,
		      const char *show_doc_ = nullptr,
		      const char *help_doc_ = nullptr)
    : option_def (long_option_, var_boolean,
		  (erased_get_var_address_ftype *) get_var_address_cb_,
		  show_cmd_cb_, set_doc_, show_doc_, help_doc_)
  {
    var_address.boolean = detail::get_var_address<bool, Context>;
  }
};

/* A var_boolean option without an argument: its presence means true.  */
template<typename Context = bool>
struct flag_option_def : boolean_option_def<Context>
{
  flag_option_def (const char *long_option_,
		   bool *(*var_address_cb_) (Context *),
		   const char *set_doc_,
		   const char *help_doc_ = nullptr)
    : boolean_option_def<Context> (long_option_, var_address_cb_, nullptr,
				   set_doc_, nullptr, help_doc_)
  {
    this->have_argument = false;
  }

  /* The group's context is the bool variable itself.  */
  flag_option_def (const char *long_option_,
		   const char *set_doc_,
		   const char *help_doc_ = nullptr)
    : boolean_option_def<Context> (long_option_, detail::return_self,
				   nullptr, set_doc_, nullptr, help_doc_)
  {
    this->have_argument = false;
  }
};

/* A var_uinteger option.  */
template<typename Context>
struct uinteger_option_def : option_def
{
  uinteger_option_def (const char *long_option_,
		       unsigned int *(*get_var_address_cb_) (Context *),
		       show_value_ftype *show_cmd_cb_,
		       const char *set_doc_,
		       const char *show_doc_ = nullptr,
		       const char *help_doc_ = nullptr)
    : option_def (long_option_, var_uinteger,
		  (erased_get_var_address_ftype *) get_var_address_cb_,
		  show_cmd_cb_, set_doc_, show_doc_, help_doc_)
  {
    var_address.uinteger = detail::get_var_address<unsigned int, Context>;
  }
};

/* A var_zuinteger_unlimited option.  */
template<typename Context>
struct zuinteger_unlimited_option_def : option_def
{
  zuinteger_unlimited_option_def (const char *long_option_,
				  int *(*get_var_address_cb_) (Context *),
				  show_value_ftype *show_cmd_cb_,
				  const char *set_doc_,
				  const char *show_doc_ = nullptr,
				  const char *help_doc_ = nullptr)
    : option_def (long_option_, var_zuinteger_unlimited,
		  (erased_get_var_address_ftype *) get_var_address_cb_,
		  show_cmd_cb_, set_doc_, show_doc_, help_doc_)
  {
    var_address.integer = detail::get_var_address<int, Context>;
  }
};

/* A var_enum option.  */
template<typename Context>
struct enum_option_def : option_def
{
  enum_option_def (const char *long_option_,
		   const char *const *enumlist,
		   const char **(*get_var_address_cb_) (Context *),
		   show_value_ftype *show_cmd_cb_,
		   const char *set_doc_,
		   const char *show_doc_ = nullptr,
		   const char *help_doc_ = nullptr)
    : option_def (long_option_, var_enum,
		  (erased_get_var_address_ftype *) get_var_address_cb_,
		  show_cmd_cb_, set_doc_, show_doc_, help_doc_)
  {
    var_address.enumeration = detail::get_var_address<const char *, Context>;
    this->enums = enumlist;
  }
};

/* A var_string option.  */
template<typename Context>
struct string_option_def : option_def
{
  string_option_def (const char *long_option_,
		     std::string *(*get_var_address_cb_) (Context *),
		     show_value_ftype *show_cmd_cb_,
		     const char *set_doc_,
		     const char *show_doc_ = nullptr,
		     const char *help_doc_ = nullptr)
    : option_def (long_option_, var_string,
		  (erased_get_var_address_ftype *) get_var_address_cb_,
		  show_cmd_cb_, set_doc_, show_doc_, help_doc_)
  {
    var_address.string = detail::get_var_address<std::string, Context>;
  }
};

/* Options whose values go into the members of one context record.  */
struct option_def_group
{
  vorn::array_view<const option_def> options;

  /* May be null: the values are then only parsed.  */
  void *ctx;
};

enum process_options_mode
{
  /* Options only when a "--" word ends them; without it the whole text
     is operands.  */
  PROCESS_OPTIONS_REQUIRE_DELIMITER = 0,

  /* A dash word that names no option is an error.  */
  PROCESS_OPTIONS_UNKNOWN_IS_ERROR = 1,

  /* A dash word that names no option starts the operands.  */
  PROCESS_OPTIONS_UNKNOWN_IS_OPERAND = 2,
};

/* Parse the leading options of *ARGS into the groups' contexts and leave
   *ARGS at the operands; true when any option was found.  */
extern bool process_options
  (const char **args, process_options_mode mode,
   vorn::array_view<const option_def_group> options_group);

/* Complete options.  True tells the caller to complete nothing else;
   false lets it complete the operands at the updated *ARGS.  */
extern bool complete_options
  (completion_tracker &tracker, const char **args,
   process_options_mode mode,
   vorn::array_view<const option_def_group> options_group);

/* Complete the options at TEXT, then the command line after them (the
   commands that run a nested command, such as "thread apply all").  */
extern void complete_options_and_command
  (completion_tracker &tracker, const char *text,
   vorn::array_view<const option_def_group> options_group);

/* Offer every option as "-NAME".  */
extern void complete_on_all_options
  (completion_tracker &tracker,
   vorn::array_view<const option_def_group> options_group);

/* HELP_TMPL with the options' documentation in place of "%OPTIONS%".  */
extern std::string build_help
  (const char *help_tmpl,
   vorn::array_view<const option_def_group> options_group);

/* Register every option as a setting over its variable in DATA.  */
extern void add_setshow_cmds_for_options
  (command_class cmd_class, void *data,
   vorn::array_view<const option_def> options,
   cmd_list_element **set_list, cmd_list_element **show_list);

/* The position after a "--" word and its white space, or null.  */
extern const char *find_end_options_delimiter (const char *args);

/* The options -q, -c and -s of the commands that run a command for each
   of several threads, frames or tasks, over a qcs_flags; QUIET_DOC says
   what -q leaves out.  */
extern std::array<option_def, 3> make_qcs_option_defs (const char *quiet_doc);

} /* namespace option */
} /* namespace vorn */

#endif /* VORN_CLI_CLI_OPTION_H */
