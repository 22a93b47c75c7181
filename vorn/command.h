/* The interface of the command and settings tables: command classes, the
   kinds of settings, the `setting' record and the registration functions.  */

#ifndef VORN_COMMAND_H
#define VORN_COMMAND_H

#include <string>
#include <type_traits>
#include <utility>

#include "vorn/defs.h"

/* Connects command words to handler functions and gives settings one type-checked form for reading
   and writing. Registration calls hand back a cmd_list_element, which the alias, completer and
   context calls take as their target, so the element has to be registered first. A setting rests
   on either a variable or a getter and setter; erase_args checks that choice against the var_types
   value and drops the C++ type, and the get and set methods check the type again before casting
   back. Lookups turn text into an element, which cmd_func takes together with the arguments. */
struct cmd_list_element;
class completion_tracker;
class ui_file;

/* Help classes.  `all_classes' and `all_commands' are only arguments of the
   help functions; `no_set_class' marks show commands that a bare "show"
   skips.  */
enum command_class : int
{
  all_classes = -2,
  all_commands = -1,
  /* Shares the value -1 with all_commands, so code cannot tell the two apart and a switch cannot
     have a case for both. */
  no_class = -1,
  class_run = 0,
  class_vars = 1,
  class_stack = 2,
  class_files = 3,
  class_support = 4,
  class_info = 5,
  class_breakpoint = 6,
  class_trace = 7,
  class_alias = 8,
  class_bookmark = 9,
  class_obscure = 10,
  class_maintenance = 11,
  class_tui = 12,
  class_user = 13,
  no_set_class = 14,
};

enum cmd_types
{
  not_set_cmd = 0,
  set_cmd = 1,
  show_cmd = 2,
};

/* True is 0 here, so a plain condition on such a value reads backwards: AUTO_BOOLEAN_TRUE tests as
   false, and both other values test as true. Compare against the enumerators instead. */
enum auto_boolean
{
  AUTO_BOOLEAN_TRUE = 0,
  AUTO_BOOLEAN_FALSE = 1,
  AUTO_BOOLEAN_AUTO = 2,
};

/* Declared without a bound, so code that sees just this header cannot take the size of either
   array. */
extern const char *const boolean_enums[];
extern const char *const auto_boolean_enums[];

/* The type of a setting.  The storage type each one needs is checked by
   var_type_uses.  */
enum var_types
{
  var_boolean = 0,
  var_auto_boolean = 1,
  var_uinteger = 2,
  var_integer = 3,
  var_string = 4,
  var_string_noescape = 5,
  var_optional_filename = 6,
  var_filename = 7,
  var_zinteger = 8,
  var_zuinteger = 9,
  var_zuinteger_unlimited = 10,
  var_enum = 11,
};

/* Whether storage type T may hold a setting of TYPE.  */
template<typename T>
constexpr bool
var_type_uses (var_types type)
{
  /* The match is on the exact type, with no conversions: for var_uinteger, unsigned int gives true
     but int gives false. A type outside the chain also gives false instead of failing to compile,
     so a wrong T shows up as a failed assertion in the callers. */
  if constexpr (std::is_same_v<T, bool>)
    return type == var_boolean;
  else if constexpr (std::is_same_v<T, enum auto_boolean>)
    return type == var_auto_boolean;
  else if constexpr (std::is_same_v<T, unsigned int>)
    return type == var_uinteger || type == var_zuinteger;
  else if constexpr (std::is_same_v<T, int>)
    return (type == var_integer || type == var_zinteger
	    || type == var_zuinteger_unlimited);
  else if constexpr (std::is_same_v<T, std::string>)
    return (type == var_string || type == var_string_noescape
	    || type == var_optional_filename || type == var_filename);
  else if constexpr (std::is_same_v<T, const char *>)
    return type == var_enum;
  else
    return false;
}

/* Getter and setter types per storage type.  Strings are read by
   reference.  */
template<typename T>
struct setting_func_types_1
{
  using type = T;
  using set = void (*) (type);
  using get = type (*) ();
};

/* The getter hands back a reference, which setting::get then copies, so the string it names must
   outlive the getter call. A getter must not return a reference to its own local string. */
template<>
struct setting_func_types_1<std::string>
{
  using type = const std::string &;
  using set = void (*) (type);
  using get = type (*) ();
};

