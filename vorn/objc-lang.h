// The Objective-C language: method names, class and selector look-ups in
// the program's run time, message dispatchers, and the collection of
// message selectors while parsing.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"

struct block;
struct parser_state;
struct stoken;
struct symbol;
struct value;
struct vornarch;

/* The method name "-[Class(Category) sel:]" of the linker name
   "_i_Class_Category_sel_", or null when MANGLED is none.  */
extern vorn::unique_xmalloc_ptr<char> objc_demangle (const char *mangled);

/* Parse the method name at METHOD in place, writing terminators into it:
   its kind ('-', '+' or 0), class, category (null when absent) and
   selector go through the out-parameters that are given.  Returns the
   position after the name, or null when METHOD starts with none.  */
extern char *parse_method (char *method, char *type, char **theclass,
			   char **category, char **selector);

/* 1 when PC lies in a message dispatcher of the run time whose target
   could be found, stored through NEW_PC (0 when it was not).  */
extern int find_objc_msgcall (CORE_ADDR pc, CORE_ADDR *new_pc);

/* The address of the program's class NAME; 0 when the program does not
   run or has no such class.  */
extern CORE_ADDR lookup_objc_class (struct vornarch *arch, const char *name);

/* The selector NAME in the program; 0 when it cannot be found.  */
extern CORE_ADDR lookup_child_selector (struct vornarch *arch,
					const char *name);

/* The struct symbol NAME, or (with NOERR) null when there is none.  */
extern struct symbol *lookup_struct_typedef (const char *name,
					     const struct block *block,
					     int noerr);

/* When METHOD starts with a method specification ("-[Class sel]",
   "+[Class sel]", or "[Class sel]" for both kinds), append the names of
   the methods it names to SYMBOL_NAMES and return the position after it;
   null otherwise.  */
extern const char *find_imps (const char *method,
			      std::vector<std::string> *symbol_names);

/* A string object of the program from the LEN bytes of PTR.  */
extern struct value *value_nsstring (struct vornarch *arch, const char *ptr,
				     int len);

/* Collecting a message's selector while parsing "[receiver sel: arg]".  */
extern void start_msglist ();
extern void add_msglist (struct stoken *str, int addcolon);
extern void end_msglist (struct parser_state *ps);
