// Loading the compiled object into the program: its sections placed in
// memory allocated in the inferior, relocated and written there, with the
// register block and the buffer of a printed value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/compile/compile-internal.h"

struct objfile;
struct symbol;
struct type;

/* Inferior memory to free with the module, in the order of allocation.  */
class munmap_list
{
public:
  munmap_list () = default;
  ~munmap_list ();

  munmap_list (const munmap_list &) = delete;
  munmap_list &operator= (const munmap_list &) = delete;
  munmap_list (munmap_list &&) = default;
  munmap_list &operator= (munmap_list &&) = default;

  void add (CORE_ADDR addr, CORE_ADDR size);

  /* Whether nothing is held.  */
  bool empty () const { return m_items.empty (); }

private:
  struct munmap_item
  {
    CORE_ADDR addr;
    CORE_ADDR size;
  };

  std::vector<munmap_item> m_items;
};

/* A loaded module, from a successful load until its clean-up.  */
struct compile_module
{
  struct objfile *objfile;
  std::string source_file;
  struct symbol *func_sym;
  /* Inferior address of the register block, 0 if none.  */
  CORE_ADDR regs_addr;
  enum compile_i_scope_types scope;
  void *scope_data;
  /* The type and inferior address of the printed value, null and 0 if
     none.  */
  struct type *out_value_type;
  CORE_ADDR out_value_addr;
  munmap_list munmap_list_holder;
};

typedef std::unique_ptr<compile_module> compile_module_up;

/* Load the object of FILE_NAMES; null when a "compile print" in the
   address scope must be compiled again in the value scope.  */
extern compile_module_up compile_object_load
  (const compile_file_names &file_names, enum compile_i_scope_types scope,
   void *scope_data);