/* T cannot be deduced through these aliases, because they name a member of a template. A call to
   erase_args gets T from its variable argument, or has to spell it out when that argument is a
   bare nullptr. */
template<typename T>
using setting_setter_ftype = typename setting_func_types_1<T>::set;
template<typename T>
using setting_getter_ftype = typename setting_func_types_1<T>::get;

/* A typed value reached either through a variable or through a getter and
   setter pair, never both.  */
struct setting
{
private:
  /* One untyped slot for either function; the storage type is checked on
     every access.  */
  using erased_func = void (*) ();

public:
  /* Carries no trace of the storage type, so it is meaningful only beside the var_types value that
     was given to erase_args. */
  struct erased_args
  {
    void *var;
    erased_func setter;
    erased_func getter;
  };

  template<typename T>
  static erased_args erase_args (var_types var_type, T *var,
				 setting_setter_ftype<T> set_setting_func,
				 setting_getter_ftype<T> get_setting_func)
  {
    /* Last point where T is known from the caller's own pointers; after the casts below, only the
       var_types value tells what they refer to. */
    vorn_assert (var_type_uses<T> (var_type));
    /* Getter and setter come as a pair because setting::set needs both: it reads the value before
       and after it stores. */
    vorn_assert ((set_setting_func == nullptr)
		 == (get_setting_func == nullptr));
    /* Exactly one source must be present. A variable alone gives true != false and passes, and
       functions alone give false != true and pass; neither gives true != true, both give false !=
       false, and each of those fails. */
    vorn_assert ((set_setting_func == nullptr) != (var == nullptr));

    /* The order follows the fields of erased_args. Setter and getter have the same erased type, so
       swapping them would still compile. The erased pointers may be called only after a cast back
       to their original function type. */
    return {var,
	    reinterpret_cast<erased_func> (set_setting_func),
	    reinterpret_cast<erased_func> (get_setting_func)};
  }

  /* Does not check VAR_TYPE against ARGS, so it must be the value that erase_args was given. Only
     pointers are kept, so a variable behind them must outlive the setting. */
  setting (var_types var_type, const erased_args &args)
    : m_var_type (var_type),
      m_var (args.var),
      m_getter (args.getter),
      m_setter (args.setter)
  {
  }

  /* A setting over an int or unsigned int variable, without functions.  */
  template<typename T>
  setting (var_types var_type, T *var)
    : m_var_type (var_type),
      m_var (var)
  {
    /* Other storage types, such as bool or std::string, have to come through erase_args. The
       function slots keep their null defaults here, so get and set go straight to the variable. */
    static_assert (std::is_same_v<T, int> || std::is_same_v<T, unsigned int>);
    vorn_assert (var_type_uses<T> (var_type));
  }

  var_types type () const
  { return m_var_type; }

  /* T appears only in the return type, so callers must name it, as in get<bool> (). The result is
     a copy: for a string the text is copied, for var_enum just the pointer. */
  template<typename T>
  T get () const
  {
    /* The slots are untyped, so this check is what justifies the casts below; a mismatched T would
       read the variable as the wrong type or call a function through the wrong signature. */
    vorn_assert (var_type_uses<T> (m_var_type));
    if (m_var == nullptr)
      {
	vorn_assert (m_getter != nullptr);
	auto getter = reinterpret_cast<setting_getter_ftype<T>> (m_getter);
	return getter ();
      }
    return *static_cast<const T *> (m_var);
  }

  /* Store V and return whether the value read back differs from the one
     before.  For var_enum the pointers are compared.  */
  template<typename T>
  bool set (const T &v)
  {
    /* T is deduced from the argument unless named. Passing 1 to a var_uinteger setting deduces int
       and fails here, while 1u or set<unsigned int> (1) matches. */
    vorn_assert (var_type_uses<T> (m_var_type));
    /* Must be a copy taken before the store; a reference into the variable would show the new
       value and the comparison at the end would find no change. */
    const T old_value = this->get<T> ();

    if (m_var == nullptr)
      {
	vorn_assert (m_setter != nullptr);
	auto setter = reinterpret_cast<setting_setter_ftype<T>> (m_setter);
	setter (v);
      }
    else
      *static_cast<T *> (m_var) = v;

    /* Reads back instead of comparing with V, because a setter need not store what it was given.
       If the value is 5 and the setter turns 9 into 5, the result is false. */
    return old_value != this->get<T> ();
  }

