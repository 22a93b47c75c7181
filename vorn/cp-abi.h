// The C++ ABI interface: one table of operations per ABI (constructors,
// virtual tables, run-time types, virtual bases, pointers to methods,
// typeid), the registry of ABIs, the selected one and "set cp-abi".
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"
#include "vorn/language.h"

// Separates C++ ABI knowledge from its users by means of a table of function pointers. A caller
// uses one of the free functions below, which passes the request to the matching entry of the
// selected table, so callers need not know which ABI is in force. Some pairs differ in name:
// value_virtual_fn_field goes with virtual_fn_field, and cplus_typeid with get_typeid. A table has
// to be registered and selected before these calls can reach it.
struct fn_field;
struct type;
struct value;
struct vornarch;
class ui_file;

/* The kinds of constructor a linkage name can denote.  */
enum ctor_kinds {
  // Counting starts at 1, so the kinds are 1, 2 and 3, and a name's kind can be tested as a truth
  // value.
  complete_object_ctor = 1,
  base_object_ctor,
  complete_object_allocating_ctor
};

/* The kinds of destructor a linkage name can denote.  */
enum dtor_kinds {
  // The order differs from ctor_kinds: the base-object kind is 3 here but 2 there, so values of
  // the two enums cannot be exchanged.
  deleting_dtor = 1,
  complete_object_dtor,
  base_object_dtor
};

/* The operations of one C++ ABI; a missing one is null.  */
struct cp_abi_ops
{
  // Defaults to an empty string, so it can be compared without a null check, unlike the two fields
  // below.
  const char *shortname = "";
  const char *longname = nullptr;
  const char *doc = nullptr;

  enum ctor_kinds (*is_constructor_name) (const char *name) = nullptr;
  enum dtor_kinds (*is_destructor_name) (const char *name) = nullptr;
  int (*is_vtable_name) (const char *name) = nullptr;
  int (*is_operator_name) (const char *name) = nullptr;
  // Takes the address of the caller's value pointer, so an implementation can replace that value
  // as well as return one.
  struct value *(*virtual_fn_field) (struct value **arg1p,
				     struct fn_field *f, int j,
				     struct type *type, int offset) = nullptr;
  // The type is the return value; the three pointers let further results come back with it.
  struct type *(*rtti_type) (struct value *v, int *full, LONGEST *top,
			     int *using_enc) = nullptr;
  int (*baseclass_offset) (struct type *type, int index,
			   const vorn_byte *valaddr, LONGEST embedded_offset,
			   CORE_ADDR address, const struct value *val) = nullptr;
  void (*print_method_ptr) (const vorn_byte *contents, struct type *type,
			    struct ui_file *stream) = nullptr;
  int (*method_ptr_size) (struct type *) = nullptr;
  // The byte buffer comes without a length, so the caller must make it large enough beforehand.
  void (*make_method_ptr) (struct type *, vorn_byte *, CORE_ADDR, int) = nullptr;
  struct value *(*method_ptr_to_value) (struct value **, struct value *) = nullptr;
  void (*print_vtable) (struct value *) = nullptr;
  struct value *(*get_typeid) (struct value *value) = nullptr;
  struct type *(*get_typeid_type) (struct vornarch *vornarch) = nullptr;
  struct type *(*get_type_from_type_info) (struct value *value) = nullptr;
  // A std::string cannot be null, so failure cannot be reported as a null result here.
  std::string (*get_typename_from_type_info) (struct value *value) = nullptr;
  CORE_ADDR (*skip_trampoline) (frame_info_ptr, CORE_ADDR) = nullptr;
  struct language_pass_by_ref_info (*pass_by_reference) (struct type *type) = nullptr;
};

extern int register_cp_abi (struct cp_abi_ops *abi);
extern void set_cp_abi_as_auto_default (const char *short_name);

/* Dispatch to the selected ABI.  */

extern enum ctor_kinds is_constructor_name (const char *name);
extern enum dtor_kinds is_destructor_name (const char *name);
extern int is_vtable_name (const char *name);
extern int is_operator_name (const char *name);
extern struct value *value_virtual_fn_field (struct value **arg1p,
					     struct fn_field *f, int j,
					     struct type *type, int offset);
extern struct type *value_rtti_type (struct value *value, int *full,
				     LONGEST *top, int *using_enc);
extern int baseclass_offset (struct type *type, int index,
			     const vorn_byte *valaddr,
			     LONGEST embedded_offset, CORE_ADDR address,
			     const struct value *val);
extern void cplus_print_method_ptr (const vorn_byte *contents,
				    struct type *type,
				    struct ui_file *stream);
extern int cplus_method_ptr_size (struct type *to_type);
extern void cplus_make_method_ptr (struct type *type, vorn_byte *contents,
				   CORE_ADDR value, int is_virtual);
extern struct value *cplus_method_ptr_to_value (struct value **this_p,
						struct value *method_ptr);
// The "info vtbl" command evaluates its expression and hands the value straight to this function.
extern void cplus_print_vtable (struct value *value);
extern struct value *cplus_typeid (struct value *value);
extern struct type *cplus_typeid_type (struct vornarch *vornarch);
extern struct type *cplus_type_from_type_info (struct value *value);
extern std::string cplus_typename_from_type_info (struct value *value);
extern CORE_ADDR cplus_skip_trampoline (frame_info_ptr frame,
					CORE_ADDR stop_pc);
extern struct language_pass_by_ref_info cp_pass_by_reference
  (struct type *type);
