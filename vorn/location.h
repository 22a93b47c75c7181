// Location specifications: what the user asked for as a place in the
// program (a linespec, an address, explicit options or a probe), kept
// by breakpoints and resolved again whenever symbols change.
#pragma once

#include <memory>
#include <string>

#include "vorn/defs.h"
#include "vorn/symtab.h"

struct language_defn;

enum location_spec_type
{
  LINESPEC_LOCATION_SPEC = 0,
  ADDRESS_LOCATION_SPEC = 1,
  EXPLICIT_LOCATION_SPEC = 2,
  PROBE_LOCATION_SPEC = 3,
};

enum offset_relative_sign
{
  LINE_OFFSET_NONE = 0,
  LINE_OFFSET_PLUS = 1,
  LINE_OFFSET_MINUS = 2,
  LINE_OFFSET_UNKNOWN = 3,
};

struct line_offset
{
  int offset = 0;
  enum offset_relative_sign sign = LINE_OFFSET_UNKNOWN;
};

struct location_spec;
typedef std::unique_ptr<location_spec> location_spec_up;

struct location_spec
{
  virtual ~location_spec () = default;

  virtual location_spec_up clone () const = 0;
  virtual bool empty_p () const = 0;

  /* The text of the spec, computed on first use; null when empty.  */
  const char *to_string () const
  {
    if (m_as_string.empty ())
      m_as_string = compute_string ();
    if (m_as_string.empty ())
      return nullptr;
    return m_as_string.c_str ();
  }

  void set_string (std::string &&string) { m_as_string = std::move (string); }
  location_spec_type type () const { return m_type; }

protected:
  location_spec (location_spec_type t, std::string &&str = {})
    : m_as_string (std::move (str)), m_type (t)
  {
  }
  location_spec (const location_spec &) = default;

  virtual std::string compute_string () const = 0;

  mutable std::string m_as_string;

private:
  location_spec_type m_type;
};

struct linespec_location_spec : public location_spec
{
  linespec_location_spec (const char **linespec,
			  symbol_name_match_type match_type);
  location_spec_up clone () const override;
  bool empty_p () const override { return false; }

  symbol_name_match_type match_type;
  vorn::unique_xmalloc_ptr<char> spec_string;

protected:
  linespec_location_spec (const linespec_location_spec &other);
  std::string compute_string () const override;
};

struct address_location_spec : public location_spec
{
  address_location_spec (CORE_ADDR addr, const char *addr_string,
			 int addr_string_len);
  location_spec_up clone () const override;
  bool empty_p () const override { return false; }

  CORE_ADDR address;

protected:
  address_location_spec (const address_location_spec &other) = default;
  std::string compute_string () const override;
};

struct explicit_location_spec : public location_spec
{
  explicit_location_spec ();
  explicit explicit_location_spec (const char *function_name);
  location_spec_up clone () const override;
  bool empty_p () const override;

  /* The linespec form, "FILE:FUNCTION:LABEL:LINE".  */
  std::string to_linespec () const;

  vorn::unique_xmalloc_ptr<char> source_filename;
  vorn::unique_xmalloc_ptr<char> function_name;
  symbol_name_match_type func_name_match_type
    = symbol_name_match_type::WILD;
  vorn::unique_xmalloc_ptr<char> label_name;
  struct line_offset line_offset;

protected:
  explicit_location_spec (const explicit_location_spec &other);
  std::string compute_string () const override;
};

struct probe_location_spec : public location_spec
{
  explicit probe_location_spec (std::string &&probe);
  location_spec_up clone () const override;
  bool empty_p () const override { return false; }

protected:
  probe_location_spec (const probe_location_spec &other) = default;
  std::string compute_string () const override;
};

extern const linespec_location_spec *
  as_linespec_location_spec (const location_spec *locspec);
extern const address_location_spec *
  as_address_location_spec (const location_spec *locspec);
extern const explicit_location_spec *
  as_explicit_location_spec (const location_spec *locspec);
extern explicit_location_spec *
  as_explicit_location_spec (location_spec *locspec);
extern const probe_location_spec *
  as_probe_location_spec (const location_spec *locspec);

extern location_spec_up new_linespec_location_spec
  (const char **linespec, symbol_name_match_type match_type);
extern location_spec_up new_address_location_spec (CORE_ADDR addr,
						   const char *addr_string,
						   int addr_string_len);
extern location_spec_up new_probe_location_spec (std::string &&probe);

/* Parse a command argument into a spec of any kind, advancing *STRINGP
   past what was used.  */
extern location_spec_up string_to_location_spec
  (const char **stringp, const struct language_defn *language,
   symbol_name_match_type match_type = symbol_name_match_type::WILD);