  /* Only boolean settings can have an effective value. Passing null removes the getter, after
     which has_effective_value is false again. */
  void set_effective_value_getter (setting_getter_ftype<bool> getter)
  {
    vorn_assert (m_var_type == var_boolean);
    m_effective_getter = reinterpret_cast<erased_func> (getter);
  }

  /* The value in effect, when the setting says it may differ from the
     value set.  */
  bool has_effective_value () const
  { return m_effective_getter != nullptr; }

  /* Call has_effective_value first, since a missing getter fails the assertion. The stored value
     is not consulted, and get<bool> still returns that one. */
  bool effective_value () const
  {
    vorn_assert (m_var_type == var_boolean && m_effective_getter != nullptr);
    return reinterpret_cast<setting_getter_ftype<bool>> (m_effective_getter) ();
  }

private:
  /* Tag for the untyped slots below; each cast in get and set depends on it being right. */
  var_types m_var_type;
  /* Null means that the value is reached through m_getter and m_setter. */
  void *m_var = nullptr;
  erased_func m_getter = nullptr;
  erased_func m_setter = nullptr;
  /* Independent of where the value lives: it can accompany a variable or a getter and setter pair. */
  erased_func m_effective_getter = nullptr;
};

/* Handler types.  */
typedef void cmd_func_ftype (const char *args, int from_tty,
			     cmd_list_element *c);
/* Has no element parameter, so a function shared by several commands cannot tell from its
   arguments which one was run. Like its neighbours this is a function type, not a pointer, hence
   the explicit * in the registration parameters. */
typedef void cmd_simple_func_ftype (const char *args, int from_tty);
typedef void show_value_ftype (ui_file *file, int from_tty,
			       cmd_list_element *cmd, const char *value);
typedef void completer_ftype (cmd_list_element *, completion_tracker &tracker,
			      const char *text, const char *word);
typedef void completer_handle_brkchars_ftype (cmd_list_element *,
					      completion_tracker &tracker,
					      const char *text,
					      const char *word);
typedef void cmd_destroyer_ftype (cmd_list_element *self, void *context);

/* The set and show commands of one setting.  */
struct set_show_commands
{
  cmd_list_element *set, *show;
};

/* Returned by lookups for an ambiguous word; never dereferenced.  */
#define CMD_LIST_AMBIGUOUS ((cmd_list_element *) -1)

/* Registration.  */

extern cmd_list_element *add_cmd (const char *name, enum command_class theclass,
				  cmd_simple_func_ftype *fun, const char *doc,
				  cmd_list_element **list);
extern cmd_list_element *add_cmd (const char *name, enum command_class theclass,
				  const char *doc, cmd_list_element **list);
extern cmd_list_element *add_cmd_suppress_notification
  (const char *name, enum command_class theclass, cmd_simple_func_ftype *fun,
   const char *doc, cmd_list_element **list, bool *suppress_notification);
/* TARGET is an element, not a name, so the command must be registered before its alias. */
extern cmd_list_element *add_alias_cmd (const char *name,
					cmd_list_element *target,
					enum command_class theclass,
					int abbrev_flag,
					cmd_list_element **list);
/* SUBCOMMANDS is the list below the new prefix and LIST is the one that the prefix itself joins.
   Both have the same type, so the compiler does not catch a swap. */
extern cmd_list_element *add_prefix_cmd (const char *name,
					 enum command_class theclass,
					 cmd_simple_func_ftype *fun,
					 const char *doc,
					 cmd_list_element **subcommands,
					 int allow_unknown,
					 cmd_list_element **list);
extern cmd_list_element *add_basic_prefix_cmd (const char *name,
					       enum command_class theclass,
					       const char *doc,
					       cmd_list_element **subcommands,
					       int allow_unknown,
					       cmd_list_element **list);
extern cmd_list_element *add_show_prefix_cmd (const char *name,
					      enum command_class theclass,
					      const char *doc,
					      cmd_list_element **subcommands,
					      int allow_unknown,
					      cmd_list_element **list);
/* The last four parameters share one type: the set and show subcommand lists come first, then the
   set and show lists that the prefixes join. Mixing them up still compiles. */
