/* Raw branch trace as targets hand it over: the formats, the blocks of
   the BTS format and the packet bytes of the PT format, the tracing
   configuration, and the appending of a newly read piece.  */

#ifndef VORNSUPPORT_BTRACE_COMMON_H
#define VORNSUPPORT_BTRACE_COMMON_H

#include <cstdint>
#include <vector>

#include "vornsupport/common-types.h"

enum btrace_format : int
{
  /* No or unknown format.  */
  BTRACE_FORMAT_NONE,
  /* One from/to record per taken branch.  */
  BTRACE_FORMAT_BTS,
  /* An opaque processor packet stream.  */
  BTRACE_FORMAT_PT,
};

enum btrace_cpu_vendor
{
  CV_UNKNOWN,
  CV_INTEL,
  CV_AMD,
};

/* The processor a trace was recorded on; all zeros when unknown.  */
struct btrace_cpu
{
  enum btrace_cpu_vendor vendor;
  unsigned short family;
  unsigned char model;
  unsigned char stepping;
};

/* Instructions run in sequence: BEGIN is the first, END the last (the
   branch out, or the current one).  BEGIN 0 is a block whose start is not
   known.  */
struct btrace_block
{
  CORE_ADDR begin;
  CORE_ADDR end;

  btrace_block (CORE_ADDR begin_, CORE_ADDR end_)
    : begin (begin_), end (end_)
  {
  }
};

struct btrace_config_bts
{
  unsigned int size;
};

struct btrace_config_pt
{
  unsigned int size;
};

struct btrace_config
{
  enum btrace_format format;
  struct btrace_config_bts bts;
  struct btrace_config_pt pt;
};

/* Newest block first: element 0 holds the current instruction.  */
struct btrace_data_bts
{
  std::vector<btrace_block> *blocks;
};

struct btrace_data_pt_config
{
  struct btrace_cpu cpu;
};

struct btrace_data_pt
{
  struct btrace_data_pt_config config;
  uint8_t *data;
  ULONGEST size;
};

/* Raw trace of one format; it owns what its format holds.  */
struct btrace_data
{
  btrace_data () = default;

  ~btrace_data ()
  {
    fini ();
  }

  btrace_data &operator= (btrace_data &&other)
  {
    if (this != &other)
      {
	fini ();
	format = other.format;
	variant = other.variant;
	other.format = BTRACE_FORMAT_NONE;
      }
    return *this;
  }

  btrace_data (btrace_data &&other)
    : format (other.format),
      variant (other.variant)
  {
    other.format = BTRACE_FORMAT_NONE;
  }

  btrace_data (const btrace_data &) = delete;
  btrace_data &operator= (const btrace_data &) = delete;

  /* Release the contents and return to no format.  */
  void clear ();

  /* Whether there is no trace.  */
  bool empty () const;

  enum btrace_format format = BTRACE_FORMAT_NONE;

  union
  {
    struct btrace_data_bts bts;
    struct btrace_data_pt pt;
  } variant;

private:
  /* Release the contents, keeping the format.  */
  void fini ();
};

/* The read kinds of targets.  */
enum btrace_read_type : int
{
  /* All the trace in the buffer.  */
  BTRACE_READ_ALL,
  /* All of it, but only when something was added since the last read.  */
  BTRACE_READ_NEW,
  /* What was added since the last read.  */
  BTRACE_READ_DELTA,
};

enum btrace_error : int
{
  BTRACE_ERR_NONE,
  BTRACE_ERR_UNKNOWN,
  BTRACE_ERR_NOT_SUPPORTED,
  /* The delta no longer fits in the buffer.  */
  BTRACE_ERR_OVERFLOW,
};

/* "Branch Trace Store" and the like, and "bts" and the like.  */
extern const char *btrace_format_string (enum btrace_format format);
extern const char *btrace_format_short_string (enum btrace_format format);

/* Append the trace of SRC to DST; -1 when their formats differ.  */
extern int btrace_data_append (struct btrace_data *dst,
			       const struct btrace_data *src);

#endif /* VORNSUPPORT_BTRACE_COMMON_H */
