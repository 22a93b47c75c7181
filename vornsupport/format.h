/* Splitting a printf-style format into pieces, each literal text or one
   conversion, with the class of argument each conversion consumes.  */

#ifndef VORNSUPPORT_FORMAT_H
#define VORNSUPPORT_FORMAT_H

#include <memory>
#include <vector>

/* The kind of argument one piece consumes.  */

enum argclass
{
  literal_piece,
  int_arg,
  long_arg,
  long_long_arg,
  size_t_arg,
  ptr_arg,
  string_arg,
  wide_string_arg,
  wide_char_arg,
  double_arg,
  long_double_arg,
  dec32float_arg,
  dec64float_arg,
  dec128float_arg,
};

struct format_piece
{
  format_piece (const char *str, enum argclass argc, int n)
    : string (str),
      argclass (argc),
      n_int_args (n)
  {
  }

  bool operator== (const format_piece &other) const;

  /* The piece's NUL-terminated text.  */
  const char *string;
  enum argclass argclass;
  /* How many int arguments for "*" width and precision come before the
     piece's own argument (0 to 2).  */
  int n_int_args;
};

class format_pieces
{
public:
  /* Split the format at *ARG.  Without VORN_EXTENSIONS the format is the
     text after an opening double quote: escapes are processed and *ARG is
     left at the closing quote (or the NUL).  With them, *ARG is a whole
     C string, "*" widths and the %pF, %ps, %p[ and %p] directives are
     accepted, and *ARG is left at its NUL.  Bad formats are errors.  */
  format_pieces (const char **arg, bool vorn_extensions = false);

  format_pieces (const format_pieces &) = delete;
  format_pieces &operator= (const format_pieces &) = delete;

  typedef std::vector<format_piece>::iterator iterator;

  iterator begin ()
  {
    return m_pieces.begin ();
  }

  iterator end ()
  {
    return m_pieces.end ();
  }

private:
  std::vector<format_piece> m_pieces;
  /* Holds the texts of all pieces.  */
  std::unique_ptr<char[]> m_storage;
};

#endif /* VORNSUPPORT_FORMAT_H */
