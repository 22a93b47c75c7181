// The translation unit built around the user's text: integer typedefs, the
// register structure, the generated function, the code that finds every
// local variable, the macros in force and, for "compile print", the copy
// of the value into the debugger's buffer.

#include "vorn/defs.h"

#include <unordered_set>

#include "vorn/block.h"
#include "vorn/compile/compile-internal.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/macroscope.h"
#include "vorn/macrotab.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* ---- Names the compile units share.  */

const char *
c_get_mode_for_size (int size)
{
  // The result is the middle part of a GCC machine mode name, so 4 gives "SI" and, once wrapped,
  // `__SI__`. Any other width, such as 3 or 16, gives null, which callers have to handle:
  // generate_register_struct falls back to a byte array, while compute asserts.
  switch (size)
    {
    case 1:
      return "QI";
    case 2:
      return "HI";
    case 4:
      return "SI";
    case 8:
      return "DI";
    }
  return nullptr;
}

// Gives the member name of a register in the generated structure; "rax" becomes "__rax".
// compile_register_name_demangle strips exactly this prefix, so the two have to change together.
std::string
compile_register_name_mangled (struct vornarch *vornarch, int regnum)
{
  return string_printf ("__%s", vornarch_register_name (vornarch, regnum));
}

// Undoes compile_register_name_mangled by comparing the text after the two underscores with each
// register name in turn. A missing prefix or an unknown name ends in error (), so there is no "not
// found" number for callers to check.
int
compile_register_name_demangle (struct vornarch *vornarch, const char *regname)
{
  if (!startswith (regname, "__"))
    error (_("Invalid register name \"%s\"."), regname);

  for (int regnum = 0; regnum < vornarch_num_regs (vornarch); regnum++)
    if (strcmp (regname + 2, vornarch_register_name (vornarch, regnum)) == 0)
      return regnum;

  error (_("Cannot find vornarch register \"%s\"."), regname + 2);
}

// Names the pointer through which compiled code reaches a local variable: "count" gives
// "__count_ptr". The location code and the declaration made by convert_one_symbol both take the
// name from here, which is what ties them together. The caller owns the string. The cast on the
// last argument matters because concat takes a variable argument list that must end in a null of
// pointer width.
vorn::unique_xmalloc_ptr<char>
c_symbol_substitution_name (struct symbol *sym)
{
  return vorn::unique_xmalloc_ptr<char>
    (concat ("__", sym->natural_name (), "_ptr", (char *) nullptr));
}

// The name is derived from the address of PROP, so it is unique only while that object lives.
// Whoever refers to the same bound must pass the same object; a copy sits at another address and
// yields another name.
std::string
c_get_range_decl_name (const struct dynamic_prop *prop)
{
  return string_printf ("__vorn_prop_%s", host_address_to_string (prop));
}

/* ---- The register structure.  */

void
generate_register_struct (ui_file *stream, struct vornarch *vornarch,
			  const std::vector<bool> &registers_used)
{
  int seen = 0;

  vorn_puts ("struct " COMPILE_I_SIMPLE_REGISTER_STRUCT_TAG " {\n", stream);

  // An empty vector comes from code at file scope, where no flags were allocated, and must not be
  // indexed. Otherwise there is one flag for each register number.
  if (!registers_used.empty ())
    for (int i = 0; i < vornarch_num_regs (vornarch); ++i)
      {
	if (!registers_used[i])
	  continue;

	// Typedefs are stripped first, or the switch below would see TYPE_CODE_TYPEDEF and lay out a
	// plain integer register as bytes.
	struct type *regtype
	  = check_typedef (register_type (vornarch, i));
	std::string regname = compile_register_name_mangled (vornarch, i);

	seen = 1;

	vorn_puts ("  ", stream);
	switch (regtype->code ())
	  {
	  case TYPE_CODE_PTR:
	    vorn_printf (stream, "__vorn_uintptr %s", regname.c_str ());
	    break;

	  case TYPE_CODE_INT:
	    {
	      // The mode, not the word "int", fixes the width. An unsigned 8-byte register "rax"
	      // becomes `unsigned int __rax __attribute__ ((__mode__(__DI__)))`.
	      const char *mode = c_get_mode_for_size (regtype->length ());
	      if (mode != nullptr)
		{
		  if (regtype->is_unsigned ())
		    vorn_puts ("unsigned ", stream);
		  vorn_printf (stream,
			       "int %s"
			       " __attribute__ ((__mode__(__%s__)))",
			       regname.c_str (), mode);
		  break;
		}
	    }
	    /* A width without a mode is laid out as bytes.  */
	    [[fallthrough]];

	  default:
	    // A 16-byte vector register becomes an array of 16 bytes. A char array alone would only be
	    // aligned to 1, so the largest alignment is requested to let the bytes be accessed as a
	    // wider type.
	    vorn_printf (stream,
			 "  unsigned char %s[%s]"
			 " __attribute__((__aligned__("
			 "__BIGGEST_ALIGNMENT__)))",
			 regname.c_str (), pulongest (regtype->length ()));
	  }
	vorn_puts (";\n", stream);
      }

  // A structure without members is not standard C, and GNU C gives it size 0 where C++ gives it 1.
  // The dummy member keeps the structure non-empty when no register is needed.
  if (!seen)
    vorn_puts ("  char " COMPILE_I_SIMPLE_REGISTER_DUMMY ";\n", stream);

  vorn_puts ("};\n\n", stream);
}

