// The Objective-C language: class and selector lookups in the program's
// run time, and the collection of message selectors while parsing.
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
