// The source cache: the texts of the few most recently used source files,
// split into lines, and the line-start offsets of the files read.
#pragma once

#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

struct symtab;

class source_cache
{
public:
  /* Lines FIRST_LINE to LAST_LINE (1-based, inclusive) of S's file into
     *LINES, each with its line end as found; fewer when the file ends
     earlier.  False for bad arguments, an unreadable file, or a first
     line beyond the text.  */
  bool get_source_lines (struct symtab *s, int first_line, int last_line,
			 std::string *lines);

  /* *OFFSETS gets the offsets in the plain file at which the lines of
     S's file start (owned by the cache, valid until the entry leaves
     it).  False when the file cannot be read.  */
  bool get_line_charpos (struct symtab *s,
			 const std::vector<off_t> **offsets);

  /* Forget every text and every offset table.  */
  void clear ()
  {
    m_source_map.clear ();
    m_offset_cache.clear ();
  }

private:
  /* The most texts kept at once.  */
  static constexpr size_t MAX_ENTRIES = 5;

  struct source_text
  {
    /* The key: the symtab's full name.  */
    std::string fullname;
    /* The whole text, possibly with style escapes.  */
    std::string contents;
  };

  /* The plain text of S's file, whose full name is FULLNAME, recording
     its line offsets.  Errors for unreadable files.  */
  std::string get_plain_source_lines (struct symtab *s,
				      const std::string &fullname);

  /* Make S's text the last entry; false when it cannot be read.  */
  bool ensure (struct symtab *s);

  /* The entry used last is always the last one.  */
  std::vector<source_text> m_source_map;
  std::unordered_map<std::string, std::vector<off_t>> m_offset_cache;
};

extern source_cache g_source_cache;