/* ---- Macros.  */

void
write_macro_definitions (const struct block *block, CORE_ADDR pc,
			 ui_file *file)
{
  // The choice runs from the most specific scope to the least: the source line of PC when there is
  // a block, otherwise the default scope, and the user's own macros when neither gives one.
  std::unique_ptr<macro_scope> scope;

  if (block != nullptr)
    scope = sal_macro_scope (find_pc_line (pc, 0));
  else
    scope = default_macro_scope ();
  if (scope == nullptr)
    scope = user_macro_scope ();

  // Having no macro information is not an error; the program is then simply built without these
  // definitions.
  if (scope == nullptr || scope->file == nullptr
      || scope->file->table == nullptr)
    return;

  macro_for_each_in_scope
    (scope->file, scope->line,
     [&] (const char *name, const macro_definition *macro,
	  macro_source_file *source, int line)
     {
       /* Definitions from the compiler's command line stay there.  */
       if (line == 0)
	 return;

       // The guard leaves a name alone if the compiler or an included header has already defined
       // it, as a second, different definition would draw a diagnostic.
       vorn_printf (file, "#ifndef %s\n# define %s", name, name);
       if (macro->kind == macro_function_like)
	 {
	   // The parenthesis has to follow the name without a space. "MAX(a, b)" defines a macro with
	   // two parameters, while "MAX (a, b)" would define one without parameters whose text starts
	   // with "(a, b)".
	   vorn_puts ("(", file);
	   for (int i = 0; i < macro->argc; i++)
	     {
	       vorn_puts (macro->argv[i], file);
	       if (i + 1 < macro->argc)
		 vorn_puts (", ", file);
	     }
	   vorn_puts (")", file);
	 }
       vorn_printf (file, " %s\n#endif\n", macro->replacement);
     });
}

/* ---- The location code of local variables.  */

/* The code computing every dynamic bound of TYPE into its variable.  */

static void
generate_vla_size (compile_instance *compiler, string_file *stream,
		   struct vornarch *vornarch,
		   std::vector<bool> &registers_used, CORE_ADDR pc,
		   struct type *type, struct symbol *sym)
{
  type = check_typedef (type);

  // A reference to a variable-length array needs the bounds of the array it refers to, so one
  // level of reference is looked through. Pointers are not followed.
  if (TYPE_IS_REFERENCE (type))
    type = check_typedef (type->target_type ());

  switch (type->code ())
    {
    case TYPE_CODE_RANGE:
      {
	// This must stay a reference: the variable's name is made from the address of the property
	// inside the type, and a local copy would produce a name nobody else can derive.
	const dynamic_prop &high = type->bounds ()->high;
	if (high.kind () == PROP_LOCEXPR || high.kind () == PROP_LOCLIST)
	  {
	    // Only bounds given by a location expression or a location list need code. Bounds of other
	    // kinds, such as constants, are passed over.
	    std::string name = c_get_range_decl_name (&high);
	    dwarf2_compile_property_to_c (stream, name.c_str (), vornarch,
					  registers_used, &high, pc, sym);
	  }
      }
      break;

    // Both halves can be dynamic. For `int a[n][m]` the index type leads to the bound for n, and
    // the element type, itself an array, leads to the one for m.
    case TYPE_CODE_ARRAY:
      generate_vla_size (compiler, stream, vornarch, registers_used, pc,
			 type->index_type (), sym);
      generate_vla_size (compiler, stream, vornarch, registers_used, pc,
			 type->target_type (), sym);
      break;

    // Members are visited because a structure can hold a dynamic array. Static members are stored
    // outside the object, so their bounds are not needed for its layout.
    case TYPE_CODE_UNION:
    case TYPE_CODE_STRUCT:
      for (int i = 0; i < type->num_fields (); ++i)
	if (!field_is_static (&type->field (i)))
	  generate_vla_size (compiler, stream, vornarch, registers_used, pc,
			     type->field (i).type (), sym);
      break;

    default:
      break;
    }
}

