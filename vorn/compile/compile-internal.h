// What the units of the compile commands share: the names generated into
// injected code, the file names of one compilation, the plug-in factory
// lookup and the pieces of source generation.
#pragma once

#include <string>
#include <vector>

#include "vorn/compile/compile.h"
#include "vornsupport/vorn-dlfcn.h"

struct block_symbol;
struct bound_minimal_symbol;
struct dynamic_prop;
struct dwarf2_per_cu_data;
struct dwarf2_per_objfile;
class string_file;
class ui_file;

#define COMPILE_I_SIMPLE_REGISTER_STRUCT_TAG "__vorn_regs"
#define COMPILE_I_SIMPLE_REGISTER_ARG_NAME "__regs"
#define COMPILE_I_SIMPLE_REGISTER_DUMMY "_dummy"
#define COMPILE_I_EXPR_VAL "__vorn_expr_val"
#define COMPILE_I_EXPR_PTR_TYPE "__vorn_expr_ptr_type"
#define COMPILE_I_PRINT_OUT_ARG "__vorn_out_param"
#define COMPILE_I_FUNCTION_NAME "_vorn_expr"

/* The source and object file of one compilation.  */
class compile_file_names
{
public:
  compile_file_names (std::string source_file, std::string object_file)
    : m_source_file (std::move (source_file)),
      m_object_file (std::move (object_file))
  {}

  const char *source_file () const { return m_source_file.c_str (); }
  const char *object_file () const { return m_object_file.c_str (); }

private:
  std::string m_source_file;
  std::string m_object_file;
};

/* A new instance of INSTTYPE around a context that the factory ENTRY of
   LIBRARY makes for the versions asked for.  The library is loaded once
   and never unloaded.  */
template <typename INSTTYPE, typename FUNCTYPE, typename CTXTYPE,
	  typename BASE_VERSION_TYPE, typename API_VERSION_TYPE>
std::unique_ptr<compile_instance>
get_compile_context (const char *library, const char *entry,
		     BASE_VERSION_TYPE base_version,
		     API_VERSION_TYPE api_version)
{
  static FUNCTYPE *func;
  static CTXTYPE *context;

  if (func == nullptr)
    {
      vorn_dlhandle_up handle = vorn_dlopen (library);
      func = (FUNCTYPE *) vorn_dlsym (handle, entry);
      if (func == nullptr)
	error (_("could not find symbol %s in library %s"), entry, library);
      /* The library stays for as long as the debugger runs.  */
      handle.release ();
    }

  context = (*func) (base_version, api_version);
  if (context == nullptr)
    error (_("The loaded version of TRELL does not support the required "
	     "version of the API."));

  return std::unique_ptr<compile_instance> (new INSTTYPE (context));
}

/* The options of the program's producer string that may reach the
   compiler: ARGV with every option not on the allow-list removed
   (and "-fpreprocessed"); the removed ones are added to *DROPPED.  */
extern std::vector<std::string> compile_filter_producer_args
  (const std::vector<std::string> &argv, std::vector<std::string> *dropped);

/* The options of PRODUCER (a "GNU " producer string) from its first
   word that starts with "-", before filtering.  */
extern std::vector<std::string> compile_producer_options
  (const char *producer);

/* The removal of the temporary tree: DIR must be one of ours.  */
extern void compile_remove_tempdir (const char *dir);

/* ---- What the C and C++ symbol conversions share.  */

/* The file name of SYM's symbol table, or null.  */
extern const char *compile_symbol_file_name (struct symbol *sym);

/* The address of the static or unresolved variable SYM, read through the
   selected frame when it needs one.  */
extern CORE_ADDR compile_symbol_static_address (struct symbol *sym);

/* The errors of the address classes no compiled code can use.  */
extern void compile_check_symbol_class (struct symbol *sym);

/* The warning that SYM is the current thread's instance only.  */
extern void compile_warn_thread_local (struct symbol *sym);

/* The address the resolver of the indirect function at ADDR returns.  */
extern CORE_ADDR compile_resolve_ifunc (CORE_ADDR addr);

/* Whether SYM lives in a function's block (not a static or the global
   one).  */
extern bool compile_symbol_is_local (const struct block_symbol &sym);

/* The no-debug type of MSYM, whether it is a function, and its address
   (an indirect function's resolved; typed as plain text when
   IFUNC_AS_TEXT).  */
extern struct type *compile_minsym_type (const bound_minimal_symbol &msym,
					 bool ifunc_as_text,
					 bool *is_function, CORE_ADDR *addr);

/* "QI", "HI", "SI" or "DI" for SIZE bytes, or null.  */
extern const char *c_get_mode_for_size (int size);

/* "__" + the register's name, and back.  */
extern std::string compile_register_name_mangled (struct vornarch *arch,
						  int regnum);
extern int compile_register_name_demangle (struct vornarch *arch,
					   const char *name);

/* "__" + SYM's natural name + "_ptr".  */
extern vorn::unique_xmalloc_ptr<char> c_symbol_substitution_name
  (struct symbol *sym);

/* "__vorn_prop_" + PROP's host address.  */
extern std::string c_get_range_decl_name (const struct dynamic_prop *prop);

/* The location code of every local variable visible at PC in BLOCK;
   the registers it reads.  */
extern std::vector<bool> generate_c_for_variable_locations
  (compile_instance *inst, string_file *stream, struct vornarch *arch,
   const struct block *block, CORE_ADDR pc);

extern void generate_register_struct (ui_file *stream, struct vornarch *arch,
				      const std::vector<bool> &registers_used);

extern void write_macro_definitions (const struct block *block, CORE_ADDR pc,
				     ui_file *file);

/* Declare RESULT_NAME and compute into it the DWARF expression
   [OP_PTR, OP_END) of SYM at PC.  */
extern void compile_dwarf_expr_to_c (string_file *stream,
				     const char *result_name,
				     struct symbol *sym, CORE_ADDR pc,
				     struct vornarch *arch,
				     std::vector<bool> &registers_used,
				     unsigned int addr_size,
				     const vorn_byte *op_ptr,
				     const vorn_byte *op_end,
				     dwarf2_per_cu_data *per_cu,
				     dwarf2_per_objfile *per_objfile);

/* The same for the dynamic bound PROP.  */
extern void compile_dwarf_bounds_to_c (string_file *stream,
				       const char *result_name,
				       const struct dynamic_prop *prop,
				       struct symbol *sym, CORE_ADDR pc,
				       struct vornarch *arch,
				       std::vector<bool> &registers_used,
				       unsigned int addr_size,
				       const vorn_byte *op_ptr,
				       const vorn_byte *op_end,
				       dwarf2_per_cu_data *per_cu,
				       dwarf2_per_objfile *per_objfile);
