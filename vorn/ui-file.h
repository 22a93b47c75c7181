// Output streams: the abstract ui_file and its concrete kinds (C streams,
// standard error, strings, nothing, two at once, escape-stripping files,
// wrappers and time stamps), and the global stream names.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vorn/defs.h"
#include "vorn/ui-style.h"

class ui_file
{
public:
  ui_file () = default;
  virtual ~ui_file () = default;

  ui_file (const ui_file &) = delete;
  ui_file &operator= (const ui_file &) = delete;

  /* Formatted output, with the output extensions %ps, %p[ and %p].  */
  void printf (const char *, ...) ATTRIBUTE_PRINTF (2, 3);
  void vprintf (const char *, va_list) ATTRIBUTE_PRINTF (2, 0);

  /* Escaped output; QUOTER is the quote character to escape, or 0.  */
  void putstr (const char *str, int quoter);
  void putstrn (const char *str, int n, int quoter, bool async_safe = false);
  void putc (int c);
  void printchar (int c, int quoter, bool async_safe = false);

  virtual void write (const char *buf, long length_buf) = 0;

  /* Only a few streams can be written from a signal handler.  */
  virtual void write_async_safe (const char *buf, long length_buf);

  virtual void puts (const char *str) { this->write (str, strlen (str)); }

  virtual long read (char *buf, long length_buf);

  virtual bool isatty () { return false; }

  /* Whether the text goes to a terminal (now or later, for a string that
     will be shown there), so that styling makes sense.  */
  virtual bool term_out () { return isatty (); }

  virtual bool can_emit_style_escape () { return false; }

  virtual void flush () {}

  virtual int fd () const { return -1; }

  /* Mark a good place to break the line, indenting the continuation by
     INDENT columns.  Only the pager acts on it.  */
  virtual void wrap_here (int indent) {}

  virtual void emit_style_escape (const ui_file_style &style);
  virtual void reset_style ();

  /* Output that bypasses paging.  */
  virtual void puts_unfiltered (const char *str) { this->puts (str); }

  const ui_file_style &applied_style () const { return m_applied_style; }

protected:
  /* The style whose escape sequence was most recently emitted.  */
  ui_file_style m_applied_style;
};

typedef std::unique_ptr<ui_file> ui_file_up;

/* Discards everything.  */
class null_file : public ui_file
{
public:
  void write (const char *buf, long length_buf) override {}
  void write_async_safe (const char *buf, long length_buf) override {}
  void puts (const char *str) override {}
};

/* Collects output in a string.  */
class string_file : public ui_file
{
public:
  explicit string_file (bool term_out) : m_term_out (term_out) {}
  string_file () : m_term_out (false) {}
  ~string_file () override = default;

  void write (const char *buf, long length_buf) override
  {
    m_string.append (buf, length_buf);
  }
  long read (char *buf, long length_buf) override;
  bool term_out () override { return m_term_out; }
  bool can_emit_style_escape () override;

  std::string &string () { return m_string; }
  const std::string &string () const { return m_string; }
  std::string release () { return std::move (m_string); }
  const char *data () const { return m_string.data (); }
  const char *c_str () const { return m_string.c_str (); }
  size_t size () const { return m_string.size (); }
  bool empty () const { return m_string.empty (); }
  void clear () { m_string.clear (); }

  string_file &operator= (std::string &&str)
  {
    m_string = std::move (str);
    return *this;
  }

private:
  std::string m_string;
  bool m_term_out;
};

/* Writes to a C stream.  */
class stdio_file : public ui_file
{
public:
  explicit stdio_file (FILE *file, bool close_p = false);
  stdio_file ();
  ~stdio_file () override;

  /* Open NAME with MODE, close-on-exec; false on failure.  */
  bool open (const char *name, const char *mode);

  void flush () override;
  void write (const char *buf, long length_buf) override;
  void write_async_safe (const char *buf, long length_buf) override;
  void puts (const char *) override;
  long read (char *buf, long length_buf) override;
  bool isatty () override;
  bool can_emit_style_escape () override;
  int fd () const override { return m_fd; }

  /* Replace the stream without changing ownership.  */
  void set_stream (FILE *file);

  /* The error number of the first write or flush that failed, 0 while
     none has.  */
  int write_error () const { return m_write_error; }