/* The location code of SYM; an error is remembered for the symbol and
   its code left out.  */

static void
generate_c_for_for_one_variable (compile_instance *compiler,
				 string_file *stream,
				 struct vornarch *vornarch,
				 std::vector<bool> &registers_used,
				 CORE_ADDR pc, struct symbol *sym)
{
  try
    {
      if (is_dynamic_type (sym->type ()))
	{
	  // The code is collected in a local stream and copied only once complete, so an error thrown
	  // halfway leaves no broken fragment in STREAM. The bounds go out before the location code
	  // and remain even if that later fails.
	  string_file local_file;
	  generate_vla_size (compiler, &local_file, vornarch, registers_used,
			     pc, sym->type (), sym);
	  stream->write (local_file.c_str (), local_file.size ());
	}

      // Symbols with computed operations write their own location code, setting the flag in
      // REGISTERS_USED for registers they read. The pointer name is passed in so that it matches
      // the later declaration.
      if (sym->impl ().ops_computed != nullptr)
	{
	  vorn::unique_xmalloc_ptr<char> generated_name
	    = c_symbol_substitution_name (sym);
	  string_file local_file;
	  vorn_assert (sym->impl ().ops_computed->generate_c_location != nullptr);
	  sym->impl ().ops_computed->generate_c_location (sym, &local_file,
						     vornarch,
						     registers_used, pc,
						     generated_name.get ());
	  stream->write (local_file.c_str (), local_file.size ());
	}
      else
	{
	  // Without computed operations there is no generator for a local variable, so these classes
	  // raise an error, which the handler below stores for the symbol.
	  switch (sym->aclass ())
	    {
	    case LOC_REGISTER:
	    case LOC_ARG:
	    case LOC_REF_ARG:
	    case LOC_REGPARM_ADDR:
	    case LOC_LOCAL:
	      error (_("Local symbol unhandled when generating C code."));

	    case LOC_COMPUTED:
	      internal_error (_("%s: LOC_COMPUTED variable "
				"missing a method."),
			      __func__);

	    default:
	      /* Not a local variable.  */
	      break;
	    }
	}
    }
  catch (const vorn_exception_error &e)
    {
      // One variable that cannot be located must not spoil a program that never mentions it. The
      // message is kept, and convert_one_symbol asks for it through error_symbol_once when the
      // name is really used. Register flags already set stay set, which at worst adds an unused
      // member.
      compiler->insert_symbol_error (sym, e.what ());
    }
}

std::vector<bool>
generate_c_for_variable_locations (compile_instance *compiler,
				   string_file *stream,
				   struct vornarch *vornarch,
				   const struct block *block, CORE_ADDR pc)
{
  // The static block is null when BLOCK is null or the global block, so the test below covers file
  // scope in both forms. The empty vector it returns is what generate_register_struct checks for.
  const struct block *static_block = block_static_block (block);

  /* Code at file scope has no local variables.  */
  if (static_block == nullptr || block == static_block)
    return {};

  std::vector<bool> registers_used (vornarch_num_regs (vornarch));

  /* An inner symbol hides an outer one of the same name.  */
  std::unordered_set<std::string> symhash;

  while (true)
    {
      struct block_iterator iter;
      struct symbol *sym;

      ALL_BLOCK_SYMBOLS (block, iter, sym)
	{
	  // The walk goes from the inside out, so the first symbol of a name wins. The name is
	  // recorded before its code is generated; an inner variable that fails therefore still hides
	  // the outer one instead of silently giving way to it.
	  if (symhash.insert (sym->natural_name ()).second)
	    generate_c_for_for_one_variable (compiler, stream, vornarch,
					     registers_used, pc, sym);
	}

      /* The function's outermost block ends the walk.  */
      if (block->function () != nullptr)
	break;
      // A nested block has no function of its own, so its enclosing block is searched next.
      block = block->superblock ();
    }

  return registers_used;
}