extern set_show_commands add_setshow_prefix_cmd
  (const char *name, command_class theclass, const char *set_doc,
   const char *show_doc, cmd_list_element **set_subcommands_list,
   cmd_list_element **show_subcommands_list, cmd_list_element **set_list,
   cmd_list_element **show_list);
extern cmd_list_element *add_prefix_cmd_suppress_notification
  (const char *name, enum command_class theclass, cmd_simple_func_ftype *fun,
   const char *doc, cmd_list_element **subcommands, int allow_unknown,
   cmd_list_element **list, bool *suppress_notification);
extern cmd_list_element *add_abbrev_prefix_cmd (const char *name,
						enum command_class theclass,
						cmd_simple_func_ftype *fun,
						const char *doc,
						cmd_list_element **subcommands,
						int allow_unknown,
						cmd_list_element **list);

/* Unlike add_cmd, this group takes no list, so the caller has no say in where the command goes. */
extern cmd_list_element *add_com (const char *name, enum command_class theclass,
				  cmd_simple_func_ftype *fun, const char *doc);
extern cmd_list_element *add_com_alias (const char *name,
					cmd_list_element *target,
					command_class theclass,
					int abbrev_flag);
extern cmd_list_element *add_com_suppress_notification
  (const char *name, enum command_class theclass, cmd_simple_func_ftype *fun,
   const char *comment, bool *suppress_notification);
extern cmd_list_element *add_info (const char *name,
				   cmd_simple_func_ftype *fun,
				   const char *doc);
extern cmd_list_element *add_info_alias (const char *name,
					 cmd_list_element *target,
					 int abbrev_flag);

extern cmd_list_element *deprecate_cmd (cmd_list_element *cmd,
					const char *replacement);
extern void set_cmd_completer (cmd_list_element *cmd,
			       completer_ftype *completer);
extern void set_cmd_completer_handle_brkchars
  (cmd_list_element *cmd, completer_handle_brkchars_ftype *func);
/* The context is untyped, so whoever reads it with get_cmd_context has to cast it to the type that
   was stored. */
extern void set_cmd_context (cmd_list_element *cmd, void *context);
extern void *get_cmd_context (cmd_list_element *cmd);

/* Lookup and use.  */

extern cmd_list_element *lookup_cmd (const char **line,
				     cmd_list_element *list,
				     const char *cmdtype,
				     std::string *default_args,
				     int allow_unknown,
				     int ignore_help_classes);
/* A null test on a lookup result does not catch CMD_LIST_AMBIGUOUS, which is a non-null pointer
   made from -1. Compare with it before touching any member. TEXT is a pointer to the caller's
   pointer, so the caller's position in the line can be moved. */
extern cmd_list_element *lookup_cmd_1 (const char **text,
				       cmd_list_element *clist,
				       cmd_list_element **result_list,
				       std::string *default_args,
				       int ignore_help_classes,
				       bool lookup_for_completion_p = false);
extern cmd_list_element *lookup_cmd_exact (const char *name,
					   cmd_list_element *list,
					   bool ignore_help_classes = true);
extern bool lookup_cmd_composition (const char *text,
				    cmd_list_element **alias,
				    cmd_list_element **prefix_cmd,
				    cmd_list_element **cmd);
extern void deprecated_cmd_warning (const char *text, cmd_list_element *list);

extern void cmd_func (cmd_list_element *cmd, const char *args, int from_tty);
extern bool cli_user_command_p (cmd_list_element *cmd);
extern int cmd_simple_func_eq (cmd_list_element *cmd,
			       cmd_simple_func_ftype *simple_func);

extern int find_command_name_length (const char *text);
extern bool valid_cmd_char_p (int c);
extern bool valid_user_defined_cmd_name_p (const char *name);

extern void complete_on_cmdlist (cmd_list_element *list,
				 completion_tracker &tracker,
				 const char *text, const char *word,
				 int ignore_help_classes);
extern void complete_on_enum (completion_tracker &tracker,
			      const char *const *enumlist,
			      const char *text, const char *word);
extern completer_ftype integer_unlimited_completer;

/* Declares a function, not a variable, through the function type, so it follows any change to
   cmd_func_ftype. */
extern cmd_func_ftype empty_func;
extern void not_just_help_class_command (const char *args, int from_tty);