  /* Call HANDLER with the error number when a write or flush first
     fails.  It runs inside the failing call: it must not write to this
     file.  */
  void on_write_error (std::function<void (int)> handler)
  {
    m_on_write_error = std::move (handler);
  }

private:
  /* Record errno as the stream's write error.  */
  void note_write_error ();

  FILE *m_file;
  int m_fd;
  bool m_close_p;
  /* Whether m_fd is a terminal, once asked: styled output asks for each
     piece of text.  -1 before.  */
  int m_isatty = -1;
  int m_write_error = 0;
  std::function<void (int)> m_on_write_error;
};

typedef std::unique_ptr<stdio_file> stdio_file_up;

/* Standard error: flushes the current console's standard output first, so
   that the two streams appear in the order written.  */
class stderr_file : public stdio_file
{
public:
  explicit stderr_file (FILE *stream);

  void write (const char *buf, long length_buf) override;
  void puts (const char *linebuffer) override;
};

/* A file that never receives SGR escape sequences (log files).  */
class no_terminal_escape_file : public stdio_file
{
public:
  no_terminal_escape_file () = default;

  void write (const char *buf, long len) override;
  void puts (const char *linebuffer) override;
  void emit_style_escape (const ui_file_style &style) override {}
  void reset_style () override {}
};

/* Writes to two streams; owns neither.  */
class tee_file : public ui_file
{
public:
  tee_file (ui_file *one, ui_file *two) : m_one (one), m_two (two) {}
  ~tee_file () override = default;

  void write (const char *buf, long length_buf) override;
  void write_async_safe (const char *buf, long length_buf) override;
  void puts (const char *) override;
  bool isatty () override;
  bool term_out () override;
  bool can_emit_style_escape () override;
  void flush () override;
  void emit_style_escape (const ui_file_style &style) override;
  void reset_style () override;
  void puts_unfiltered (const char *str) override;

private:
  ui_file *m_one;
  ui_file *m_two;
};

/* Forwards to another stream, which it does not own.  */
class wrapped_file : public ui_file
{
public:
  explicit wrapped_file (ui_file *stream) : m_stream (stream) {}

  bool isatty () override { return m_stream->isatty (); }
  bool term_out () override { return m_stream->term_out (); }
  bool can_emit_style_escape () override
  {
    return m_stream->can_emit_style_escape ();
  }
  void flush () override { m_stream->flush (); }
  void wrap_here (int indent) override { m_stream->wrap_here (indent); }
  void emit_style_escape (const ui_file_style &style) override
  {
    m_stream->emit_style_escape (style);
  }
  void reset_style () override { m_stream->reset_style (); }
  int fd () const override { return m_stream->fd (); }
  void puts_unfiltered (const char *str) override
  {
    m_stream->puts_unfiltered (str);
  }
  void write_async_safe (const char *buf, long length_buf) override
  {
    m_stream->write_async_safe (buf, length_buf);
  }

protected:
  ui_file *m_stream;
};

/* Starts each line with a time stamp while "set debug timestamp" is on.  */
class timestamped_file : public wrapped_file
{
public:
  explicit timestamped_file (ui_file *stream) : wrapped_file (stream) {}

  void write (const char *buf, long len) override;

private:
  bool m_needs_timestamp = true;
};

/* Whether styling can be used: "set style enabled" is on and TERM is set
   and is not "dumb".  */
extern bool term_cli_styling ();

/* "set debug timestamp" (defined with the debug output).  */
extern bool debug_timestamp;

/* The streams of the current console.  */
extern ui_file **current_ui_vorn_stdout_ptr ();
extern ui_file **current_ui_vorn_stdin_ptr ();
extern ui_file **current_ui_vorn_stderr_ptr ();
extern ui_file **current_ui_vorn_stdlog_ptr ();

#define vorn_stdout (*current_ui_vorn_stdout_ptr ())
#define vorn_stdin (*current_ui_vorn_stdin_ptr ())
#define vorn_stderr (*current_ui_vorn_stderr_ptr ())
#define vorn_stdlog (*current_ui_vorn_stdlog_ptr ())

/* The debugged program's console output, error and input.  */
extern ui_file *vorn_stdtarg;
extern ui_file *vorn_stdtargerr;
extern ui_file *vorn_stdtargin;

/* For output that is to be discarded.  */
extern null_file null_stream;