/* ---- The programs.  */

/* The scope kinds' texts, shared by C and C++ where they agree.  */

static void
c_push_user_expression (ui_file *buf)
{
  vorn_puts ("#pragma TRELL user_expression\n", buf);
}

// C has nothing to close, but compile_program calls a pop policy for either language.
static void
pop_user_expression_nop (ui_file *buf)
{
}

static void
c_add_code_header (enum compile_i_scope_types type, ui_file *buf)
{
  switch (type)
    {
    // The brace opened here is closed by c_add_code_footer, so both switches have to treat a scope
    // alike. Raw text gets neither, since it brings its own definitions.
    case COMPILE_I_SIMPLE_SCOPE:
      vorn_puts ("void " COMPILE_I_FUNCTION_NAME
		 " (struct " COMPILE_I_SIMPLE_REGISTER_STRUCT_TAG " *"
		 COMPILE_I_SIMPLE_REGISTER_ARG_NAME
		 ") {\n",
		 buf);
      break;

    case COMPILE_I_PRINT_ADDRESS_SCOPE:
    case COMPILE_I_PRINT_VALUE_SCOPE:
      // The header declares the memcpy that c_add_input writes, and has to be included outside the
      // function.
      vorn_puts ("#include <string.h>\n"
		 "void " COMPILE_I_FUNCTION_NAME
		 " (struct " COMPILE_I_SIMPLE_REGISTER_STRUCT_TAG " *"
		 COMPILE_I_SIMPLE_REGISTER_ARG_NAME ", "
		 "void * " COMPILE_I_PRINT_OUT_ARG
		 ") {\n",
		 buf);
      break;

    case COMPILE_I_RAW_SCOPE:
      break;

    default:
      internal_error (_("%s: Unknown compiler scope reached."), __func__);
    }
}

static void
c_add_code_footer (enum compile_i_scope_types type, ui_file *buf)
{
  switch (type)
    {
    case COMPILE_I_SIMPLE_SCOPE:
    case COMPILE_I_PRINT_ADDRESS_SCOPE:
    case COMPILE_I_PRINT_VALUE_SCOPE:
      vorn_puts ("}\n", buf);
      break;

    case COMPILE_I_RAW_SCOPE:
      break;

    default:
      internal_error (_("%s: Unknown compiler scope reached."), __func__);
    }
}

static void
c_add_input (enum compile_i_scope_types type, const char *input,
	     ui_file *buf)
{
  switch (type)
    {
    case COMPILE_I_PRINT_ADDRESS_SCOPE:
    case COMPILE_I_PRINT_VALUE_SCOPE:
      // The unset pointer serves only to carry the type for sizeof. With `int arr[3]`,
      // `__auto_type` turns the value into a pointer to the first element, while typeof keeps the
      // array, so the value scope copies 12 bytes from where that pointer leads. For an `int`, the
      // address scope copies 4 bytes from the address of the saved value.
      vorn_printf (buf,
		   "__auto_type " COMPILE_I_EXPR_VAL " = %s;\n"
		   "typeof (%s) *" COMPILE_I_EXPR_PTR_TYPE ";\n"
		   "memcpy (" COMPILE_I_PRINT_OUT_ARG ", %s"
		   COMPILE_I_EXPR_VAL ",\n"
		   "sizeof (*" COMPILE_I_EXPR_PTR_TYPE "));\n",
		   input, input,
		   (type == COMPILE_I_PRINT_ADDRESS_SCOPE ? "&" : ""));
      break;

    default:
      vorn_puts (input, buf);
      break;
    }
  vorn_puts ("\n", buf);
}

static void
cplus_push_user_expression (ui_file *buf)
{
  vorn_puts ("#pragma TRELL push_user_expression\n", buf);
}

static void
cplus_pop_user_expression (ui_file *buf)
{
  vorn_puts ("#pragma TRELL pop_user_expression\n", buf);
}

