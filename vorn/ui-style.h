// Terminal styles: colours, intensity and reverse video of a piece of
// output, written as SGR escape sequences and parsed back from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ui_file_style
{
  enum basic_color
  {
    NONE = -1,
    BLACK,
    RED,
    GREEN,
    YELLOW,
    BLUE,
    MAGENTA,
    CYAN,
    WHITE
  };

  enum intensity : unsigned char
  {
    NORMAL = 0,
    BOLD,
    DIM
  };

  class color
  {
  public:
    color (basic_color c) : m_simple (true), m_value (c) {}
    color (int c) : m_simple (true), m_value (c) {}
    color (uint8_t r, uint8_t g, uint8_t b)
      : m_simple (false), m_red (r), m_green (g), m_blue (b)
    {
    }

    bool operator== (const color &other) const
    {
      if (m_simple != other.m_simple)
	return false;
      if (m_simple)
	return m_value == other.m_value;
      return (m_red == other.m_red && m_green == other.m_green
	      && m_blue == other.m_blue);
    }
    bool operator!= (const color &other) const { return !(*this == other); }

    /* Direct colours sort before simple ones; used to key maps.  */
    bool operator< (const color &other) const;

    bool is_none () const { return m_simple && m_value == NONE; }
    bool is_basic () const
    {
      return m_simple && m_value >= BLACK && m_value <= WHITE;
    }
    int get_value () const { return m_value; }

    /* Fill RGB with the red, green and blue of a colour that is neither
       none nor basic.  */
    void get_rgb (uint8_t *rgb) const;

    /* Append the SGR parameters of this colour, as foreground when IS_FG;
       false (and nothing appended) for no colour.  */
    bool append_ansi (bool is_fg, std::string *str) const;

  private:
    bool m_simple;
    union
    {
      int m_value;
      struct
      {
	uint8_t m_red, m_green, m_blue;
      };
    };
  };

  ui_file_style () = default;
  ui_file_style (color f, color b, intensity i = NORMAL)
    : m_foreground (f), m_background (b), m_intensity (i)
  {
  }

  bool operator== (const ui_file_style &other) const
  {
    return (m_foreground == other.m_foreground
	    && m_background == other.m_background
	    && m_intensity == other.m_intensity
	    && m_reverse == other.m_reverse);
  }
  bool operator!= (const ui_file_style &other) const
  {
    return !(*this == other);
  }

  /* The escape sequence that selects this style.  */
  std::string to_ansi () const;

  bool is_default () const
  {
    return (m_foreground == NONE && m_background == NONE
	    && m_intensity == NORMAL && !m_reverse);
  }
  bool is_reverse () const { return m_reverse; }
  void set_reverse (bool reverse) { m_reverse = reverse; }
  const color &get_foreground () const { return m_foreground; }
  void set_fg (color c) { m_foreground = c; }
  const color &get_background () const { return m_background; }
  void set_bg (color c) { m_background = c; }
  intensity get_intensity () const { return m_intensity; }

  /* Read an escape sequence at BUF into this style.  N_READ is the number
     of bytes of the sequence (0 when BUF does not start one).  True when
     it was an SGR sequence that was understood.  */
  bool parse (const char *buf, size_t *n_read);

  /* The address to pass for a %p[ directive.  */
  const ui_file_style *ptr () const { return this; }

private:
  color m_foreground = NONE;
  color m_background = NONE;
  intensity m_intensity = NORMAL;
  bool m_reverse = false;
};

/* True, with N_READ set to its length, when an SGR sequence starts at
   BUF.  */
extern bool skip_ansi_escape (const char *buf, int *n_read);
