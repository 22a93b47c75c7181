// Location specifications: what a user names as a place in the program
// (a linespec, an address, explicit options or a probe), before it is
// resolved to source positions.
#pragma once

#include <memory>
#include <string>

#include "vorn/defs.h"
#include "vorn/symtab.h"

struct language_defn;

/* The kinds of location specification.  */
enum location_spec_type
{
  /* A linespec: FILE:LINE, FUNCTION, +OFFSET, ...  */
  LINESPEC_LOCATION_SPEC = 0,
  /* An address: "*" followed by an expression.  */
  ADDRESS_LOCATION_SPEC = 1,
  /* Named options: -source, -function, -qualified, -line, -label.  */
  EXPLICIT_LOCATION_SPEC = 2,
  /* A static probe: -probe, -probe-stap, -probe-dtrace ...  */
  PROBE_LOCATION_SPEC = 3,
};

/* How a line number in a spec relates to the default line.  */
enum offset_relative_sign
{
  /* An absolute line number.  */
  LINE_OFFSET_NONE = 0,
  /* That many lines after the default line.  */
  LINE_OFFSET_PLUS = 1,
  /* That many lines before it.  */
  LINE_OFFSET_MINUS = 2,
  /* No line was given.  */
  LINE_OFFSET_UNKNOWN = 3,
};

struct line_offset
{
  int offset = 0;
  enum offset_relative_sign sign = LINE_OFFSET_UNKNOWN;
};

struct location_spec;
typedef std::unique_ptr<location_spec> location_spec_up;

/* The base of the four kinds.  A spec has exactly one owner; a copy is
   made with clone.  */

struct location_spec
{
  virtual ~location_spec () = default;

  /* A deep copy of the same kind.  */
  virtual location_spec_up clone () const = 0;

  /* True when the spec names nothing.  */
  virtual bool empty_p () const = 0;

  /* The text of the spec, computed from its fields, and kept: the pointer
     stays valid until the text is replaced.  Null when there is none.  */
  const char *to_string () const
  {
    if (m_as_string.empty ())
      m_as_string = compute_string ();
    if (m_as_string.empty ())
      return nullptr;
    return m_as_string.c_str ();
  }

  /* Replace the text (the resolver does so for canonical specs).  */
  void set_string (std::string &&string) { m_as_string = std::move (string); }

  enum location_spec_type type () const { return m_type; }

protected:
  explicit location_spec (enum location_spec_type t) : m_type (t) {}
  location_spec (enum location_spec_type t, std::string &&str)
    : m_as_string (std::move (str)), m_type (t)
  {}
  location_spec (const location_spec &other) = default;

  /* The text built from the fields.  */
  virtual std::string compute_string () const = 0;

  mutable std::string m_as_string;

private:
  enum location_spec_type m_type;
};

/* Free-form linespec text.  */

struct linespec_location_spec : public location_spec
{
  linespec_location_spec (const char **linespec,
			  symbol_name_match_type match_type);
  ~linespec_location_spec () override;

  location_spec_up clone () const override;
  bool empty_p () const override;

  /* How the function name in the linespec is matched.  */
  symbol_name_match_type match_type = symbol_name_match_type::WILD;

  /* The linespec as typed, without the keyword or comma that ended it and
     without trailing blanks; null when the text was empty.  Owned.  */
  char *spec_string = nullptr;

protected:
  linespec_location_spec (const linespec_location_spec &other);
  std::string compute_string () const override;
};

/* An address computed when the spec was made.  */

struct address_location_spec : public location_spec
{
  address_location_spec (CORE_ADDR addr, const char *addr_string,
			 int addr_string_len);

  location_spec_up clone () const override;
  bool empty_p () const override;

  CORE_ADDR address;

protected:
  address_location_spec (const address_location_spec &other) = default;
  std::string compute_string () const override;
};

/* Named options.  */

struct explicit_location_spec : public location_spec
{
  explicit explicit_location_spec (const char *function_name = nullptr);
  ~explicit_location_spec () override;

  location_spec_up clone () const override;
  bool empty_p () const override;

  /* The linespec form: the parts present joined by ":".  */
  std::string to_linespec () const;

  /* The owned strings are null when absent.  */
  char *source_filename = nullptr;
  char *function_name = nullptr;
  symbol_name_match_type func_name_match_type
    = symbol_name_match_type::WILD;
  char *label_name = nullptr;
  struct line_offset line_offset;

protected:
  explicit_location_spec (const explicit_location_spec &other);
  std::string compute_string () const override;
};

/* A static probe; the probe framework parses the text each time.  */

struct probe_location_spec : public location_spec
{
  explicit probe_location_spec (std::string &&probe);

  location_spec_up clone () const override;
  bool empty_p () const override;

protected:
  probe_location_spec (const probe_location_spec &other) = default;
  std::string compute_string () const override;
};

/* What the parse of explicit options leaves for completion.  */

struct explicit_completion_info
{
  /* The start of the last option seen.  */
  const char *last_option = nullptr;

  /* The opening and closing quote of the last option's argument when it
     was quoted; the closing one stays null when the quote was not
     closed.  */
  const char *quoted_arg_start = nullptr;
  const char *quoted_arg_end = nullptr;

  /* An option that takes an argument was seen.  */
  bool saw_explicit_location_spec_option = false;
};

/* The spec as the derived class; an internal error for another kind.  */
extern const linespec_location_spec *
  as_linespec_location_spec (const location_spec *locspec);
extern linespec_location_spec *
  as_linespec_location_spec (location_spec *locspec);
extern const address_location_spec *
  as_address_location_spec (const location_spec *locspec);
extern const probe_location_spec *
  as_probe_location_spec (const location_spec *locspec);
extern const explicit_location_spec *
  as_explicit_location_spec (const location_spec *locspec);
extern explicit_location_spec *
  as_explicit_location_spec (location_spec *locspec);

/* A linespec spec of the text at *LINESPEC up to the end of the linespec
   (a keyword, a comma or the end); *LINESPEC advances to that point.  */
extern location_spec_up new_linespec_location_spec
  (const char **linespec, symbol_name_match_type match_type);

/* An address spec; the first ADDR_STRING_LEN characters of ADDR_STRING,
   when it is not null, become its text.  */
extern location_spec_up new_address_location_spec
  (CORE_ADDR addr, const char *addr_string, int addr_string_len);

/* A probe spec holding PROBE as its text.  */
extern location_spec_up new_probe_location_spec (std::string &&probe);

/* Parse a command argument into a spec of any kind and advance *STRINGP
   past it; what is left (a keyword clause, a comma, junk) is for the
   caller.  *STRINGP is left alone when an error is raised.  */
extern location_spec_up string_to_location_spec
  (const char **stringp, const struct language_defn *language,
   symbol_name_match_type match_type = symbol_name_match_type::WILD);

/* The same for a probe, address or linespec spec, never an explicit
   one.  */
extern location_spec_up string_to_location_spec_basic
  (const char **stringp, const struct language_defn *language,
   symbol_name_match_type match_type);

/* Parse explicit options at *ARGP; null when the text does not start an
   explicit spec.  With COMPLETION_INFO, incomplete input raises no error
   and the completion data are recorded instead.  */
extern location_spec_up string_to_explicit_location_spec
  (const char **argp, const struct language_defn *language,
   explicit_completion_info *completion_info);

/* Evaluate the expression of an address spec at *EXP_PTR (starting with
   "*") up to the first top-level comma; *EXP_PTR moves past it.  */
extern CORE_ADDR linespec_expression_to_pc (const char **exp_ptr);