/* Settings (the variable and the function forms of each kind).  */

extern set_show_commands add_setshow_enum_cmd
  (const char *name, command_class theclass, const char *const *enumlist,
   const char **var, const char *set_doc, const char *show_doc,
   const char *help_doc, cmd_func_ftype *set_func,
   show_value_ftype *show_func, cmd_list_element **set_list,
   cmd_list_element **show_list);
/* Both forms take eleven arguments, so the types decide: the fourth is a const char ** for the
   variable form and a const char * here. The set function also differs, receiving the new value
   instead of the argument text and the element. */
extern set_show_commands add_setshow_enum_cmd
  (const char *name, command_class theclass, const char *const *enumlist,
   const char *set_doc, const char *show_doc, const char *help_doc,
   setting_setter_ftype<const char *> set_func,
   setting_getter_ftype<const char *> get_func, show_value_ftype *show_func,
   cmd_list_element **set_list, cmd_list_element **show_list);

/* Each use declares two overloads of ten parameters, told apart by type: the third is a T * or the
   set_doc text. The expansion ends in its own semicolon, so the uses below have none. Enum
   settings are declared by hand above because they also need a list of values. */
#define VORN_SETSHOW_DECL(NAME, T)					\
  extern set_show_commands NAME						\
    (const char *name, command_class theclass, T *var,			\
     const char *set_doc, const char *show_doc, const char *help_doc,	\
     cmd_func_ftype *set_func, show_value_ftype *show_func,		\
     cmd_list_element **set_list, cmd_list_element **show_list);	\
  extern set_show_commands NAME						\
    (const char *name, command_class theclass, const char *set_doc,	\
     const char *show_doc, const char *help_doc,			\
     setting_setter_ftype<T> set_func, setting_getter_ftype<T> get_func, \
     show_value_ftype *show_func, cmd_list_element **set_list,		\
     cmd_list_element **show_list);

/* The T given for each kind has to agree with var_type_uses. The zuinteger_unlimited form takes
   int, for example, because var_zuinteger_unlimited is accepted only for int, while zuinteger
   needs unsigned int. */
VORN_SETSHOW_DECL (add_setshow_auto_boolean_cmd, enum auto_boolean)
VORN_SETSHOW_DECL (add_setshow_boolean_cmd, bool)
VORN_SETSHOW_DECL (add_setshow_filename_cmd, std::string)
VORN_SETSHOW_DECL (add_setshow_string_cmd, std::string)
VORN_SETSHOW_DECL (add_setshow_string_noescape_cmd, std::string)
VORN_SETSHOW_DECL (add_setshow_optional_filename_cmd, std::string)
VORN_SETSHOW_DECL (add_setshow_integer_cmd, int)
VORN_SETSHOW_DECL (add_setshow_uinteger_cmd, unsigned int)
VORN_SETSHOW_DECL (add_setshow_zinteger_cmd, int)
VORN_SETSHOW_DECL (add_setshow_zuinteger_cmd, unsigned int)
VORN_SETSHOW_DECL (add_setshow_zuinteger_unlimited_cmd, int)

#undef VORN_SETSHOW_DECL

/* Running set and show commands.  */

extern void do_set_command (const char *arg, int from_tty,
			    cmd_list_element *c);
/* This and do_set_command have the cmd_func_ftype signature, so either can serve as a handler that
   receives its element. */
extern void do_show_command (const char *arg, int from_tty,
			     cmd_list_element *c);
extern void cmd_show_list (cmd_list_element *list, int from_tty);

/* The generic show line, for settings without their own show function.  */
extern void deprecated_show_value_hack (ui_file *ignore_file, int from_tty,
					cmd_list_element *c,
					const char *value);

/* Raise "Argument required (WHY)."  */
[[noreturn]] extern void error_no_arg (const char *why);

/* Flags that commands pass as their suppress_notification.  */
struct cli_suppress_notification
{
  /* Both flags start out false, so nothing is suppressed until some code sets one. */
  bool user_selected_context = false;
  bool normal_stop = false;
};

/* The variable has the same name as its type and hides it from here on; naming the type again
   takes the struct keyword. */
extern cli_suppress_notification cli_suppress_notification;

#endif /* VORN_COMMAND_H */
