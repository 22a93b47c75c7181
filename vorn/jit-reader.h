/* The interface of the debugger's JIT reader plug-ins.

   A JIT compiler that describes its generated code in a format of its own
   provides a shared object exporting vorn_init_reader, which returns the
   reader's table.  The debugger hands each registered symbol-file image to
   the reader's read function, which describes the code through the symbol
   callbacks (source files, function ranges with names, line tables); the
   reader may also unwind frames of the generated code.  All records are
   plain C so that plug-ins can be written in C.  */

#ifndef VORN_JIT_READER_H
#define VORN_JIT_READER_H

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this interface; a reader reports it in its table.  */
#define VORN_READER_INTERFACE_VERSION 1

/* A target address.  */
typedef unsigned long long VORN_CORE_ADDR;

enum vorn_status
{
  VORN_FAIL = 0,
  VORN_SUCCESS = 1
};

/* The handles of what a reader builds; only the debugger looks inside.  */
struct vorn_object;
struct vorn_symtab;
struct vorn_block;
struct vorn_symbol_callbacks;

/* One line of a line table: the line starts at PC.  */
struct vorn_line_mapping
{
  int line;
  VORN_CORE_ADDR pc;
};

typedef struct vorn_object *(vorn_object_open)
  (struct vorn_symbol_callbacks *cb);

typedef struct vorn_symtab *(vorn_symtab_open)
  (struct vorn_symbol_callbacks *cb, struct vorn_object *obj,
   const char *file_name);

/* A function's code from BEGIN to END (exclusive); PARENT is the block it
   is nested in, or null.  */
typedef struct vorn_block *(vorn_block_open)
  (struct vorn_symbol_callbacks *cb, struct vorn_symtab *symtab,
   struct vorn_block *parent, VORN_CORE_ADDR begin, VORN_CORE_ADDR end,
   const char *name);

typedef void (vorn_symtab_close) (struct vorn_symbol_callbacks *cb,
				  struct vorn_symtab *symtab);

/* The object is complete: the debugger builds its symbol tables.  */
typedef void (vorn_object_close) (struct vorn_symbol_callbacks *cb,
				  struct vorn_object *obj);

/* The line table of SYMTAB, replacing an earlier one; NLINES below 1
   leaves it alone.  */
typedef void (vorn_symtab_add_line_mapping)
  (struct vorn_symbol_callbacks *cb, struct vorn_symtab *symtab,
   int nlines, struct vorn_line_mapping *lines);

/* Read LEN bytes of the program's memory at TARGET_MEM into BUF.  */
typedef enum vorn_status (vorn_target_read) (VORN_CORE_ADDR target_mem,
					     void *buf, int len);

struct vorn_symbol_callbacks
{
  vorn_object_open *object_open;
  vorn_symtab_open *symtab_open;
  vorn_block_open *block_open;
  vorn_symtab_close *symtab_close;
  vorn_object_close *object_close;
  vorn_symtab_add_line_mapping *line_mapping_add;
  vorn_target_read *target_read;

  /* The debugger's own data.  */
  void *priv_data;
};

/* A register value: SIZE bytes in VALUE, in the target's byte order.  The
   one who receives a value releases it with its FREE.  */
struct vorn_reg_value
{
  int size;
  int defined;
  void (*free) (struct vorn_reg_value *);
  unsigned char value[1];
};

/* The identity of a frame.  */
struct vorn_frame_id
{
  VORN_CORE_ADDR code_address;
  VORN_CORE_ADDR stack_address;
};

struct vorn_unwind_callbacks;

/* The register with DWARF number REGNUM in the frame being unwound.  */
typedef struct vorn_reg_value *(vorn_unwind_reg_get)
  (struct vorn_unwind_callbacks *cb, int regnum);

/* Set register REGNUM of the caller to VAL; the debugger takes VAL.  */
typedef void (vorn_unwind_reg_set) (struct vorn_unwind_callbacks *cb,
				    int regnum, struct vorn_reg_value *val);

struct vorn_unwind_callbacks
{
  vorn_unwind_reg_get *reg_get;
  vorn_unwind_reg_set *reg_set;
  vorn_target_read *target_read;

  /* The debugger's own data.  */
  void *priv_data;
};

struct vorn_reader_funcs;

/* Describe the code of the symbol-file image MEMORY of MEMORY_SZ bytes.  */
typedef enum vorn_status (vorn_read_debug_info)
  (struct vorn_reader_funcs *self, struct vorn_symbol_callbacks *cb,
   void *memory, long long memory_sz);

/* Unwind one frame: set the caller's registers.  */
typedef enum vorn_status (vorn_unwind_frame)
  (struct vorn_reader_funcs *self, struct vorn_unwind_callbacks *cb);

typedef struct vorn_frame_id (vorn_get_frame_id)
  (struct vorn_reader_funcs *self, struct vorn_unwind_callbacks *cb);

typedef void (vorn_destroy_reader) (struct vorn_reader_funcs *self);

/* The table a reader returns from vorn_init_reader.  */
struct vorn_reader_funcs
{
  /* VORN_READER_INTERFACE_VERSION.  */
  int reader_version;

  /* The reader's own data.  */
  void *priv_data;

  vorn_read_debug_info *read;
  vorn_unwind_frame *unwind;
  vorn_get_frame_id *get_frame_id;
  vorn_destroy_reader *destroy;
};

/* The entry point every reader exports under this name.  */
struct vorn_reader_funcs *vorn_init_reader (void);

#ifdef __cplusplus
}
#endif

#endif /* VORN_JIT_READER_H */