static void
cplus_add_code_header (enum compile_i_scope_types type, ui_file *buf)
{
  switch (type)
    {
    case COMPILE_I_SIMPLE_SCOPE:
      vorn_puts ("void " COMPILE_I_FUNCTION_NAME
		 " (struct " COMPILE_I_SIMPLE_REGISTER_STRUCT_TAG " *"
		 COMPILE_I_SIMPLE_REGISTER_ARG_NAME
		 ") {\n",
		 buf);
      break;

    case COMPILE_I_PRINT_ADDRESS_SCOPE:
    case COMPILE_I_PRINT_VALUE_SCOPE:
      // Besides std::memcpy, the code from cplus_add_input needs std::add_pointer and
      // std::remove_cv, which libstdc++ makes available through its move header.
      vorn_puts ("#include <cstring>\n"
		 "#include <bits/move.h>\n"
		 "void " COMPILE_I_FUNCTION_NAME
		 " (struct " COMPILE_I_SIMPLE_REGISTER_STRUCT_TAG " *"
		 COMPILE_I_SIMPLE_REGISTER_ARG_NAME ", "
		 "void * " COMPILE_I_PRINT_OUT_ARG
		 ") {\n",
		 buf);
      break;

    case COMPILE_I_RAW_SCOPE:
      break;

    default:
      internal_error (_("%s: Unknown compiler scope reached."), __func__);
    }
}

static void
cplus_add_input (enum compile_i_scope_types type, const char *input,
		 ui_file *buf)
{
  switch (type)
    {
    case COMPILE_I_PRINT_VALUE_SCOPE:
    case COMPILE_I_PRINT_ADDRESS_SCOPE:
      // This follows c_add_input with C++ means. decltype may yield a reference, to which no
      // pointer can be formed; std::add_pointer drops the reference first. `__builtin_addressof`
      // gets the real address even if the class overloads operator&.
      vorn_printf
	(buf,
	 "auto " COMPILE_I_EXPR_VAL " = %s;\n"
	 "typedef std::add_pointer<std::remove_cv<decltype (%s)>::type>::type "
	 " __vorn_expr_ptr;\n"
	 "__vorn_expr_ptr " COMPILE_I_EXPR_PTR_TYPE ";\n"
	 "std::memcpy (" COMPILE_I_PRINT_OUT_ARG ", %s ("
	 COMPILE_I_EXPR_VAL "),\n"
	 "\tsizeof (*" COMPILE_I_EXPR_PTR_TYPE "));\n",
	 input, input,
	 (type == COMPILE_I_PRINT_ADDRESS_SCOPE
	  ? "__builtin_addressof" : ""));
      break;

    default:
      vorn_puts (input, buf);
      break;
    }
  vorn_puts ("\n", buf);
}

/* The program of one language, from the texts of its policies.  */

template <class CompileInstanceType, class PushUserExpressionPolicy,
	  class PopUserExpressionPolicy, class AddCodeHeaderPolicy,
	  class AddCodeFooterPolicy, class AddInputPolicy>
class compile_program
{
public:
  compile_program (CompileInstanceType *inst, struct vornarch *vornarch)
    : m_instance (inst), m_arch (vornarch)
  {}

