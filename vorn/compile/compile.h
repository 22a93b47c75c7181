// The compile commands: one compiler plug-in context per command, the
// driver that turns the user's text into an object file, and the entry
// that loads and runs it in the program.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "vorn/defs.h"
#include "vorn/cli/cli-script.h"
#include "platform/abi/trell-plugin.h"

struct block;
struct symbol;
struct type;
struct value;
struct vornarch;

/* "set debug compile".  */
extern bool compile_debug;

/* A debug line of the compile commands on the debug log.  */
extern void compile_debug_printf (const char *fmt, ...)
  ATTRIBUTE_PRINTF (1, 2);

/* What a language needs to compile one piece of code: the plug-in context
   it owns, the scope and block of the command, and the caches of the
   conversions.  */
class compile_instance
{
public:
  compile_instance (struct trell_base_context *trell_fe, const char *options);
  virtual ~compile_instance ();

  compile_instance (const compile_instance &) = delete;
  compile_instance &operator= (const compile_instance &) = delete;

  const char *trell_target_options () const
  { return m_trell_target_options.c_str (); }

  /* The cached plug-in type of TYPE.  */
  bool get_cached_type (struct type *type, trell_type *ret) const;

  /* Cache HANDLE for TYPE; another handle for a cached type is an
     error.  */
  void insert_type (struct type *type, trell_type handle);

  /* Remember TEXT as the first error of SYM's location code.  */
  void insert_symbol_error (const struct symbol *sym, const char *text);

  /* Raise SYM's remembered error, once.  */
  void error_symbol_once (const struct symbol *sym);

  void set_print_callback (trell_print_function *print_function,
			   void *datum);
  unsigned int version () const;
  void set_verbose (int level);
  void set_driver_filename (const char *filename);
  void set_triplet_regexp (const char *regexp);
  vorn::unique_xmalloc_ptr<char> set_arguments (int argc, char **argv,
						const char *regexp);
  void set_source_file (const char *filename);
  bool compile (const char *filename, int verbose_level);

  void set_scope (enum compile_i_scope_types scope) { m_scope = scope; }
  enum compile_i_scope_types scope () const { return m_scope; }

  void set_block (const struct block *block) { m_block = block; }
  const struct block *block () const { return m_block; }

protected:
  struct trell_base_context *m_trell_fe;
  enum compile_i_scope_types m_scope = COMPILE_I_INVALID_SCOPE;
  const struct block *m_block = nullptr;
  std::string m_trell_target_options;
  std::unordered_map<struct type *, trell_type> m_type_map;
  /* A symbol whose entry has no message has had its error raised.  */
  std::unordered_map<const struct symbol *,
		     vorn::unique_xmalloc_ptr<char>> m_symbol_err_map;
};

/* The instances of the two languages, for their language objects.  */
extern std::unique_ptr<compile_instance> c_get_compile_context ();
extern std::unique_ptr<compile_instance> cplus_get_compile_context ();

/* The programs around the user's text, for their language objects.  */
extern std::string c_compute_program (compile_instance *inst,
				      const char *input,
				      struct vornarch *arch,
				      const struct block *expr_block,
				      CORE_ADDR expr_pc);
extern std::string cplus_compute_program (compile_instance *inst,
					  const char *input,
					  struct vornarch *arch,
					  const struct block *expr_block,
					  CORE_ADDR expr_pc);

/* Compile, load and run CMD (a compile block) or CMD_STRING in SCOPE;
   SCOPE_DATA is the print options of the print scopes.  */
extern void eval_compile_command (command_line *cmd, const char *cmd_string,
				  enum compile_i_scope_types scope,
				  void *scope_data);

/* Print VAL as "print" does, with the print options at DATA.  */
extern void compile_print_value (struct value *val, void *data);