  // The location code is generated first but written later: only generating it shows which
  // registers are used, and the structure listing them must be complete before the function that
  // takes it as an argument.
  std::string compute (const char *input, const struct block *expr_block,
		       CORE_ADDR expr_pc)
  {
    string_file var_stream;
    string_file buf;
    enum compile_i_scope_types scope = m_instance->scope ();

    if (scope != COMPILE_I_RAW_SCOPE)
      {
	std::vector<bool> registers_used
	  = generate_c_for_variable_locations (m_instance, &var_stream,
					       m_arch, expr_block, expr_pc);

	buf.puts ("typedef unsigned int"
		  " __attribute__ ((__mode__(__pointer__)))"
		  " __vorn_uintptr;\n");
	buf.puts ("typedef int"
		  " __attribute__ ((__mode__(__pointer__)))"
		  " __vorn_intptr;\n");

	// The shifts give 1, 2, 4 and 8, hence `__vorn_int_QI` to `__vorn_int_DI`. The assertion fires
	// if c_get_mode_for_size stops covering one of these widths.
	for (int i = 0; i < 4; ++i)
	  {
	    const char *mode = c_get_mode_for_size (1 << i);
	    vorn_assert (mode != nullptr);
	    buf.printf ("typedef int"
			" __attribute__ ((__mode__(__%s__)))"
			" __vorn_int_%s;\n",
			mode, mode);
	  }

	generate_register_struct (&buf, m_arch, registers_used);
      }

    AddCodeHeaderPolicy::add (scope, &buf);

    if (scope == COMPILE_I_SIMPLE_SCOPE
	|| scope == COMPILE_I_PRINT_ADDRESS_SCOPE
	|| scope == COMPILE_I_PRINT_VALUE_SCOPE)
      {
	// The location code reads the register argument, so it belongs inside the function, ahead of
	// the user's text that relies on its pointers.
	buf.write (var_stream.c_str (), var_stream.size ());
	PushUserExpressionPolicy::push (&buf);
      }

    // Macros follow the generated declarations and location code, so a program macro that happens
    // to share a name with something in them cannot rewrite them.
    write_macro_definitions (expr_block, expr_pc, &buf);

    /* The user's code sits in a block of its own.  */
    if (scope != COMPILE_I_RAW_SCOPE)
      buf.puts ("{\n");

    // Compiler messages now count from the user's first line rather than from the top of the
    // generated text.
    buf.puts ("#line 1 \"vorn command line\"\n");

    AddInputPolicy::add (scope, input, &buf);

    /* A one-line input is a statement without its ";".  */
    if (strchr (input, '\n') == nullptr)
      buf.puts (";\n");

    if (scope != COMPILE_I_RAW_SCOPE)
      buf.puts ("}\n");

    if (scope == COMPILE_I_SIMPLE_SCOPE
	|| scope == COMPILE_I_PRINT_ADDRESS_SCOPE
	|| scope == COMPILE_I_PRINT_VALUE_SCOPE)
      PopUserExpressionPolicy::pop (&buf);

    AddCodeFooterPolicy::add (scope, &buf);
    return buf.release ();
  }

private:
  // Neither pointer is owned; both must stay valid until compute returns.
  CompileInstanceType *m_instance;
  struct vornarch *m_arch;
};

// The policies wrap the text functions as static members because compile_program takes types, not
// functions, as its parameters.
struct c_push_policy
{
  static void push (ui_file *buf) { c_push_user_expression (buf); }
};

struct nop_pop_policy
{
  static void pop (ui_file *buf) { pop_user_expression_nop (buf); }
};

struct c_header_policy
{
  static void add (enum compile_i_scope_types type, ui_file *buf)
  { c_add_code_header (type, buf); }
};

struct c_footer_policy
{
  static void add (enum compile_i_scope_types type, ui_file *buf)
  { c_add_code_footer (type, buf); }
};

struct c_input_policy
{
  static void add (enum compile_i_scope_types type, const char *input,
		   ui_file *buf)
  { c_add_input (type, input, buf); }
};

struct cplus_push_policy
{
  static void push (ui_file *buf) { cplus_push_user_expression (buf); }
};

struct cplus_pop_policy
{
  static void pop (ui_file *buf) { cplus_pop_user_expression (buf); }
};

struct cplus_header_policy
{
  static void add (enum compile_i_scope_types type, ui_file *buf)
  { cplus_add_code_header (type, buf); }
};

struct cplus_input_policy
{
  static void add (enum compile_i_scope_types type, const char *input,
		   ui_file *buf)
  { cplus_add_input (type, input, buf); }
};

typedef compile_program<compile_instance, c_push_policy, nop_pop_policy,
			c_header_policy, c_footer_policy, c_input_policy>
  c_compile_program;

// C++ shares the C footer, as the closing brace is the same in both languages.
typedef compile_program<compile_instance, cplus_push_policy,
			cplus_pop_policy, cplus_header_policy,
			c_footer_policy, cplus_input_policy>
  cplus_compile_program;

std::string
c_compute_program (compile_instance *inst, const char *input,
		   struct vornarch *vornarch, const struct block *expr_block,
		   CORE_ADDR expr_pc)
{
  c_compile_program program (inst, vornarch);
  return program.compute (input, expr_block, expr_pc);
}

std::string
cplus_compute_program (compile_instance *inst, const char *input,
		       struct vornarch *vornarch,
		       const struct block *expr_block, CORE_ADDR expr_pc)
{
  cplus_compile_program program (inst, vornarch);
  return program.compute (input, expr_block, expr_pc);
}
