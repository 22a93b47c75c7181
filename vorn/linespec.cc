// Linespecs: the lexer and parser of linespec text, the resolution of
// location specs into source positions with their canonical names and the
// menu for ambiguous names, and the completion of linespecs.

#include "vorn/defs.h"
#include "vorn/linespec.h"

#include <algorithm>
#include <ctype.h>
#include <unordered_map>
#include <unordered_set>

#include "vorn/annotate.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/cp-abi.h"
#include "vorn/cp-support.h"
#include "vorn/elfread.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objc-lang.h"
#include "vorn/objfiles.h"
#include "vorn/overlay.h"
#include "vorn/probe.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

/* The data of one resolution.  */

/* The canonical name of one produced position: the suffix after the file
   name, relative to SYMTAB (or standing alone without one).  */

struct linespec_canonical_name
{
  // Text that names the position within its file: a function name such as "main", a line such as
  // "12", or for Ada a name and a line such as "proc:12". It is set by add_sal_to_sals, and
  // decode_line_2 asserts that it is not null.
  vorn::unique_xmalloc_ptr<char> suffix;
  struct symtab *symtab = nullptr;
};

/* One address of one program space, produced at most once.  */

struct address_entry
{
  // The same address can be in use in two program spaces at once, for example in two processes
  // running the same program, so an address alone does not identify a position. Both members take
  // part in the equality and in the hash.
  struct program_space *pspace;
  CORE_ADDR addr;

  bool operator== (const address_entry &other) const
  { return pspace == other.pspace && addr == other.addr; }
};

// Combines the hashes of the two members by exclusive or. It uses the same two members as
// operator==, which unordered_set needs: entries that compare equal must hash alike. A member
// added to one of them has to be added to the other.
struct address_entry_hash
{
  size_t operator() (const address_entry &e) const
  {
    return std::hash<const void *> () (e.pspace)
	   ^ std::hash<CORE_ADDR> () (e.addr);
  }
};

/* What the parser and the resolver share.  */

struct linespec_state
{
  // The language steers the lexer, where Ada operators and C++ operator names are special, as well
  // as the symbol searches and the form of canonical names. The lexer reads it without a null
  // check, so it must be set before the first token is read.
  const struct language_defn *language = nullptr;
  // The program space that was current when the parser was built. Searches switch the current
  // program space as they go, so lookups that concern the user's own context, such as labels of
  // the selected frame or the default file, first switch back to this one.
  struct program_space *program_space = nullptr;
  /* Restrict every search to this program space, or null for all.  */
  struct program_space *search_pspace = nullptr;
  // The file and line that a spec without a file is relative to. A null symtab makes
  // parse_linespec, or failing that create_sals_line_offset, take the current source position, and
  // the line is then replaced together with the symtab.
  struct symtab *default_symtab = nullptr;
  int default_line = 0;
  // Nonzero when positions are wanted where a breakpoint on a function belongs. Line positions are
  // then moved by skip_prologue_sal, and symbol_to_sal rejects symbols that are neither functions
  // nor labels with an address.
  int funfirstline = 0;
  // Nonzero when the spec is for listing source. Symbols other than functions are then accepted,
  // and a line yields a position with pc 0 even if it has no code. decode_line_full asserts that
  // this mode is off.
  int list_mode = 0;
  // Where the canonical spec goes, or null when the caller wants positions alone, as decode_line_1
  // does. When it is null no canonical names are recorded, so code that indexes canonical_names
  // has to be sure that this is set.
  struct linespec_result *canonical = nullptr;
  /* One per produced position when canonical forms are wanted.  */
  std::vector<linespec_canonical_name> canonical_names;
  // Addresses already turned into positions by this resolution. A function often has a debug
  // symbol and a minimal symbol; when both lead to the same address, the second insertion fails
  // and no duplicate position is made. The 10 is just the initial bucket count.
  std::unordered_set<address_entry, address_entry_hash> addr_set
    = std::unordered_set<address_entry, address_entry_hash> (10);
  /* The spec came from linespec text.  */
  int is_linespec = 0;
};

/* The parse result.  */

struct linespec
{
  /* The parts as written.  */
  explicit_location_spec explicit_loc;

  /* The source files that restrict the search; a single null entry means
     every source file.  */
  std::vector<symtab *> file_symtabs;

  // The symbols found for the function name. In list mode they may include variables and other
  // symbols, since collect_info::add_symbol keeps everything then. The minimal symbols beside them
  // cover functions without debug information.
  std::vector<block_symbol> function_symbols;
  std::vector<bound_minimal_symbol> minimal_symbols;

  struct
  {
    std::vector<block_symbol> label_symbols;
    /* The function of each label, in the same order.  */
    std::vector<block_symbol> function_symbols;
  } labels;
};

/* The words that end a linespec.  */
const char *const linespec_keywords[] = {
  "if", "thread", "task", "-force-condition", nullptr
};
// These are positions in linespec_keywords, used by linespec_lexer_lex_keyword to treat "if" and
// "-force-condition" apart from the rest. Reordering the array or inserting before one of them
// means changing the numbers too.
#define IF_KEYWORD_INDEX 0
#define FORCE_KEYWORD_INDEX 3

// The characters that may open and close a quoted name. Code tests membership with strchr, which
// also finds the terminating null, so a caller that may be at the end of the text has to test for
// the null character itself.
static const char linespec_quote_characters[] = "\"\'";

// The values up to LSTOKEN_EOI index token_type_strings in error messages, so both must keep the
// same order. LSTOKEN_CONSUMED is no token of the input: it marks the current token as used up,
// and makes linespec_lexer_lex_one read a new one.
enum linespec_token_type
{
  LSTOKEN_KEYWORD = 0,
  LSTOKEN_COLON,
  LSTOKEN_STRING,
  LSTOKEN_NUMBER,
  LSTOKEN_COMMA,
  LSTOKEN_EOI,
  LSTOKEN_CONSUMED
};

// Indexed by token type. There is no text for LSTOKEN_CONSUMED, which is fine because
// linespec_lexer_lex_one, the source of the types used here, replaces that state before it
// returns.
static const char *const token_type_strings[] = {
  "keyword", "colon", "string", "number", "comma", "end of input"
};

// A token does not own its text: the pointer leads into the string being parsed and is not
// null-terminated at the length. The string therefore has to outlive the parser, and
// copy_token_string is the way to get a separate string.
struct linespec_token
{
  enum linespec_token_type type;

  /* The keyword for LSTOKEN_KEYWORD, else a piece of the input.  */
  const char *keyword;
  // For a quoted string this is the first character inside the quotes and the length leaves out
  // both quotes. An Ada operator is the exception: its quotes belong to the name and are counted.
  const char *ptr;
  int length;
};

// What the user is in the middle of typing. parse_linespec updates it as it moves along, so that
// when it stops, even by an error, the value describes the last part reached. linespec_complete
// then picks the candidates from it.
enum class linespec_complete_what
{
  NOTHING,
  FUNCTION,
  LABEL,
  EXPRESSION,
  KEYWORD,
};

// One parser serves one text. The lexer members walk through it, the state carries the settings
// and the canonical output, and the result gathers what was found. The completion members have a
// meaning for callers when a tracker is set, although the lexer updates them in either case.
struct linespec_parser
{
  linespec_parser (int flags, const struct language_defn *language,
		   struct program_space *search_pspace,
		   struct symtab *default_symtab, int default_line,
		   struct linespec_result *canonical);
  // The parser hands out pointers to its own state and result, for example to the collectors, and
  // result owns C strings, so a copy is forbidden.
  DISABLE_COPY_AND_ASSIGN (linespec_parser);

  struct
  {
    /* The start of the text, the current position and the current
       token.  */
    const char *saved_arg = nullptr;
    // The position after the current token, not at it. A keyword is the exception: the stream
    // stays at its first character, so that the rest of the command can be read from there.
    const char *stream = nullptr;
    linespec_token current {LSTOKEN_CONSUMED, nullptr, nullptr, 0};
  } lexer;

  /* The whole linespec is enclosed in quotes.  */
  int is_quote_enclosed = 0;

  struct linespec_state state;
  struct linespec result;

  // These five members serve completion. The word is where the text to be completed starts, the
  // quote character is nonzero while a quoted name is open or was closed at the very end, and the
  // quote end is null while the closing quote is missing.
  linespec_complete_what complete_what = linespec_complete_what::NOTHING;
  const char *completion_word = nullptr;
  int completion_quote_char = '\0';
  const char *completion_quote_end = nullptr;
  // A non-null tracker switches parse_linespec to completion: an unmatched quote is accepted,
  // names are stored without being looked up, and no positions are returned.
  class completion_tracker *tracker = nullptr;
};

linespec_parser::linespec_parser (int flags,
				  const struct language_defn *language,
				  struct program_space *search_pspace,
				  struct symtab *default_symtab,
				  int default_line,
				  struct linespec_result *canonical)
{
  // Sets up the state from the arguments, and turns the two flag bits into plain 0 or 1. The
  // current program space is captured here, so the parser has to be built before anything switches
  // it.
  state.language = language;
  state.program_space = current_program_space;
  state.search_pspace = search_pspace;
  state.default_symtab = default_symtab;
  state.default_line = default_line;
  state.funfirstline = (flags & DECODE_LINE_FUNFIRSTLINE) ? 1 : 0;
  state.list_mode = (flags & DECODE_LINE_LIST_MODE) ? 1 : 0;
  state.canonical = canonical;
}

linespec_result::~linespec_result ()
{
  // The canonical names are C strings made with xstrdup in filter_results and belong to this
  // result. Code that needs such a name for longer than the result lives has to copy it.
  for (linespec_sals &lsal : lsals)
    xfree (lsal.canonical);
}

/* The small parsing functions.  */

const char *
get_vorn_linespec_parser_quote_characters ()
{
  return linespec_quote_characters;
}

// Tells whether a keyword starts at P, and returns the matching entry of linespec_keywords or
// null. The text has to be at the start of a word already, since what comes before P is not looked
// at. The stream of a parser is not touched, so the lexer can use this to look ahead.
const char *
linespec_lexer_lex_keyword (const char *p)
{
  if (p == nullptr)
    return nullptr;

  for (int i = 0; linespec_keywords[i] != nullptr; ++i)
    {
      int len = strlen (linespec_keywords[i]);

      if (strncmp (p, linespec_keywords[i], len) != 0)
	continue;

      /* "-force-condition" may end the input.  */
      if (i == FORCE_KEYWORD_INDEX && p[len] == '\0')
	return linespec_keywords[i];

      // A keyword must be followed by a blank. "iffy" and "task_main" are therefore ordinary
      // names, and so is a lone "if" at the end of the text.
      if (!isspace ((unsigned char) p[len]))
	continue;

      /* "thread" and "task" followed by another keyword are names: in
	 "thread if x", "if" starts the condition.  */
      if (i != IF_KEYWORD_INDEX && i != FORCE_KEYWORD_INDEX)
	{
	  // For "task if x", the text after "task" is "if x", which starts with a keyword and a blank,
	  // so null is returned and "task" is read as a function name. For "task 2" no keyword follows
	  // and "task" itself is the keyword.
	  const char *q = skip_spaces (p + len);
	  for (int j = 0; linespec_keywords[j] != nullptr; ++j)
	    {
	      int nextlen = strlen (linespec_keywords[j]);
	      if (strncmp (q, linespec_keywords[j], nextlen) == 0
		  && isspace ((unsigned char) q[nextlen]))
		return nullptr;
	    }
	}

      return linespec_keywords[i];
    }

  return nullptr;
}

// Returns the length of the operator including both quotes, or 0. As the closing quote is part of
// each entry, the order of the table does not matter: text starting with "**" in quotes cannot
// match the entry for "*".
int
is_ada_operator (const char *string)
{
  static const char *const ada_operators[] = {
    "\"+\"", "\"-\"", "\"*\"", "\"/\"", "\"mod\"", "\"rem\"", "\"**\"",
    "\"<\"", "\"<=\"", "\">\"", "\">=\"", "\"=\"", "\"/=\"", "\"and\"",
    "\"or\"", "\"xor\"", "\"&\"", "\"abs\"", "\"not\"", nullptr
  };

  for (int i = 0; ada_operators[i] != nullptr; ++i)
    if (startswith (string, ada_operators[i]))
      return strlen (ada_operators[i]);

  return 0;
}

// Splits "+10" into the plus sign and 10, and "12" into no sign and 12. The first character after
// the sign must be a digit or the end of the text; other text raises an error. What follows the
// digits is not checked here, which the number lexer has already done for text coming from
// parse_linespec.
struct line_offset
linespec_parse_line_offset (const char *string)
{
  const char *start = string;
  struct line_offset line_offset;

  if (*string == '+')
    {
      line_offset.sign = LINE_OFFSET_PLUS;
      ++string;
    }
  else if (*string == '-')
    {
      line_offset.sign = LINE_OFFSET_MINUS;
      ++string;
    }
  else
    line_offset.sign = LINE_OFFSET_NONE;

  if (*string != '\0' && !isdigit ((unsigned char) *string))
    error (_("malformed line offset: \"%s\""), start);

  /* A sign alone is offset 0; the resolver chooses the default
     distance.  */
  line_offset.offset = atoi (string);
  return line_offset;
}

/* The lexer.  */

#define PARSER_STREAM(P) ((P)->lexer.stream)

/* Whether the quote at P closes a quote-enclosed linespec: only blanks
   and then the end or a keyword follow it.  */

static bool
is_closing_quote_enclosed (const char *p)
{
  // P may be at the quote itself or just after it, so the quote is stepped over if present. In
  // "foo.c:3' if x" the quote after 3 is followed by a blank and the keyword "if", so it ends the
  // enclosed linespec. In "a'b" it does not.
  if (strchr (linespec_quote_characters, *p) != nullptr)
    p++;
  p = skip_spaces (p);
  return *p == '\0' || linespec_lexer_lex_keyword (p) != nullptr;
}

/* The quote that closes the quoted string starting after its opening
   quote at STRING: the first top-level QUOTE_CHAR followed by ":" or the
   end, else the last top-level one, else null.  */

static const char *
skip_quote_char (const char *string, char quote_char)
{
  // Remembers the latest candidate in case none is followed by ":" or the end. In "foo' if x" the
  // quote is followed by a blank, so the loop runs out and this one is returned. Quotes nested in
  // brackets are passed over by find_toplevel_char.
  const char *last = nullptr;

  for (const char *p = find_toplevel_char (string, quote_char);
       p != nullptr;
       p = find_toplevel_char (p + 1, quote_char))
    {
      if (p[1] == ':' || p[1] == '\0')
	return p;
      last = p;
      if (p[1] == '\0')
	break;
    }

  return last;
}

/* Lex a number at the stream into *TOKEN; false (stream unchanged) when
   the text there is no number.  */

static bool
linespec_lexer_lex_number (linespec_parser *parser, linespec_token *token)
{
  // The stream moves only after the text has been accepted. That matters to
  // linespec_lexer_lex_one, which on a false return lexes the same text again as a string: "12.c"
  // starts with digits, stops at the dot, and becomes a file name.
  const char *start = PARSER_STREAM (parser);
  const char *p = start;

  if (*p == '+' || *p == '-')
    ++p;
  while (isdigit ((unsigned char) *p))
    ++p;

  /* "3foo" is a name, "3:" and "+" are numbers.  */
  if (*p != '\0' && !isspace ((unsigned char) *p) && *p != ',' && *p != ':'
      && strchr (linespec_quote_characters, *p) == nullptr)
    return false;

  token->type = LSTOKEN_NUMBER;
  token->ptr = start;
  token->length = p - start;
  PARSER_STREAM (parser) = p;
  return true;
}

/* The end of the balanced group opened at P ("(" or "<"), counting only
   the same kind of bracket; the end of the input when it does not
   close.  */

static const char *
skip_balanced_group (const char *p)
{
  // The group's own bracket sets the depth. For "<A<int> >::f" the depth goes 1, 2, 1, 0 and the
  // result points at "::f". Colons, commas and blanks inside the group are passed over with it,
  // which keeps "f(int, char)" in one token.
  char open = *p;
  char close = open == '(' ? ')' : '>';
  int depth = 0;

  for (; *p != '\0'; ++p)
    {
      if (*p == open)
	++depth;
      else if (*p == close)
	{
	  if (--depth == 0)
	    return p + 1;
	}
    }

  return p;
}

/* Whether TEXT (of LEN characters, trailing blanks removed) ends with the
   whole word "operator".  */

static bool
ends_with_operator_word (const char *text, size_t len)
{
  // The 8 is the length of "operator". "A::operator" qualifies because the character before the
  // word is a colon; "myoperator" does not, because a letter there makes the word part of a longer
  // name.
  if (len < 8 || strncmp (text + len - 8, "operator", 8) != 0)
    return false;
  if (len == 8)
    return true;
  char before = text[len - 9];
  return !(isalnum ((unsigned char) before) || before == '_');
}

/* Lex a string token at the stream.  */

static linespec_token
linespec_lexer_lex_string (linespec_parser *parser)
{
  linespec_token token {LSTOKEN_STRING, nullptr, nullptr, 0};
  const char *start = PARSER_STREAM (parser);

  if (strchr (linespec_quote_characters, *start) != nullptr)
    {
      /* Ada operators keep their quotes.  */
      int op_len;
      if (parser->state.language->la_language == language_ada
	  && *start == '"'
	  && (op_len = is_ada_operator (start)) > 0)
	{
	  token.ptr = start;
	  token.length = op_len;
	  PARSER_STREAM (parser) += op_len;
	  return token;
	}

      char quote_char = *start;
      ++start;
      const char *end = skip_quote_char (start, quote_char);

      // Recorded even when the closing quote is missing, so that completion knows which quote the
      // user opened. linespec_lexer_consume_token clears it again when more input follows the
      // closed string.
      parser->completion_quote_char = quote_char;
      if (end == nullptr)
	{
	  // Outside completion a name without its closing quote cannot be delimited, so lexing ends in
	  // an error. linespec_lex_to_end also has no tracker and so passes this error on to its
	  // caller.
	  if (parser->tracker == nullptr)
	    error (_("unmatched quote"));

	  /* Completing: the rest of the input is the name being typed.  */
	  parser->completion_quote_end = nullptr;
	  PARSER_STREAM (parser) = start + strlen (start);
	  token.ptr = start;
	  token.length = PARSER_STREAM (parser) - start;
	  return token;
	}

      parser->completion_quote_end = end;
      token.ptr = start;
      token.length = end - start;
      // Steps over the closing quote, which leaves the stream at what follows, for example at the
      // colon of a quoted file name and its line.
      PARSER_STREAM (parser) = end + 1;
      return token;
    }

  const char *p = start;
  while (true)
    {
      if (isspace ((unsigned char) *p))
	{
	  // All the blanks are looked past at once. If a keyword starts behind them, P still stands at
	  // the first blank, so the token for "main  if x" is "main" with length 4.
	  const char *q = skip_spaces (p);
	  /* Blanks stay inside the name unless a keyword follows.  */
	  if (linespec_lexer_lex_keyword (q) != nullptr)
	    break;
	  p = q;
	  continue;
	}

      if (*p == '\0')
	break;

      // A single colon ends the token and separates file, function, label and line. The three
      // cases before the break are colons that belong to the name. A new one has to be placed
      // before the break as well.
      if (*p == ':')
	{
	  if (p[1] == ':')
	    {
	      /* The scope operator.  */
	      p += 2;
	      continue;
	    }
	  // In "foo[abi:cxx11]" the colon is at offset 7 and the four characters before it are "[abi".
	  // The length test keeps the comparison from reading before the start of the token.
	  if (p - start >= 4 && strncmp (p - 4, "[abi", 4) == 0)
	    {
	      /* An ABI tag: "[abi:cxx11]".  */
	      ++p;
	      continue;
	    }
	  // In "c:/x.c:12" the first colon is at offset 1 and is followed by a slash, so it stays in
	  // the name. The second one ends the token, which gives the file name "c:/x.c".
	  if (p - start == 1 && p[1] == '/')
	    {
	      /* A drive letter.  */
	      ++p;
	      continue;
	    }
	  break;
	}

      // In a quote-enclosed linespec the opening quote was dropped by parse_linespec, so the
      // closing one turns up in the middle of lexing. It ends the name here and
      // linespec_lexer_lex_one then reports it as the end of the input. Other quotes remain part
      // of the name.
      if (parser->is_quote_enclosed
	  && strchr (linespec_quote_characters, *p) != nullptr
	  && is_closing_quote_enclosed (p))
	break;

      if (*p == '<' || *p == '(')
	{
	  if (parser->state.language->la_language == language_cplus)
	    {
	      // Blanks before the bracket are ignored, so "operator <" is treated like "operator<".
	      // Without this case skip_balanced_group would take the operator's "<" for the start of
	      // template arguments and run to the end of the text looking for the match.
	      const char *last = remove_trailing_whitespace (start, p);
	      if (ends_with_operator_word (start, last - start))
		{
		  /* "operator<" and "operator<<" are names.  */
		  if (*p == '<')
		    {
		      // One or two "<" are taken. In "operator<<<int>" the first two belong to the name;
		      // the third no longer follows the bare word "operator" and is skipped as a balanced
		      // group. For "operator(" this branch does nothing and "()" is skipped as a group.
		      ++p;
		      if (*p == '<')
			++p;
		      continue;
		    }
		}
	    }
	  p = skip_balanced_group (p);
	  continue;
	}

      if (*p == ',')
	{
	  if (parser->state.language->la_language == language_cplus
	      && p - start > 8)
	    {
	      // The search for "operator" is limited to the text before the comma, so an operator name
	      // later in the input cannot keep this comma inside the token.
	      std::string so_far (start, p - start);
	      size_t op = so_far.find ("operator");
	      if (op != std::string::npos
		  && is_operator_name (so_far.c_str () + op))
		{
		  /* "operator," keeps its comma.  */
		  ++p;
		  continue;
		}
	    }
	  break;
	}

      ++p;
    }

  token.ptr = start;
  token.length = p - start;
  PARSER_STREAM (parser) = p;
  return token;
}

/* The current token, lexing a new one when it was consumed.  */

static linespec_token
linespec_lexer_lex_one (linespec_parser *parser)
{
  if (parser->lexer.current.type != LSTOKEN_CONSUMED)
    return parser->lexer.current;

  PARSER_STREAM (parser) = skip_spaces (PARSER_STREAM (parser));

  linespec_token &tok = parser->lexer.current;
  const char *keyword = linespec_lexer_lex_keyword (PARSER_STREAM (parser));
  if (keyword != nullptr)
    {
      /* The stream stays at the keyword, where lexing stops.  */
      tok.type = LSTOKEN_KEYWORD;
      tok.keyword = keyword;
      tok.ptr = PARSER_STREAM (parser);
      tok.length = strlen (keyword);
      return tok;
    }

  char c = *PARSER_STREAM (parser);
  switch (c)
    {
    case '\0':
      tok.type = LSTOKEN_EOI;
      tok.ptr = PARSER_STREAM (parser);
      tok.length = 0;
      break;

    // A sign or digit need not start a number. When linespec_lexer_lex_number refuses the text, as
    // for "3d_init", the same characters are read as a name.
    case '+': case '-':
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      if (!linespec_lexer_lex_number (parser, &tok))
	tok = linespec_lexer_lex_string (parser);
      break;

    case ':':
      // A leading "::" names something in the global scope and belongs to the string, so "::foo"
      // is one token. A lone colon is a token of its own.
      if (PARSER_STREAM (parser)[1] == ':')
	tok = linespec_lexer_lex_string (parser);
      else
	{
	  tok.type = LSTOKEN_COLON;
	  tok.ptr = PARSER_STREAM (parser);
	  tok.length = 1;
	  ++PARSER_STREAM (parser);
	}
      break;

    case '\'': case '\"':
      // The quote that closes the whole linespec is reported as the end of the input. The stream
      // moves past it, so a keyword behind it could still be reached through the stream.
      if (parser->is_quote_enclosed
	  && is_closing_quote_enclosed (PARSER_STREAM (parser)))
	{
	  ++PARSER_STREAM (parser);
	  tok.type = LSTOKEN_EOI;
	  tok.ptr = PARSER_STREAM (parser);
	  tok.length = 0;
	}
      else
	tok = linespec_lexer_lex_string (parser);
      break;

    case ',':
      tok.type = LSTOKEN_COMMA;
      tok.ptr = PARSER_STREAM (parser);
      tok.length = 1;
      ++PARSER_STREAM (parser);
      break;

    default:
      tok = linespec_lexer_lex_string (parser);
      break;
    }

  return tok;
}

/* Consume the current token and return the next one.  */

static linespec_token
linespec_lexer_consume_token (linespec_parser *parser)
{
  vorn_assert (parser->lexer.current.type != LSTOKEN_EOI);

  // False when a string runs to the very end of the text. The completion word then stays at the
  // start of that string, because it is the word still being typed, instead of moving to the empty
  // end.
  bool advance_word = (parser->lexer.current.type != LSTOKEN_STRING
		       || *PARSER_STREAM (parser) != '\0');

  /* A quoted string left behind with more input after it was closed.  */
  if (parser->completion_quote_char != '\0')
    {
      vorn_assert (parser->lexer.current.type == LSTOKEN_STRING);
      // If nothing follows the closing quote, the quote data is kept: linespec_complete needs it
      // to see that the quote was closed just now.
      if (*PARSER_STREAM (parser) != '\0')
	{
	  parser->completion_quote_char = '\0';
	  parser->completion_quote_end = nullptr;
	}
    }

  parser->lexer.current.type = LSTOKEN_CONSUMED;
  linespec_lexer_lex_one (parser);

  // A string becomes the word to complete. After other tokens the word is the rest of the text,
  // for example the empty text after the colon of "foo.c:".
  if (parser->lexer.current.type == LSTOKEN_STRING)
    parser->completion_word = parser->lexer.current.ptr;
  else if (advance_word)
    parser->completion_word = PARSER_STREAM (parser);

  return parser->lexer.current;
}

/* The next token, without consuming the current one.  */

static linespec_token
linespec_lexer_peek_token (linespec_parser *parser)
{
  // Peeking is done by really consuming and then putting everything back. All five members that
  // linespec_lexer_consume_token can change are saved; if it comes to change another, that one has
  // to be saved here too, or a peek would alter the parse.
  const char *saved_stream = PARSER_STREAM (parser);
  linespec_token saved_token = parser->lexer.current;
  const char *saved_word = parser->completion_word;
  int saved_quote_char = parser->completion_quote_char;
  const char *saved_quote_end = parser->completion_quote_end;

  // The assertion about the end of the input applies here as well, so there is no peeking beyond
  // LSTOKEN_EOI.
  linespec_token next = linespec_lexer_consume_token (parser);

  PARSER_STREAM (parser) = saved_stream;
  parser->lexer.current = saved_token;
  parser->completion_word = saved_word;
  parser->completion_quote_char = saved_quote_char;
  parser->completion_quote_end = saved_quote_end;
  return next;
}

/* The text of TOKEN: the keyword, or its characters without trailing
   blanks.  */

static vorn::unique_xmalloc_ptr<char>
copy_token_string (const linespec_token &token)
{
  // Keyword tokens are copied from the table entry. For other tokens the length is cut back to the
  // last character that is no blank, so "main " becomes "main". The caller owns the string and may
  // release it into the result.
  if (token.type == LSTOKEN_KEYWORD)
    return make_unique_xstrdup (token.keyword);

  const char *str = token.ptr;
  const char *s = remove_trailing_whitespace (str, str + token.length);
  return vorn::unique_xmalloc_ptr<char> (savestring (str, s - str));
}

[[noreturn]] static void
unexpected_linespec_error (linespec_parser *parser)
{
  // Reports the current token, since that is what linespec_lexer_lex_one returns while it is
  // unconsumed. Callers that object to the token behind it therefore have to consume first. Tokens
  // without useful text, such as a colon, are named by their type alone.
  linespec_token token = linespec_lexer_lex_one (parser);

  if (token.type == LSTOKEN_STRING || token.type == LSTOKEN_NUMBER
      || token.type == LSTOKEN_KEYWORD)
    {
      vorn::unique_xmalloc_ptr<char> string = copy_token_string (token);
      error (_("malformed linespec error: unexpected %s, \"%s\""),
	     token_type_strings[token.type], string.get ());
    }
  else
    error (_("malformed linespec error: unexpected %s"),
	   token_type_strings[token.type]);
}

void
linespec_lex_to_end (const char **stringp)
{
  if (stringp == nullptr || *stringp == nullptr)
    return;

  // The lexer alone is used, without any lookup, to find how much of the text belongs to the
  // linespec. There is no symtab, no tracker and no canonical output. *STRINGP is advanced at the
  // end, so it is unchanged if lexing raises an error.
  linespec_parser parser (0, current_language, nullptr, nullptr, 0,
			  nullptr);
  parser.lexer.saved_arg = *stringp;
  PARSER_STREAM (&parser) = *stringp;

  const char *orig = *stringp;
  linespec_token token;
  do
    {
      /* Stop before a comma.  */
      token = linespec_lexer_peek_token (&parser);
      // For "foo.c:10, 20" the loop consumes the name, the colon and the number, and stops with
      // the stream at the comma, so the caller can read the second half of a range. Peeking is
      // needed because consuming the comma would move the stream past it.
      if (token.type == LSTOKEN_COMMA)
	break;
      token = linespec_lexer_consume_token (&parser);
    }
  while (token.type != LSTOKEN_EOI && token.type != LSTOKEN_KEYWORD);

  *stringp += PARSER_STREAM (&parser) - orig;
}

/* Errors of names not found.  */

[[noreturn]] static void
symbol_not_found_error (const char *symbol, const char *filename)
{
  // A null name prints as an empty string; the later test of the first character also relies on
  // this. The order of the checks matters: without any symbols loaded, that is the more useful
  // message whatever the name was. All of them use NOT_FOUND_ERROR, which callers can tell from
  // other failures.
  if (symbol == nullptr)
    symbol = "";

  if (!have_full_symbols ()
      && !have_partial_symbols ()
      && !have_minimal_symbols ())
    throw_error (NOT_FOUND_ERROR,
		 _("No symbol table is loaded.  Use the \"file\" command."));

  if (*symbol == '$')
    {
      if (filename != nullptr)
	throw_error (NOT_FOUND_ERROR,
		     _("Undefined convenience variable or function \"%s\" "
		       "not defined in \"%s\"."), symbol, filename);
      throw_error (NOT_FOUND_ERROR,
		   _("Undefined convenience variable or function \"%s\" "
		     "not defined."), symbol);
    }

  if (filename != nullptr)
    throw_error (NOT_FOUND_ERROR,
		 _("Function \"%s\" not defined in \"%s\"."),
		 symbol, filename);
  throw_error (NOT_FOUND_ERROR, _("Function \"%s\" not defined."), symbol);
}

// Reports a missing label with NOT_FOUND_ERROR. A null FUNCTION means that the label was looked
// for in the current function, which the message then says.
[[noreturn]] static void
undefined_label_error (const char *function, const char *label)
{
  if (function != nullptr)
    throw_error (NOT_FOUND_ERROR,
		 _("No label \"%s\" defined in function \"%s\"."),
		 label, function);
  throw_error (NOT_FOUND_ERROR,
	       _("No label \"%s\" defined in current function."), label);
}

/* Recording results.  */

static struct program_space *
symtab_pspace (struct symtab *s)
{
  return s->compunit ()->objfile ()->pspace;
}

/* Whether ADDR of PSPACE is new in the state's address set; it is added
   then.  */

static bool
maybe_add_address (linespec_state *self, struct program_space *pspace,
		   CORE_ADDR addr)
{
  // The insertion both tests and records, so call it once per position and only when the position
  // will be used. A later position with the same address and program space is refused.
  return self->addr_set.insert ({pspace, addr}).second;
}

/* Append SAL to SALS with its canonical name: SYMNAME, or the line, or
   with LITERAL_CANONICAL the text SYMNAME itself.  */

static void
add_sal_to_sals (linespec_state *self, std::vector<symtab_and_line> *sals,
		 struct symtab_and_line *sal, const char *symname,
		 int literal_canonical)
{
  // The vector has to be the one whose positions all went through this function: canonical_names
  // is resized to its length, and the two are matched by index later in filter_results and
  // decode_line_2.
  sals->push_back (*sal);

  if (self->canonical == nullptr)
    return;

  self->canonical_names.resize (sals->size ());
  linespec_canonical_name &canonical = self->canonical_names.back ();

  // With a symtab, a function "main" gets the suffix "main", or "main:12" in Ada, where the line
  // tells overloaded names apart. Without a name the line stands in, as "12". The symtab is
  // recorded so that canonical_to_fullform can put the file in front.
  if (!literal_canonical && sal->symtab != nullptr)
    {
      symtab_to_fullname (sal->symtab);

      if (symname != nullptr && sal->line != 0
	  && self->language->la_language == language_ada)
	canonical.suffix.reset (xstrprintf ("%s:%d", symname, sal->line));
      else if (symname != nullptr)
	canonical.suffix = make_unique_xstrdup (symname);
      else
	canonical.suffix.reset (xstrprintf ("%d", sal->line));
      canonical.symtab = sal->symtab;
    }
  else
    {
      // Reached for literal names, such as the text of an address, and for positions without a
      // symtab, such as functions known from minimal symbols alone. The null symtab makes the
      // suffix the complete canonical name. "<unknown>" is used when there is no name, so the
      // suffix is set in this branch too.
      canonical.suffix
	= make_unique_xstrdup (symname != nullptr ? symname : "<unknown>");
      canonical.symtab = nullptr;
    }
}

/* The full form of a canonical name: the symtab's full name, ":" and the
   suffix, or the suffix alone.  */

static std::string
canonical_to_fullform (const linespec_canonical_name *canonical)
{
  // The full file name is used so that two files with the same base name give different results.
  // This string is what filter_results compares with, so a change of its form would stop filters
  // saved in the old form from matching.
  if (canonical->symtab == nullptr)
    return canonical->suffix.get ();
  return string_printf ("%s:%s", symtab_to_fullname (canonical->symtab),
			canonical->suffix.get ());
}

/* Source files.  */

/* Every symtab whose file name matches FILE, once each, in the order
   found, in SEARCH_PSPACE or in every program space not starting up.  */

static std::vector<symtab *>
collect_symtabs_from_filename (const char *file,
			       struct program_space *search_pspace)
{
  // The vector keeps the order found while the set removes repeats; iterating the set instead
  // would give an unpredictable order. The guard restores the program space that the loop
  // switches. An empty result is not an error here, unlike in symtabs_from_filename.
  std::vector<symtab *> result;
  std::unordered_set<symtab *> seen;
  scoped_restore_current_program_space restore_pspace;

  for (struct program_space *pspace : program_spaces)
    {
      if (search_pspace != nullptr && search_pspace != pspace)
	continue;
      // The symbols of a program space still starting up are not ready for use. The searches over
      // all program spaces in this file make the same test, and code that gets a single symtab
      // asserts it.
      if (pspace->executing_startup)
	continue;

      set_current_program_space (pspace);
      iterate_over_symtabs (file, [&] (symtab *s)
	{
	  if (seen.insert (s).second)
	    result.push_back (s);
	  // False tells iterate_over_symtabs to carry on, so that all matching symtabs are collected
	  // and not just the first.
	  return false;
	});
    }

  return result;
}

static std::vector<symtab *>
symtabs_from_filename (const char *filename,
		       struct program_space *search_pspace)
{
  // Returns at least one symtab or raises NOT_FOUND_ERROR. The message depends on whether any
  // symbols are loaded at all, because the advice to the user differs.
  std::vector<symtab *> result
    = collect_symtabs_from_filename (filename, search_pspace);

  if (result.empty ())
    {
      if (!have_full_symbols () && !have_partial_symbols ())
	throw_error (NOT_FOUND_ERROR,
		     _("No symbol table is loaded.  "
		       "Use the \"file\" command."));
      throw_error (NOT_FOUND_ERROR, _("No source file named %s."), filename);
    }

  return result;
}

/* Symbol searches.  */

/* What the symbol searches collect.  */

struct collect_info
{
  // Carries the query and the destination vectors through the callbacks of a search. The pointers
  // are borrowed: the caller sets all of them before searching and keeps their targets alive until
  // the search is over. Derived collectors change which symbols are kept.
  virtual ~collect_info () = default;

  linespec_state *state;
  std::vector<symtab *> *file_symtabs;
  struct
  {
    std::vector<block_symbol> *symbols;
    std::vector<bound_minimal_symbol> *minimal_symbols;
  } result;

  /* Keep functions, or anything in list mode; the search goes on.  */
  virtual bool add_symbol (block_symbol *bsym)
  {
    // LOC_BLOCK marks functions. For a breakpoint on "count", a variable of that name is dropped
    // here, while list mode keeps it so that its declaration can be shown. True is returned for
    // dropped symbols as well, because stopping would lose later overloads.
    if (state->list_mode || bsym->symbol->aclass () == LOC_BLOCK)
      result.symbols->push_back (*bsym);
    return true;
  }
};

/* The collector of symbol_searcher: every symbol.  */

struct symbol_searcher_collect_info : public collect_info
{
  bool add_symbol (block_symbol *bsym) override
  {
    result.symbols->push_back (*bsym);
    return true;
  }
};

/* Search the static block of SYMTAB's compunit and the blocks enclosing
   it.  */

static void
iterate_over_file_blocks (struct symtab *symtab,
			  const lookup_name_info &name, domain_enum domain,
			  symbol_found_callback_ftype callback,
			  const struct language_defn *language)
{
  // Starts at the static block and follows the superblocks, which leads to the global block, so
  // file-local and external symbols are both seen. The result of each block's search is not used:
  // matches in the static block do not keep the global one from being searched.
  const struct blockvector *bv = symtab->compunit ()->blockvector ();
  if (bv == nullptr)
    return;

  for (const struct block *block = bv->static_block ();
       block != nullptr;
       block = block->superblock ())
    language->iterate_over_symbols (block, name, domain, callback);
}

/* Per object file, whether each of its units' block vectors holds the
   block of an inlined function: only then can a local block hold an
   inlined function's symbol.  Every name a location spec looks up would
   otherwise search every local block of every unit.  */

typedef std::unordered_map<const blockvector *, bool> inlined_blocks_map;
// The cache hangs on the object file through the registry, so it goes away together with the
// object file and its block vectors. A global map keyed by the same pointers could be left with
// entries for freed memory.
static const registry<objfile>::key<inlined_blocks_map> inlined_blocks_key;

static bool
blockvector_has_inlined_block (struct objfile *objfile,
			       const struct blockvector *bv)
{
  // The first question about a block vector scans its local blocks until an inlined one turns up;
  // later questions are answered from the map. A negative answer is stored too, which is the case
  // that saves the most work.
  inlined_blocks_map *known = inlined_blocks_key.get (objfile);
  if (known == nullptr)
    known = inlined_blocks_key.emplace (objfile);

  auto it = known->find (bv);
  if (it != known->end ())
    return it->second;

  bool found = false;
  for (int i = FIRST_LOCAL_BLOCK; i < bv->num_blocks () && !found; i++)
    found = block_inlined_p (bv->block (i));
  known->emplace (bv, found);
  return found;
}

/* Search every symtab of every eligible program space, expanding only
   those that may hold NAME; with INCLUDE_INLINE also the inlined
   functions of the local blocks.  */

static void
iterate_over_all_matching_symtabs
  (linespec_state *state, const lookup_name_info &lookup_name,
   const domain_enum name_domain, enum search_domain search_domain,
   struct program_space *search_pspace, bool include_inline,
   symbol_found_callback_ftype callback)
{
  // Walks program spaces, object files and units in turn. Each step relies on the one before:
  // symtabs must be expanded before the loop over the units can see them. The last program space
  // visited stays current, and decode_line_full and decode_line_1 hold a guard that restores the
  // original one.
  for (struct program_space *pspace : program_spaces)
    {
      if (search_pspace != nullptr && search_pspace != pspace)
	continue;
      if (pspace->executing_startup)
	continue;

      set_current_program_space (pspace);

      for (objfile *objfile : pspace->objfiles ())
	{
	  objfile->expand_symtabs_matching (nullptr, &lookup_name, nullptr,
					    nullptr,
					    (SEARCH_GLOBAL_BLOCK
					     | SEARCH_STATIC_BLOCK),
					    UNDEF_DOMAIN, search_domain);

	  for (compunit_symtab *cu : objfile->compunits ())
	    {
	      struct symtab *symtab = cu->primary_filetab ();

	      iterate_over_file_blocks (symtab, lookup_name, name_domain,
					callback, state->language);

	      if (!include_inline)
		continue;

	      // Local blocks are searched just when the cache says that the unit holds an inlined
	      // function. The static and global blocks were covered above, so the loop starts at
	      // FIRST_LOCAL_BLOCK and does not report their symbols twice.
	      const struct blockvector *bv = cu->blockvector ();
	      if (bv == nullptr
		  || !blockvector_has_inlined_block (objfile, bv))
		continue;
	      for (int i = FIRST_LOCAL_BLOCK; i < bv->num_blocks (); i++)
		{
		  const struct block *block = bv->block (i);
		  state->language->iterate_over_symbols
		    (block, lookup_name, name_domain,
		     [&] (block_symbol *bsym)
		     {
		       /* Only inlined functions are new here.  */
		       if (bsym->symbol->is_inlined ())
			 return callback (bsym);
		       return true;
		     });
		}
	    }
	}
    }
}

/* Whether TYPE is a minimal-symbol type of a file-local symbol.  */

static bool
msymbol_type_is_file_local (enum minimal_symbol_type type)
{
  return (type == mst_file_text || type == mst_file_data
	  || type == mst_file_bss);
}

/* Add MINSYM of OBJFILE to MSYMS when it fits: with SYMTAB, a function
   must lie in it; outside list mode, only functions count.  */

static void
add_minsym (struct minimal_symbol *minsym, struct objfile *objfile,
	    struct symtab *symtab, int list_mode,
	    std::vector<bound_minimal_symbol> *msyms)
{
  if (symtab != nullptr)
    {
      // Decides by the line table: the function's address is looked up and the symtab found there
      // has to be the one asked for. Minimal symbols that are no functions skip this test and are
      // left to the list mode test below.
      CORE_ADDR func_addr;
      if (msymbol_is_function (objfile, minsym, &func_addr))
	{
	  symtab_and_line sal = find_pc_sect_line (func_addr, nullptr, 0);
	  if (symtab != sal.symtab)
	    return;
	}
    }

  if (!list_mode && !msymbol_is_function (objfile, minsym))
    return;

  msyms->push_back ({minsym, objfile});
}

static void
search_minsyms_for_name (struct collect_info *info,
			 const lookup_name_info &name,
			 struct program_space *search_pspace,
			 struct symtab *symtab)
{
  // Candidates are gathered in a local vector first, because whether a trampoline is wanted can be
  // decided only when all the symbols of that name are known.
  std::vector<bound_minimal_symbol> minsyms;

  if (symtab == nullptr)
    {
      for (struct program_space *pspace : program_spaces)
	{
	  if (search_pspace != nullptr && search_pspace != pspace)
	    continue;
	  if (pspace->executing_startup)
	    continue;

	  set_current_program_space (pspace);

	  for (objfile *objfile : pspace->objfiles ())
	    iterate_over_minimal_symbols
	      (objfile, name, [&] (struct minimal_symbol *msym)
	       {
		 add_minsym (msym, objfile, nullptr,
			     info->state->list_mode, &minsyms);
		 return false;
	       });
	}
    }
  else if (search_pspace == nullptr
	   || symtab_pspace (symtab) == search_pspace)
    {
      // Minimal symbols carry no source file, so those of the symtab's whole object file are
      // searched and add_minsym picks the ones whose code lies in the symtab.
      set_current_program_space (symtab_pspace (symtab));
      struct objfile *objfile = symtab->compunit ()->objfile ();
      iterate_over_minimal_symbols
	(objfile, name, [&] (struct minimal_symbol *msym)
	 {
	   add_minsym (msym, objfile, symtab, info->state->list_mode,
		       &minsyms);
	   return false;
	 });
    }

  /* A trampoline to an exported function that was found as well adds
     nothing.  */
  for (const bound_minimal_symbol &item : minsyms)
    {
      bool skip = false;
      if (item.minsym->type () == mst_solib_trampoline)
	for (const bound_minimal_symbol &item2 : minsyms)
	  {
	    if (&item2 == &item)
	      continue;
	    // A trampoline leads to an exported function, so a file-local function that merely shares
	    // the name does not replace it. The names are compared in linkage form, which tells
	    // overloads apart. This step compares pairs, but its outer work is done for trampolines
	    // alone.
	    if (msymbol_type_is_file_local (item2.minsym->type ()))
	      continue;
	    if (strcmp (item.minsym->linkage_name (),
			item2.minsym->linkage_name ()) != 0)
	      continue;
	    skip = true;
	    break;
	  }

      if (!skip)
	info->result.minimal_symbols->push_back (item);
    }
}

/* Search NAME in INFO's file symtabs.  */

static void
add_matching_symbols_to_info (const char *name,
			      symbol_name_match_type name_match_type,
			      enum search_domain search_domain,
			      struct collect_info *info,
			      struct program_space *pspace)
{
  // The common search step for functions, methods and symbol_searcher. A null entry in the file
  // list searches all files and always adds minimal symbols. A real symtab searches its own blocks
  // and is skipped when PSPACE is given and differs from its program space.
  lookup_name_info lookup_name (name, name_match_type);

  for (symtab *elt : *info->file_symtabs)
    {
      if (elt == nullptr)
	{
	  iterate_over_all_matching_symtabs
	    (info->state, lookup_name, VAR_DOMAIN, search_domain, pspace, true,
	     [&] (block_symbol *bsym) { return info->add_symbol (bsym); });
	  search_minsyms_for_name (info, lookup_name, pspace, nullptr);
	}
      else if (pspace == nullptr || pspace == symtab_pspace (elt))
	{
	  // The length before the search tells whether this file contributed something. Testing for an
	  // empty vector would be wrong, because the vector may hold matches from earlier files or
	  // names.
	  size_t prev_len = info->result.symbols->size ();

	  struct program_space *elt_pspace = symtab_pspace (elt);
	  vorn_assert (!elt_pspace->executing_startup);
	  set_current_program_space (elt_pspace);
	  iterate_over_file_blocks
	    (elt, lookup_name, VAR_DOMAIN,
	     [&] (block_symbol *bsym) { return info->add_symbol (bsym); },
	     info->state->language);

	  /* Assembler sources have no debug symbols for their functions:
	     their minimal symbols stand in.  */
	  if (prev_len == info->result.symbols->size ()
	      && elt->language () == language_asm)
	    search_minsyms_for_name (info, lookup_name, pspace, elt);
	}
    }
}

/* Classes and methods.  */

/* The classes, unions and namespaces named CLASS_NAME.  */

static std::vector<block_symbol>
lookup_prefix_sym (linespec_state *state, std::vector<symtab *> *file_symtabs,
		   const char *class_name)
{
  std::vector<block_symbol> result;
  std::unordered_set<symbol *> seen;
  lookup_name_info lookup_name (class_name, symbol_name_match_type::FULL);

  // Keeps type symbols whose type is a struct, a union or a namespace once typedefs are resolved.
  // The set is needed because two domains are searched and the same symbol may turn up in both.
  // True is returned in every case so that the search goes on.
  auto collect = [&] (block_symbol *bsym)
    {
      struct symbol *sym = bsym->symbol;
      if (sym->aclass () != LOC_TYPEDEF)
	return true;
      struct type *t = check_typedef (sym->type ());
      if (t->code () != TYPE_CODE_STRUCT && t->code () != TYPE_CODE_UNION
	  && t->code () != TYPE_CODE_NAMESPACE)
	return true;
      if (seen.insert (sym).second)
	result.push_back (*bsym);
      return true;
    };

  for (symtab *elt : *file_symtabs)
    {
      if (elt == nullptr)
	{
	  iterate_over_all_matching_symtabs (state, lookup_name,
					     STRUCT_DOMAIN, ALL_DOMAIN,
					     nullptr, false, collect);
	  iterate_over_all_matching_symtabs (state, lookup_name,
					     VAR_DOMAIN, ALL_DOMAIN,
					     nullptr, false, collect);
	}
      else
	{
	  struct program_space *pspace = symtab_pspace (elt);
	  vorn_assert (!pspace->executing_startup);
	  set_current_program_space (pspace);
	  iterate_over_file_blocks (elt, lookup_name, STRUCT_DOMAIN, collect,
				    state->language);
	  iterate_over_file_blocks (elt, lookup_name, VAR_DOMAIN, collect,
				    state->language);
	}
    }

  return result;
}

/* Append to RESULT_NAMES the physical names of T's methods named
   METHOD_NAME, and to SUPERCLASSES its direct base classes.  */

static void
find_methods (struct type *t, enum language t_lang, const char *method_name,
	      std::vector<const char *> *result_names,
	      std::vector<struct type *> *superclasses)
{
  // The name is taken before typedefs are resolved, so a typedef that names an otherwise anonymous
  // class still counts as a name. When there is none, the function also leaves SUPERCLASSES alone.
  const char *class_name = t->name ();

  t = check_typedef (t);

  /* An anonymous class has no methods to name.  */
  if (class_name == nullptr)
    return;

  if (t->code () == TYPE_CODE_STRUCT || t->code () == TYPE_CODE_UNION)
    {
      lookup_name_info lookup_name (method_name,
				    symbol_name_match_type::FULL);
      // The matcher comes from the class's own language, not the current one, so that the rules
      // for comparing names fit how the class was written.
      symbol_name_matcher_ftype *matcher
	= language_def (t_lang)->get_symbol_name_matcher (lookup_name);

      for (int method_counter = TYPE_NFN_FIELDS (t) - 1;
	   method_counter >= 0;
	   --method_counter)
	{
	  const char *method_name_here
	    = TYPE_FN_FIELDLIST_NAME (t, method_counter);

	  if (matcher (method_name_here, lookup_name, nullptr))
	    {
	      struct fn_field *f = TYPE_FN_FIELDLIST1 (t, method_counter);

	      for (int field_counter
		     = TYPE_FN_FIELDLIST_LENGTH (t, method_counter) - 1;
		   field_counter >= 0;
		   --field_counter)
		{
		  // A stub has no complete description, so its physical name is not taken. All other
		  // overloads are added; the parameter list is not looked at here.
		  if (TYPE_FN_FIELD_STUB (f, field_counter))
		    continue;
		  result_names->push_back (TYPE_FN_FIELD_PHYSNAME
					   (f, field_counter));
		}
	    }
	}
    }

  for (int ibase = 0; ibase < TYPE_N_BASECLASSES (t); ibase++)
    superclasses->push_back (TYPE_BASECLASS (t, ibase));
}

/* The methods named NAME of the base classes SUPERCLASSES, one level up
   at a time until some are found.  */

static void
find_superclass_methods (std::vector<struct type *> &&superclasses,
			 const char *name, enum language name_language,
			 std::vector<const char *> *result_names)
{
  // New results are detected by the growth of the vector, since it may hold names before the call.
  // The loop finishes one whole level before it tests, so two direct bases that both have the
  // method both contribute, while a method further up is treated as hidden.
  size_t old_len = result_names->size ();

  while (true)
    {
      std::vector<struct type *> new_supers;

      for (struct type *t : superclasses)
	find_methods (t, name_language, name, result_names, &new_supers);

      if (result_names->size () != old_len || new_supers.empty ())
	break;

      superclasses = std::move (new_supers);
    }
}

/* Find the methods METHOD_NAME of the classes CLASS_NAME names.  */

static void
find_method (linespec_state *self, std::vector<symtab *> *file_symtabs,
	     const char *class_name, const char *method_name,
	     struct collect_info *info)
{
  std::vector<block_symbol> sym_classes
    = lookup_prefix_sym (self, file_symtabs, class_name);

  // The text is not shown: find_linespec_symbols catches NOT_FOUND_ERROR and returns with empty
  // vectors, and its callers then report the name as the user wrote it. The error code is what
  // matters.
  if (sym_classes.empty ())
    throw_error (NOT_FOUND_ERROR,
		 _("see caller, this text doesn't matter"));

  // Puts classes of the same program space next to each other, which the loop below needs to
  // handle them as one batch. std::less is used because the built-in "<" gives no defined order
  // for unrelated pointers.
  std::sort (sym_classes.begin (), sym_classes.end (),
	     [] (const block_symbol &a, const block_symbol &b)
	     {
	       struct program_space *pa = symtab_pspace (a.symbol->symtab ());
	       struct program_space *pb = symtab_pspace (b.symbol->symtab ());
	       if (pa != pb)
		 return std::less<program_space *> () (pa, pb);
	       return std::less<symbol *> () (a.symbol, b.symbol);
	     });

  std::vector<const char *> result_names;
  std::vector<struct type *> superclass_vec;
  size_t last_result_len = 0;

  for (size_t ix = 0; ix < sym_classes.size (); ++ix)
    {
      // Goes through the classes one by one, collecting physical names and direct bases, and acts
      // when the last class of a program space is reached. Base classes are tried just when none
      // of the batch's own classes has the method. The names are then looked up as functions in
      // that program space.
      struct symbol *sym = sym_classes[ix].symbol;
      struct program_space *pspace = symtab_pspace (sym->symtab ());
      vorn_assert (!pspace->executing_startup);
      set_current_program_space (pspace);

      struct type *t = check_typedef (sym->type ());
      find_methods (t, sym->language (), method_name, &result_names,
		    &superclass_vec);

      /* The last class of this program space: look up the names.  */
      if (ix == sym_classes.size () - 1
	  || pspace != symtab_pspace (sym_classes[ix + 1].symbol->symtab ()))
	{
	  if (result_names.size () == last_result_len)
	    find_superclass_methods (std::move (superclass_vec), method_name,
				     sym->language (), &result_names);

	  for (const char *name : result_names)
	    add_matching_symbols_to_info (name, symbol_name_match_type::FULL,
					  FUNCTIONS_DOMAIN, info, pspace);

	  // The batch is done, so names and bases are dropped before the next program space starts.
	  // Left in place, they would be looked up again there and would hide that its own classes
	  // have no such method.
	  result_names.clear ();
	  superclass_vec.clear ();
	  last_result_len = 0;
	}
    }

  if (info->result.symbols->empty () && info->result.minimal_symbols->empty ())
    throw_error (NOT_FOUND_ERROR,
		 _("see caller, this text doesn't matter"));
}

/* The position of the last top-level "::" in NAME, or null.  */

static const char *
find_last_toplevel_scope (const char *name)
{
  // For "A::B::m" the first "::" is at 1 and the second at 4, so 4 is returned and the caller
  // splits the name into "A::B" and "m". Colons inside template arguments or parameters are not at
  // the top level and do not count.
  const char *last = nullptr;

  for (const char *p = find_toplevel_char (name, ':');
       p != nullptr;
       p = find_toplevel_char (p + 1, ':'))
    {
      if (p[1] == ':')
	{
	  last = p;
	  // Steps onto the second colon so that the search resumes after the pair. The following test
	  // of the next character stops the loop when the name ends there.
	  ++p;
	}
      if (p[1] == '\0')
	break;
    }

  return last;
}

/* Find the functions named LOOKUP_NAME in FILE_SYMTABS.  */

static void
find_linespec_symbols (linespec_state *state,
		       std::vector<symtab *> *file_symtabs,
		       const char *lookup_name,
		       symbol_name_match_type name_match_type,
		       std::vector<block_symbol> *symbols,
		       std::vector<bound_minimal_symbol> *minsyms)
{
  // Brings the name into the form in which symbols are stored, for example in its spacing. A null
  // result means that there is no different form to use. CANON owns the text that lookup_name now
  // points to, so it has to live until the function ends.
  vorn::unique_xmalloc_ptr<char> canon
    = cp_canonicalize_string_no_typedefs (lookup_name);
  if (canon != nullptr)
    lookup_name = canon.get ();

  struct collect_info info;
  info.state = state;
  info.file_symtabs = file_symtabs;
  info.result.symbols = symbols;
  info.result.minimal_symbols = minsyms;

  std::vector<std::string> method_names;
  // A selector may stand for several Objective-C methods; each full name is then searched exactly.
  // If find_imps does not recognise the text, it is searched as an ordinary name with the caller's
  // match type.
  if (find_imps (lookup_name, &method_names) != nullptr
      && !method_names.empty ())
    {
      for (const std::string &name : method_names)
	add_matching_symbols_to_info (name.c_str (),
				      symbol_name_match_type::FULL,
				      FUNCTIONS_DOMAIN, &info,
				      state->search_pspace);
    }
  else
    add_matching_symbols_to_info (lookup_name, name_match_type,
				  FUNCTIONS_DOMAIN, &info,
				  state->search_pspace);

  // The class search runs as a last resort. It is what finds a method through a base class: for
  // "Derived::run" where only Base has "run", no function of the full name exists, but find_method
  // gets to it through the bases.
  if (!symbols->empty () || !minsyms->empty ())
    return;

  /* "Class::method" of a method found only through its class.  */
  const char *last = find_last_toplevel_scope (lookup_name);
  if (last == nullptr)
    return;

  std::string klass (lookup_name, last - lookup_name);
  std::string method (last + 2);

  try
    {
      find_method (state, file_symtabs, klass.c_str (), method.c_str (),
		   &info);
    }
  catch (const vorn_exception_error &except)
    {
      // A class or method that is not found is an ordinary outcome and leaves the vectors empty.
      // Other errors, such as an interrupted symbol read, are passed on.
      if (except.error != NOT_FOUND_ERROR)
	throw;
    }
}

/* Labels.  */

/* Search BLOCK for the label NAME (every label starting with NAME in
   COMPLETION_MODE); the labels found go to RESULT, their function
   FUNCTION_SYM to LABEL_FUNCS_RET.  */

static void
find_label_symbols_in_block (const struct block *block, const char *name,
			     struct symbol *function_sym,
			     bool completion_mode,
			     std::vector<block_symbol> *result,
			     std::vector<block_symbol> *label_funcs_ret)
{
  if (completion_mode)
    {
      struct block_iterator iter;
      struct symbol *sym;
      size_t name_len = strlen (name);

      // The name typed so far is compared as a prefix, over its own length. The function is chosen
      // once, by the "case-sensitive" setting, so that completion follows that setting. An empty
      // name matches every label of the block.
      int (*cmp) (const char *, const char *, size_t)
	= case_sensitivity == case_sensitive_off ? strncasecmp : strncmp;

      ALL_BLOCK_SYMBOLS (block, iter, sym)
	{
	  if (symbol_matches_domain (sym->language (), sym->domain (),
				     LABEL_DOMAIN)
	      && cmp (sym->search_name (), name, name_len) == 0)
	    {
	      result->push_back ({sym, block});
	      // Pushed together with the label, which keeps the two output vectors parallel. The
	      // function's block is left null because users of this list need the symbol alone.
	      label_funcs_ret->push_back ({function_sym, nullptr});
	    }
	}
    }
  else
    {
      struct block_symbol label_sym
	= lookup_symbol (name, block, LABEL_DOMAIN, nullptr);

      if (label_sym.symbol != nullptr)
	{
	  result->push_back (label_sym);
	  label_funcs_ret->push_back ({function_sym, nullptr});
	}
    }
}

/* The labels NAME of FUNCTION_SYMBOLS, or of the selected frame's
   function when it is null.  */

static std::vector<block_symbol>
find_label_symbols (linespec_state *self,
		    const std::vector<block_symbol> *function_symbols,
		    std::vector<block_symbol> *label_funcs_ret,
		    const char *name, bool completion_mode = false)
{
  std::vector<block_symbol> result;

  if (function_symbols == nullptr)
    {
      // The selected frame belongs to the user's program space, but an earlier search may have
      // left another one current.
      set_current_program_space (self->program_space);

      const struct block *block;
      {
	scoped_restore_current_language restore_language;
	// Whatever language is current after the call, the guard puts the earlier one back at the
	// closing brace, so that looking for a label does not change how the rest is parsed.
	block = get_selected_block (0);
      }
      // Walks outwards from the innermost block to the first one that belongs to a function. It
      // may be an inlined one. Without a selected frame, or outside any function, the result is
      // empty and not an error.
      for (; block != nullptr && block->function () == nullptr;
	   block = block->superblock ())
	;

      if (block == nullptr)
	return result;

      struct symbol *fn_sym = block->function ();
      find_label_symbols_in_block (block, name, fn_sym, completion_mode,
				   &result, label_funcs_ret);
    }
  else
    {
      for (const block_symbol &elt : *function_symbols)
	{
	  struct symbol *fn_sym = elt.symbol;
	  // Switches to the program space of each function, since the list may span several. The
	  // labels are looked up from the function's own block.
	  set_current_program_space (symtab_pspace (fn_sym->symtab ()));
	  const struct block *block = fn_sym->value_block ();
	  find_label_symbols_in_block (block, name, fn_sym, completion_mode,
				       &result, label_funcs_ret);
	}
    }

  return result;
}

/* Variables standing for lines.  */

static struct line_offset
linespec_parse_variable (linespec_state *self, const char *variable)
{
  int index = 0;
  const char *p;
  struct line_offset offset;

  offset.sign = LINE_OFFSET_NONE;

  // Skips the leading dollar signs and then digits. If the end is reached, the variable is a
  // history reference; "$12abc" or "$x" stop earlier and are names. The same test accepts "$" and
  // "$$", which have no digits.
  p = (variable[1] == '$') ? variable + 2 : variable + 1;
  if (*p == '$')
    ++p;
  while (*p != '\0' && isdigit ((unsigned char) *p))
    ++p;

  if (*p == '\0')
    {
      /* A value-history reference: "$N", "$$N", "$", "$$".  */
      struct value *val_history;

      if (variable[1] == '$')
	{
	  /* "$$N" counts back from the last entry.  */
	  index = -atoi (variable + 2);
	}
      else
	index = atoi (variable + 1);

      val_history = access_value_history (index);
      if (value_type (val_history)->code () != TYPE_CODE_INT)
	error (_("History values used in line "
		 "specs must have integer values."));
      offset.offset = value_as_long (val_history);
    }
  else
    {
      /* A convenience variable; an unknown one is a symbol name.  */
      struct internalvar *ivar = lookup_only_internalvar (variable + 1);
      // An unknown variable is no error here. LINE_OFFSET_UNKNOWN tells parse_linespec to go on
      // and try the text as a name, since "$" may be part of a symbol. A known variable that does
      // not hold an integer does raise an error.
      if (ivar == nullptr)
	offset.sign = LINE_OFFSET_UNKNOWN;
      else
	{
	  LONGEST valx;
	  if (!get_internalvar_integer (ivar, &valx))
	    error (_("Convenience variables used in line "
		     "specs must have integer values."));
	  offset.offset = valx;
	}
    }

  return offset;
}

/* Conversion to positions.  */

/* The position of SYM: the start of a function, a label, or in list mode
   any symbol with a line.  */

static bool
symbol_to_sal (struct symtab_and_line *result, int funfirstline,
	       struct symbol *sym)
{
  // Tries the cases in order of preference and returns false when the symbol gives no usable
  // position, in which case *RESULT is not to be used. Functions work in every mode, and
  // funfirstline decides whether the prologue is skipped.
  if (sym->aclass () == LOC_BLOCK)
    {
      *result = find_function_start_sal (sym, funfirstline);
      return true;
    }

  if (sym->aclass () == LOC_LABEL && sym->value_address () != 0)
    {
      *result = {};
      result->symtab = sym->symtab ();
      result->symbol = sym;
      result->line = sym->line ();
      result->pc = sym->value_address ();
      result->pspace = symtab_pspace (result->symtab);
      // Marks the address as given rather than derived from the line, so a later step does not
      // replace it by the start of the line.
      result->explicit_pc = true;
      return true;
    }

  // A breakpoint needs code, and what is left here are data symbols, types and labels without an
  // address. From this point on list mode and similar uses are served.
  if (funfirstline)
    return false;

  if (sym->line () != 0)
    {
      /* Only static storage has an address worth reporting.  */
      *result = {};
      result->symtab = sym->symtab ();
      result->symbol = sym;
      result->line = sym->line ();
      if (sym->aclass () == LOC_STATIC)
	result->pc = sym->value_address ();
      result->pspace = symtab_pspace (result->symtab);
      return true;
    }

  return false;
}

/* Add the position of the minimal symbol MSYMBOL of OBJFILE.  */

static void
minsym_found (linespec_state *self, struct objfile *objfile,
	      struct minimal_symbol *msymbol,
	      std::vector<symtab_and_line> *result)
{
  // Decides whether func_addr is the entry of a real function. For an indirect function it is so
  // only if gnu_ifunc_resolve_name succeeds, which then stores the target's address in func_addr.
  // Skipping a prologue in the resolver instead would give a position in the wrong function.
  bool want_start_sal = false;
  CORE_ADDR func_addr;
  bool is_function = msymbol_is_function (objfile, msymbol, &func_addr);

  if (is_function)
    {
      const char *msym_name = msymbol->linkage_name ();

      if (msymbol->type () == mst_text_gnu_ifunc
	  || msymbol->type () == mst_data_gnu_ifunc)
	want_start_sal = gnu_ifunc_resolve_name (msym_name, &func_addr);
      else
	want_start_sal = true;
    }

  symtab_and_line sal;

  if (is_function && want_start_sal)
    sal = find_function_start_sal (func_addr, nullptr, self->funfirstline);
  else
    {
      // The object file and the minimal symbol are recorded because nothing else identifies this
      // position: it has neither symtab nor line. Data symbols in list mode and unresolved
      // indirect functions arrive here.
      sal.objfile = objfile;
      sal.msymbol = msymbol;
      /* The function address rather than the symbol's, for an indirect
	 function not resolved yet.  */
      if (is_function)
	sal.pc = func_addr;
      else
	sal.pc = msymbol->value_address (objfile);
      sal.pspace = current_program_space;
    }

  sal.section = msymbol->obj_section (objfile);

  // When a debug symbol has already yielded this address, the minimal symbol adds nothing.
  // convert_linespec_to_sals handles the debug symbols first, so that their richer positions are
  // the ones kept.
  if (maybe_add_address (self, objfile->pspace, sal.pc))
    add_sal_to_sals (self, result, &sal, msymbol->natural_name (), 0);
}

/* Whether the minimal symbols hold an indirect function whose target is
   the entry of SYM.  */

static bool
symbol_is_ifunc_target (const std::vector<bound_minimal_symbol> &minsyms,
			struct symbol *sym)
{
  // Compares the address of each indirect minimal symbol with the entry of SYM. A match means that
  // the debug symbol describes the code at the indirect symbol itself; the caller then skips it
  // and leaves the name to minsym_found, which resolves the target.
  CORE_ADDR addr = sym->value_block ()->entry_pc ();

  for (const bound_minimal_symbol &elem : minsyms)
    {
      if (elem.minsym->type () == mst_text_gnu_ifunc
	  || elem.minsym->type () == mst_data_gnu_ifunc)
	{
	  // A symbol of the data kind holds the address of a function descriptor, so it has to be
	  // converted into a code address before it can be compared with an entry address.
	  CORE_ADDR msym_addr = elem.value_address ();
	  if (elem.minsym->type () == mst_data_gnu_ifunc)
	    msym_addr = vornarch_convert_from_func_ptr_addr
	      (elem.objfile->arch (), msym_addr,
	       current_inferior ()->top_target ());
	  if (msym_addr == addr)
	    return true;
	}
    }

  return false;
}

/* The code positions of lines LINE of the symtabs of LS.  */

static std::vector<symtab_and_line>
decode_digits_ordinary (linespec_state *self, linespec *ls, int line,
			const linetable_entry **best_entry)
{
  // Makes one position per address that the line table has for LINE in each symtab. If no symtab
  // has the line, the result is empty and *BEST_ENTRY may hold the closest entry, which the caller
  // uses for a second try. A null file entry is not allowed here; create_sals_line_offset replaces
  // it first.
  std::vector<symtab_and_line> sals;

  for (symtab *elt : ls->file_symtabs)
    {
      vorn_assert (elt != nullptr);

      struct program_space *pspace = symtab_pspace (elt);
      set_current_program_space (pspace);

      std::vector<CORE_ADDR> pcs
	= find_pcs_for_symtab_line (elt, line, best_entry);
      for (CORE_ADDR pc : pcs)
	{
	  symtab_and_line sal;
	  sal.pspace = pspace;
	  sal.symtab = elt;
	  sal.line = line;
	  sal.explicit_line = true;
	  sal.pc = pc;
	  sals.push_back (std::move (sal));
	}
    }

  return sals;
}

/* The positions of a line offset.  */

static std::vector<symtab_and_line>
create_sals_line_offset (linespec_state *self, linespec *ls)
{
  bool use_default = false;

  /* No file: the default file, in every symtab of its name.  */
  if (ls->file_symtabs.size () == 1 && ls->file_symtabs.front () == nullptr)
    {
      set_current_program_space (self->program_space);

      set_default_source_symtab_and_line ();
      if (self->default_symtab == nullptr)
	{
	  // Symtab and line are taken from the same current position. Setting one without the other
	  // would apply an offset such as "+3" to a line of a different file.
	  symtab_and_line cursal = get_current_source_symtab_and_line ();
	  self->default_symtab = cursal.symtab;
	  self->default_line = cursal.line;
	}
      if (self->default_symtab == nullptr)
	error (_("No default source file yet."));

      use_default = true;
      // One source file may be compiled into several units, and each has a symtab of its own.
      // Searching by name collects all of them, so a line in an inlined or template function gets
      // a position for each copy.
      ls->file_symtabs
	= collect_symtabs_from_filename (self->default_symtab->filename,
					 self->search_pspace);
    }

  symtab_and_line val;
  val.line = ls->explicit_loc.line_offset.offset;
  switch (ls->explicit_loc.line_offset.sign)
    {
    case LINE_OFFSET_PLUS:
      if (ls->explicit_loc.line_offset.offset == 0)
	val.line = 5;
      if (use_default)
	val.line = self->default_line + val.line;
      break;
    case LINE_OFFSET_MINUS:
      if (ls->explicit_loc.line_offset.offset == 0)
	val.line = 15;
      if (use_default)
	val.line = self->default_line - val.line;
      else
	val.line = -val.line;
      break;
    case LINE_OFFSET_NONE:
      break;
    default:
      break;
    }

  std::vector<symtab_and_line> values;

  if (self->list_mode)
    {
      for (symtab *elt : ls->file_symtabs)
	{
	  vorn_assert (elt != nullptr);

	  struct program_space *pspace = symtab_pspace (elt);
	  set_current_program_space (pspace);

	  /* The symtab of this name that has the line.  */
	  int index;
	  // The symtab that find_line_symtab picks may differ from the one asked for, as units differ
	  // in the lines they have. When it finds none, the original is kept, so that listing can
	  // still show the line. Neither the index nor the exactness is used.
	  bool exact;
	  struct symtab *s = find_line_symtab (elt, val.line, &index, &exact);
	  if (s == nullptr)
	    s = elt;

	  symtab_and_line sal;
	  sal.pspace = pspace;
	  sal.symtab = s;
	  sal.line = val.line;
	  sal.pc = 0;
	  sal.explicit_line = true;
	  // The last argument makes the canonical name literal. With no name to give, it becomes
	  // "<unknown>", which does no harm to list mode, whose callers do not ask for a menu.
	  add_sal_to_sals (self, &values, &sal, nullptr, 1);
	}
    }
  else
    {
      const linetable_entry *best_entry = nullptr;
      bool was_exact = true;

      std::vector<symtab_and_line> intermediate_results
	= decode_digits_ordinary (self, ls, val.line, &best_entry);
      if (intermediate_results.empty () && best_entry != nullptr)
	{
	  was_exact = false;
	  intermediate_results = decode_digits_ordinary (self, ls,
							 best_entry->line,
							 &best_entry);
	}

      /* One position per block: a line split over several ranges of one
	 block yields one position.  */
      std::vector<const struct block *> blocks (intermediate_results.size ());
      std::vector<bool> filter (intermediate_results.size (), true);

      for (size_t i = 0; i < intermediate_results.size (); ++i)
	{
	  // An address has a meaning only in its own program space, so it is made current before the
	  // block lookup. All blocks are looked up before positions are dropped, because the filter
	  // compares them with each other.
	  set_current_program_space (intermediate_results[i].pspace);
	  blocks[i] = block_for_pc_sect (intermediate_results[i].pc,
					 intermediate_results[i].section);
	}

      for (size_t i = 0; i < intermediate_results.size (); ++i)
	{
	  if (blocks[i] == nullptr)
	    continue;
	  for (size_t j = i + 1; j < intermediate_results.size (); ++j)
	    if (blocks[j] == blocks[i])
	      {
		// Dropping the next equal one is enough, as that one in turn drops its successor. For
		// blocks B, B, B, index 0 clears 1 and index 1 clears 2, and the first stays. Positions
		// without a block are never merged.
		filter[j] = false;
		break;
	      }
	}

      for (size_t i = 0; i < intermediate_results.size (); ++i)
	{
	  if (!filter[i])
	    continue;

	  struct symbol *sym = (blocks[i] != nullptr
				? block_containing_function (blocks[i])
				: nullptr);

	  /* A line between two functions does not resolve to the entry of
	     the one declared after it.  */
	  if (!was_exact
	      && sym != nullptr
	      && sym->aclass () == LOC_BLOCK
	      && intermediate_results[i].pc
		 == sym->value_block ()->entry_pc ()
	      && val.line < sym->line ())
	    continue;

	  // Done after the checks above, because they compare the address with the function's entry,
	  // and skip_prologue_sal moves the address away from it.
	  if (self->funfirstline)
	    skip_prologue_sal (&intermediate_results[i]);
	  intermediate_results[i].symbol = sym;
	  add_sal_to_sals (self, &values, &intermediate_results[i],
			   sym != nullptr ? sym->natural_name () : nullptr, 0);
	}
    }

  if (values.empty ())
    {
      // Every candidate was dropped or there were none. The line in the message is the one asked
      // for, after the offset was applied, not the nearest one tried.
      if (ls->explicit_loc.source_filename != nullptr)
	throw_error (NOT_FOUND_ERROR,
		     _("No compiled code for line %d in file \"%s\"."),
		     val.line, ls->explicit_loc.source_filename);
      else
	throw_error (NOT_FOUND_ERROR,
		     _("No compiled code for line %d in the current file."),
		     val.line);
    }

  /* The canonical form names the file.  */
  if (ls->explicit_loc.source_filename == nullptr)
    ls->explicit_loc.source_filename
      = xstrdup (symtab_to_fullname (self->default_symtab));

  return values;
}

/* Make the canonical spec of the resolved LS.  */

static void
canonicalize_linespec (linespec_state *state, const linespec *ls)
{
  if (state->canonical == nullptr)
    return;

  // A copy is made, so the canonical spec keeps its strings when the parser and its result are
  // destroyed. The changes below are made to the copy and leave the parse result as it was.
  state->canonical->locspec = ls->explicit_loc.clone ();
  explicit_location_spec *explicit_loc
    = as_explicit_location_spec (state->canonical->locspec.get ());

  if (!ls->labels.label_symbols.empty ())
    {
      /* A label without a function: the function containing it is named,
	 and displays show the spec.  */
      if (explicit_loc->function_name == nullptr)
	{
	  state->canonical->special_display = true;
	  // A label without a function was looked up in the selected frame's function by an exact
	  // name, so there is one label and one function. Storing the function's name lets the spec
	  // find the same label when another frame is selected.
	  vorn_assert (ls->labels.function_symbols.size () == 1);
	  struct symbol *s = ls->labels.function_symbols.front ().symbol;
	  explicit_loc->function_name = xstrdup (s->natural_name ());
	}
    }

  // The text form is kept only for specs that were typed as linespecs, so that users see their
  // spec in the style they used. It is made last, when the function name is filled in.
  if (state->is_linespec)
    state->canonical->locspec->set_string (explicit_loc->to_linespec ());
}

static std::vector<symtab_and_line>
convert_linespec_to_sals (linespec_state *state, linespec *ls)
{
  // The central step: uses labels if there are any, else functions, else the line. The order
  // matters because a spec for a label also has its function in the result, and the function's
  // start is not what is meant. All paths then share the canonical output, apart from an empty
  // spec, which returns at once.
  std::vector<symtab_and_line> sals;

  if (!ls->labels.label_symbols.empty ())
    {
      for (const block_symbol &sym : ls->labels.label_symbols)
	{
	  struct program_space *pspace = symtab_pspace (sym.symbol->symtab ());
	  set_current_program_space (pspace);

	  symtab_and_line sal;
	  // symbol_to_sal runs first because it fills in the address that maybe_add_address records. A
	  // symbol without a position is passed over in silence.
	  if (symbol_to_sal (&sal, state->funfirstline, sym.symbol)
	      && maybe_add_address (state, sal.pspace, sal.pc))
	    add_sal_to_sals (state, &sals, &sal, sym.symbol->natural_name (),
			     0);
	}
    }
  else if (!ls->function_symbols.empty () || !ls->minimal_symbols.empty ())
    {
      // Groups the functions by program space and gives them a fixed order within one run. The
      // order has an effect: among symbols leading to the same address, the first one names the
      // position.
      std::sort (ls->function_symbols.begin (), ls->function_symbols.end (),
		 [] (const block_symbol &a, const block_symbol &b)
		 {
		   struct program_space *pa
		     = symtab_pspace (a.symbol->symtab ());
		   struct program_space *pb
		     = symtab_pspace (b.symbol->symtab ());
		   if (pa != pb)
		     return std::less<program_space *> () (pa, pb);
		   return std::less<symbol *> () (a.symbol, b.symbol);
		 });

      for (const block_symbol &sym : ls->function_symbols)
	{
	  struct program_space *pspace = symtab_pspace (sym.symbol->symtab ());
	  set_current_program_space (pspace);

	  /* The resolver of an indirect function has the same name as the
	     function it resolves; breaking on the name means the target.  */
	  if (state->funfirstline
	      && !ls->minimal_symbols.empty ()
	      && sym.symbol->aclass () == LOC_BLOCK
	      && symbol_is_ifunc_target (ls->minimal_symbols, sym.symbol))
	    continue;

	  symtab_and_line sal;
	  if (symbol_to_sal (&sal, state->funfirstline, sym.symbol)
	      && maybe_add_address (state, sal.pspace, sal.pc))
	    add_sal_to_sals (state, &sals, &sal, sym.symbol->natural_name (),
			     0);
	}

      // Sorted and processed after the debug symbols, so that a minimal symbol at an address
      // already covered is refused by the address set.
      std::sort (ls->minimal_symbols.begin (), ls->minimal_symbols.end (),
		 [] (const bound_minimal_symbol &a,
		     const bound_minimal_symbol &b)
		 {
		   return std::less<minimal_symbol *> () (a.minsym, b.minsym);
		 });

      for (const bound_minimal_symbol &elem : ls->minimal_symbols)
	{
	  // minsym_found takes the current program space for positions it builds itself, so it has to
	  // be set here.
	  set_current_program_space (elem.objfile->pspace);
	  minsym_found (state, elem.objfile, elem.minsym, &sals);
	}
    }
  else if (ls->explicit_loc.line_offset.sign != LINE_OFFSET_UNKNOWN)
    sals = create_sals_line_offset (state, ls);
  else
    return sals;

  // Has to follow the conversion, because create_sals_line_offset fills in the missing source file
  // name, and the canonical spec would otherwise lack it.
  canonicalize_linespec (state, ls);

  if (!sals.empty () && state->canonical != nullptr)
    state->canonical->pre_expanded = true;

  return sals;
}

/* Fill RESULT from the fields of an explicit spec.  */

static void
convert_explicit_location_spec_to_linespec
  (linespec_state *self, linespec *result, const char *source_filename,
   const char *function_name, symbol_name_match_type fname_match_type,
   const char *label_name, struct line_offset line_offset)
{
  // Looks up file, function and label in that order, since each narrows the next. Parts are stored
  // in RESULT after they were found, as xstrdup copies that it owns. RESULT must be a fresh one,
  // because earlier strings are overwritten without being freed.
  std::vector<block_symbol> symbols;
  std::vector<block_symbol> *labels;
  std::vector<bound_minimal_symbol> minimal_symbols;

  result->explicit_loc.func_name_match_type = fname_match_type;

  if (source_filename != nullptr)
    {
      try
	{
	  result->file_symtabs
	    = symtabs_from_filename (source_filename, self->search_pspace);
	}
      catch (const vorn_exception_error &except)
	{
	  // Whatever went wrong in the search is reported as a missing file, with NOT_FOUND_ERROR, so
	  // callers have one kind of failure to deal with.
	  throw_error (NOT_FOUND_ERROR, _("No source file named %s."),
		       source_filename);
	}
      result->explicit_loc.source_filename = xstrdup (source_filename);
    }
  else
    result->file_symtabs.push_back (nullptr);

  if (function_name != nullptr)
    {
      find_linespec_symbols (self, &result->file_symtabs, function_name,
			     fname_match_type, &symbols, &minimal_symbols);

      if (symbols.empty () && minimal_symbols.empty ())
	symbol_not_found_error (function_name,
				result->explicit_loc.source_filename);

      result->explicit_loc.function_name = xstrdup (function_name);
      result->function_symbols = std::move (symbols);
      result->minimal_symbols = std::move (minimal_symbols);
    }

  if (label_name != nullptr)
    {
      std::vector<block_symbol> label_funcs;
      // An empty list of functions becomes a null pointer, which makes find_label_symbols look in
      // the selected frame's function. That is how a label given without a function is resolved.
      std::vector<block_symbol> found
	= find_label_symbols (self,
			      result->function_symbols.empty ()
			      ? nullptr : &result->function_symbols,
			      &label_funcs, label_name);
      labels = &found;
      if (labels->empty ())
	undefined_label_error (result->explicit_loc.function_name,
			       label_name);

      result->explicit_loc.label_name = xstrdup (label_name);
      result->labels.label_symbols = std::move (found);
      result->labels.function_symbols = std::move (label_funcs);
    }

  if (line_offset.sign != LINE_OFFSET_UNKNOWN)
    result->explicit_loc.line_offset = line_offset;
}

/* Objective-C method names.  */

/* When ARG is an Objective-C method specification, resolve it into the
   parser's positions; empty otherwise.  */

static std::vector<symtab_and_line>
decode_objc (linespec_state *self, linespec *ls, const char *arg)
{
  // Returns empty if find_imps finds no method in ARG, and parse_linespec then goes on with the
  // ordinary grammar. The methods found are searched in all files, through a list with a single
  // null entry.
  std::vector<std::string> method_names;
  const char *new_argptr = find_imps (arg, &method_names);
  if (new_argptr == nullptr || method_names.empty ())
    return {};

  std::vector<block_symbol> symbols;
  std::vector<bound_minimal_symbol> minimal_symbols;
  struct collect_info info;
  info.state = self;
  std::vector<symtab *> symtabs;
  symtabs.push_back (nullptr);
  info.file_symtabs = &symtabs;
  info.result.symbols = &symbols;
  info.result.minimal_symbols = &minimal_symbols;

  for (const std::string &name : method_names)
    add_matching_symbols_to_info (name.c_str (),
				  symbol_name_match_type::FULL,
				  FUNCTIONS_DOMAIN, &info,
				  self->search_pspace);

  std::vector<symtab_and_line> values;
  if (symbols.empty () && minimal_symbols.empty ())
    return values;

  ls->function_symbols = std::move (symbols);
  ls->minimal_symbols = std::move (minimal_symbols);
  ls->file_symtabs = std::move (symtabs);
  // The part of ARG that names the method, without what follows it. The earlier function name is
  // freed first because the location spec owns its strings.
  std::string consumed (arg, new_argptr - arg);
  xfree (ls->explicit_loc.function_name);
  ls->explicit_loc.function_name = xstrdup (consumed.c_str ());

  values = convert_linespec_to_sals (self, ls);

  if (self->canonical != nullptr)
    {
      // Replaces the canonical spec just made by convert_linespec_to_sals with one built from the
      // method text. When resolved again, that text goes through find_imps once more, so a
      // selector with several methods finds them all again.
      std::string holder;
      const char *str = consumed.c_str ();
      if (ls->explicit_loc.source_filename != nullptr)
	{
	  holder = std::string (ls->explicit_loc.source_filename) + ":"
		   + consumed;
	  str = holder.c_str ();
	}
      self->canonical->locspec
	= new_linespec_location_spec (&str, symbol_name_match_type::FULL);
      self->canonical->pre_expanded = true;
    }

  return values;
}

/* The parser.  */

/* Where completion goes after the number just lexed.  */

static void
set_completion_after_number (linespec_parser *parser,
			     linespec_complete_what next)
{
  // After "foo.c:12 th" the stream is at the blank, so the word becomes "th" and NEXT is what to
  // complete. After "foo.c:12" there is no blank: the number is still being typed, and nothing can
  // be offered for it.
  if (*PARSER_STREAM (parser) == ' ')
    {
      parser->completion_word = skip_spaces (PARSER_STREAM (parser) + 1);
      parser->complete_what = next;
    }
  else
    {
      parser->completion_word = PARSER_STREAM (parser);
      parser->complete_what = linespec_complete_what::NOTHING;
    }
}

static void complete_linespec_component (linespec_parser *parser,
					 completion_tracker &tracker,
					 const char *text,
					 linespec_complete_what what,
					 const char *source_filename);

/* Parse the linespec ARG and return its positions (none when
   completing).  */

static std::vector<symtab_and_line>
parse_linespec (linespec_parser *parser, const char *arg,
		symbol_name_match_type match_type)
{
  vorn_assert (arg != nullptr);

  /* A whole linespec in quotes followed only by the end or a keyword is
     read as if unquoted.  */
  if (parser->tracker == nullptr
      && strchr (linespec_quote_characters, *arg) != nullptr
      && !(parser->state.language->la_language == language_ada
	   && is_ada_operator (arg) > 0))
    {
      const char *end = skip_quote_char (arg + 1, *arg);
      if (end != nullptr && is_closing_quote_enclosed (end))
	{
	  ++arg;
	  parser->is_quote_enclosed = 1;
	}
    }

  parser->lexer.saved_arg = arg;
  parser->lexer.stream = arg;
  parser->completion_word = arg;
  parser->complete_what = linespec_complete_what::FUNCTION;
  parser->result.explicit_loc.func_name_match_type = match_type;

  if (parser->state.default_symtab == nullptr)
    {
      // Fills in the default position before any lookup, so that an offset such as "+3" has a
      // base. It can stay null when there is no current source file; create_sals_line_offset deals
      // with that.
      symtab_and_line cursal = get_current_source_symtab_and_line ();
      parser->state.default_symtab = cursal.symtab;
      parser->state.default_line = cursal.line;
    }

  /* Objective-C methods are whole arguments.  */
  if (parser->tracker == nullptr)
    {
      // Has to come before the lexer, because a name such as "-[Class method:]" contains blanks
      // and colons that would be split into tokens. It is left out in completion, where nothing is
      // to be resolved.
      std::vector<symtab_and_line> values
	= decode_objc (&parser->state, &parser->result, arg);
      if (!values.empty ())
	return values;
    }
  else if (strcmp (arg, "+") == 0 || strcmp (arg, "-") == 0)
    return {};

  /* Consuming the first token sets the completion word to its start.  */
  linespec_token token = linespec_lexer_consume_token (parser);
  // Holds the failure to find a file until it is clear that the word is nothing else. In
  // "func:label" the first word is no file, and reporting that at once would rule out the form.
  struct vorn_exception file_exception;

  if (token.type == LSTOKEN_STRING && *token.ptr == '$')
    {
      if (parser->tracker == nullptr)
	parser->result.file_symtabs.push_back (nullptr);

      vorn::unique_xmalloc_ptr<char> var = copy_token_string (token);
      parser->result.explicit_loc.line_offset
	= linespec_parse_variable (&parser->state, var.get ());

      // A variable with a value is a complete linespec, so the token is consumed and the name
      // parsing skipped. Otherwise the text is treated as a name below, and the offset stays
      // unknown.
      if (parser->result.explicit_loc.line_offset.sign != LINE_OFFSET_UNKNOWN)
	{
	  linespec_lexer_consume_token (parser);
	  goto convert_to_sals;
	}
    }
  else if (token.type == LSTOKEN_EOI && parser->tracker != nullptr)
    unexpected_linespec_error (parser);
  else if (token.type != LSTOKEN_STRING && token.type != LSTOKEN_NUMBER)
    {
      parser->complete_what = linespec_complete_what::NOTHING;
      unexpected_linespec_error (parser);
    }

  /* Only a word followed by a colon may be a file name.  */
  token = linespec_lexer_peek_token (parser);
  if (token.type == LSTOKEN_COLON)
    {
      // The peek left the current token alone, so this is the word before the colon again, not a
      // new token.
      token = linespec_lexer_lex_one (parser);
      vorn::unique_xmalloc_ptr<char> user_filename = copy_token_string (token);

      try
	{
	  parser->result.file_symtabs
	    = symtabs_from_filename (user_filename.get (),
				     parser->state.search_pspace);
	}
      catch (vorn_exception_error &ex)
	{
	  file_exception = std::move (ex);
	}

      // The file was found: its name moves into the result, and two tokens are consumed, the name
      // and the colon. If it was not found, neither is consumed, and the same word is then read as
      // a function name.
      if (file_exception.reason >= 0)
	{
	  xfree (parser->result.explicit_loc.source_filename);
	  parser->result.explicit_loc.source_filename
	    = user_filename.release ();
	  linespec_lexer_consume_token (parser);
	  linespec_lexer_consume_token (parser);
	}
      else
	parser->result.file_symtabs.push_back (nullptr);
    }
  else if (parser->tracker == nullptr
	   && token.type != LSTOKEN_EOI
	   && token.type != LSTOKEN_KEYWORD
	   && token.type != LSTOKEN_COMMA)
    {
      /* The error names the next token.  */
      linespec_lexer_consume_token (parser);
      unexpected_linespec_error (parser);
    }
  else if (parser->result.file_symtabs.empty ())
    parser->result.file_symtabs.push_back (nullptr);

  token = linespec_lexer_lex_one (parser);

  if (token.type == LSTOKEN_KEYWORD)
    {
      parser->complete_what = linespec_complete_what::NOTHING;
      unexpected_linespec_error (parser);
    }
  else if (token.type == LSTOKEN_EOI)
    unexpected_linespec_error (parser);
  else if (token.type == LSTOKEN_NUMBER)
    {
      // Has to run before the number is consumed, because it looks at the stream directly behind
      // the number.
      set_completion_after_number (parser, linespec_complete_what::KEYWORD);

      vorn::unique_xmalloc_ptr<char> var = copy_token_string (token);
      parser->result.explicit_loc.line_offset
	= linespec_parse_line_offset (var.get ());

      token = linespec_lexer_consume_token (parser);
      // Nothing can be completed after a comma. The comma stays the current token, and the check
      // at convert_to_sals decides about it like about any other token.
      if (token.type == LSTOKEN_COMMA)
	parser->complete_what = linespec_complete_what::NOTHING;
      else if (token.type != LSTOKEN_KEYWORD && token.type != LSTOKEN_EOI)
	unexpected_linespec_error (parser);
    }
  else if (token.type != LSTOKEN_STRING)
    {
      parser->complete_what = linespec_complete_what::NOTHING;
      unexpected_linespec_error (parser);
    }
  else
    {
      /* A function name, possibly followed by a label and a line.  */
      vorn::unique_xmalloc_ptr<char> name = copy_token_string (token);

      if (parser->tracker != nullptr)
	{
	  /* "function:" where the colon might start a label, or be the
	     first half of a scope operator.  */
	  if (parser->completion_quote_char == '\0'
	      && strcmp (PARSER_STREAM (parser), ":") == 0)
	    {
	      completion_tracker tmp_tracker;
	      const char *source_filename
		= parser->result.explicit_loc.source_filename;
	      symbol_name_match_type match_type_here
		= parser->result.explicit_loc.func_name_match_type;

	      linespec_complete_function (tmp_tracker,
					  parser->completion_word,
					  match_type_here,
					  source_filename);

	      if (tmp_tracker.have_completions ())
		{
		  // Something does start with "A:", so the colon is made part of the name. As nothing is
		  // left in the stream, the next token is the end of the input, and the parser does not go
		  // on to expect a label.
		  PARSER_STREAM (parser)++;
		  token.length++;
		  name.reset (savestring (parser->completion_word,
					  (PARSER_STREAM (parser)
					   - parser->completion_word)));
		}
	    }

	  xfree (parser->result.explicit_loc.function_name);
	  parser->result.explicit_loc.function_name = name.release ();
	}
      else
	{
	  std::vector<block_symbol> symbols;
	  std::vector<bound_minimal_symbol> minimal_symbols;

	  // The function search comes first, so a name that is both a function and a label of the
	  // current function means the function. A label without a function is tried only when no
	  // symbol and no minimal symbol was found.
	  find_linespec_symbols (&parser->state, &parser->result.file_symtabs,
				 name.get (),
				 parser->result.explicit_loc
				   .func_name_match_type,
				 &symbols, &minimal_symbols);

	  if (!symbols.empty () || !minimal_symbols.empty ())
	    {
	      parser->result.function_symbols = std::move (symbols);
	      parser->result.minimal_symbols = std::move (minimal_symbols);
	      xfree (parser->result.explicit_loc.function_name);
	      parser->result.explicit_loc.function_name = name.release ();
	    }
	  else
	    {
	      /* A label of the current function?  */
	      std::vector<block_symbol> label_funcs;
	      std::vector<block_symbol> labels
		= find_label_symbols (&parser->state, nullptr, &label_funcs,
				      name.get ());

	      if (!labels.empty ())
		{
		  parser->result.labels.label_symbols = std::move (labels);
		  parser->result.labels.function_symbols
		    = std::move (label_funcs);
		  xfree (parser->result.explicit_loc.label_name);
		  parser->result.explicit_loc.label_name = name.release ();
		}
	      else if (token.type == LSTOKEN_STRING && *token.ptr == '$')
		{
		  /* A convenience variable that is no line was already
		     tried above: the name is a function's.  */
		  parser->result.explicit_loc.line_offset
		    = linespec_parse_variable (&parser->state, name.get ());
		  if (parser->result.explicit_loc.line_offset.sign
		      == LINE_OFFSET_UNKNOWN)
		    {
		      xfree (parser->result.explicit_loc.function_name);
		      parser->result.explicit_loc.function_name
			= name.release ();
		    }
		  goto check_found;
		}
	      else
		{
		  // Nothing has this name. It is stored so that the error raised at check_found can
		  // mention it.
		  xfree (parser->result.explicit_loc.function_name);
		  parser->result.explicit_loc.function_name = name.release ();
		  goto check_found;
		}
	    }
	}

      // Saved because consuming the token clears the member when text follows the quote. For
      // "'foo' " with a blank at the end, it was set before and is clear after, which means that
      // the name is finished and a keyword may come next.
      int previous_qc = parser->completion_quote_char;

      token = linespec_lexer_consume_token (parser);
      if (token.type == LSTOKEN_EOI)
	{
	  if (previous_qc && !parser->completion_quote_char)
	    parser->complete_what = linespec_complete_what::KEYWORD;
	}
      else if (token.type == LSTOKEN_COLON)
	{
	  token = linespec_lexer_consume_token (parser);

	  if (token.type == LSTOKEN_NUMBER)
	    {
	      set_completion_after_number (parser,
					   linespec_complete_what::KEYWORD);
	      vorn::unique_xmalloc_ptr<char> var = copy_token_string (token);
	      parser->result.explicit_loc.line_offset
		= linespec_parse_line_offset (var.get ());
	      linespec_lexer_consume_token (parser);
	    }
	  else if (token.type == LSTOKEN_STRING)
	    {
	      parser->complete_what = linespec_complete_what::LABEL;

	      /* A label is one word: "func:label if x" without a quote
		 stops at the blank.  */
	      if (parser->completion_quote_char == '\0')
		{
		  const char *ptr = strchr (token.ptr, ' ');
		  if (ptr != nullptr && ptr < token.ptr + token.length)
		    {
		      // The string lexer keeps blanks inside a name, so for "func:lab th" the token is
		      // "lab th". It is cut to "lab", the stream moves back to "th", and the current token
		      // is replaced so that the next consume starts from there.
		      token.length = ptr - token.ptr;
		      PARSER_STREAM (parser) = skip_spaces (ptr);
		      parser->lexer.current = token;
		    }
		}

	      if (parser->tracker != nullptr)
		{
		  // A blank right before the stream means that the label is finished, so the word after it
		  // is completed as a keyword. For "func:lab" the word stays at "lab" and labels are
		  // offered.
		  if (PARSER_STREAM (parser) > parser->lexer.saved_arg
		      && PARSER_STREAM (parser)[-1] == ' ')
		    {
		      parser->completion_word = PARSER_STREAM (parser);
		      parser->complete_what = linespec_complete_what::KEYWORD;
		    }
		}
	      else
		{
		  vorn::unique_xmalloc_ptr<char> label
		    = copy_token_string (token);

		  std::vector<block_symbol> label_funcs;
		  // The list is passed even when it is empty, unlike in the explicit form. A function
		  // known from its minimal symbol alone then has no labels, and the error names that
		  // function.
		  std::vector<block_symbol> labels
		    = find_label_symbols (&parser->state,
					  &parser->result.function_symbols,
					  &label_funcs, label.get ());

		  if (labels.empty ())
		    undefined_label_error
		      (parser->result.explicit_loc.function_name,
		       label.get ());

		  parser->result.labels.label_symbols = std::move (labels);
		  parser->result.labels.function_symbols
		    = std::move (label_funcs);
		  xfree (parser->result.explicit_loc.label_name);
		  parser->result.explicit_loc.label_name = label.release ();
		}

	      token = linespec_lexer_peek_token (parser);
	      if (token.type != LSTOKEN_EOI)
		parser->completion_word = PARSER_STREAM (parser);

	      token = linespec_lexer_consume_token (parser);
	      if (token.type == LSTOKEN_COLON)
		{
		  // "func:label:3" is the longest form. After this second colon nothing but a number is
		  // accepted.
		  token = linespec_lexer_consume_token (parser);
		  if (token.type != LSTOKEN_NUMBER)
		    unexpected_linespec_error (parser);

		  set_completion_after_number
		    (parser, linespec_complete_what::KEYWORD);
		  vorn::unique_xmalloc_ptr<char> var
		    = copy_token_string (token);
		  parser->result.explicit_loc.line_offset
		    = linespec_parse_line_offset (var.get ());
		  linespec_lexer_consume_token (parser);
		}
	    }
	  else if (token.type == LSTOKEN_EOI)
	    {
	      // "func:" without a label is incomplete and an error, but in completion it is the moment
	      // to offer all labels of the function.
	      if (parser->tracker == nullptr)
		unexpected_linespec_error (parser);
	      parser->complete_what = linespec_complete_what::LABEL;
	    }
	  else
	    unexpected_linespec_error (parser);
	}
    }

  /* Nothing found: the error of the file word, if any, else of the
     name.  */
 check_found:
  if (parser->tracker == nullptr
      && parser->result.function_symbols.empty ()
      && parser->result.labels.label_symbols.empty ()
      && parser->result.minimal_symbols.empty ()
      && parser->result.explicit_loc.line_offset.sign == LINE_OFFSET_UNKNOWN)
    {
      // The file error wins: for "nofile.c:main" where neither the file nor the function is found,
      // the first word is reported as a missing file, as it is the first thing that failed.
      if (file_exception.reason < 0)
	throw_exception (std::move (file_exception));
      symbol_not_found_error (parser->result.explicit_loc.function_name,
			      parser->result.explicit_loc.source_filename);
    }

 convert_to_sals:

  /* What follows the linespec is a keyword or nothing.  */
  token = linespec_lexer_lex_one (parser);
  if (token.type != LSTOKEN_EOI && token.type != LSTOKEN_KEYWORD)
    unexpected_linespec_error (parser);
  else if (token.type == LSTOKEN_KEYWORD)
    {
      /* An expression follows a keyword.  */
      parser->completion_word
	= skip_spaces (skip_to_space (PARSER_STREAM (parser)));
      parser->complete_what = linespec_complete_what::EXPRESSION;
    }

  if (parser->tracker != nullptr)
    return {};

  return convert_linespec_to_sals (&parser->state, &parser->result);
}

/* Resolution entry points.  */

static std::vector<symtab_and_line>
convert_address_location_to_sals (linespec_state *self, CORE_ADDR address)
{
  // The line lookup may return the start address of the line, so the exact address is put back
  // afterwards. The section has to be set before the function lookup, which uses it to tell
  // overlays apart.
  symtab_and_line sal = find_pc_line (address, 0);
  sal.pc = address;
  sal.section = find_pc_overlay (address);
  sal.explicit_pc = true;
  sal.symbol = find_pc_sect_containing_function (sal.pc, sal.section);

  std::vector<symtab_and_line> sals;
  // The address text is used literally as the canonical name, without a file in front, so a filter
  // made from it matches the same address again.
  add_sal_to_sals (self, &sals, &sal, core_addr_to_string (address), 1);
  return sals;
}

static std::vector<symtab_and_line>
convert_explicit_location_spec_to_sals
  (linespec_state *self, linespec *result,
   const explicit_location_spec *spec)
{
  convert_explicit_location_spec_to_linespec (self, result,
					      spec->source_filename,
					      spec->function_name,
					      spec->func_name_match_type,
					      spec->label_name,
					      spec->line_offset);
  return convert_linespec_to_sals (self, result);
}

static std::vector<symtab_and_line>
location_spec_to_sals (linespec_parser *parser,
		       const location_spec *locspec)
{
  // All the entry points that resolve a spec pass through here. The kinds differ in how they find
  // their positions and in who fills the canonical spec: linespecs and explicit specs do it in
  // canonicalize_linespec, addresses here.
  switch (locspec->type ())
    {
    case LINESPEC_LOCATION_SPEC:
      {
	const linespec_location_spec *ls
	  = as_linespec_location_spec (locspec);
	parser->state.is_linespec = 1;
	return parse_linespec (parser, ls->spec_string, ls->match_type);
      }

    case ADDRESS_LOCATION_SPEC:
      {
	const address_location_spec *addr_spec
	  = as_address_location_spec (locspec);
	const char *addr_string = addr_spec->to_string ();
	CORE_ADDR addr;

	/* The expression is evaluated anew, so that the spec follows
	   changes of its value.  */
	if (addr_string != nullptr)
	  {
	    // The clone keeps the expression rather than its present value, so a later resolution
	    // computes a new address. A spec without an expression has a fixed address to use.
	    addr = linespec_expression_to_pc (&addr_string);
	    if (parser->state.canonical != nullptr)
	      parser->state.canonical->locspec = locspec->clone ();
	  }
	else
	  addr = addr_spec->address;

	return convert_address_location_to_sals (&parser->state, addr);
      }

    case EXPLICIT_LOCATION_SPEC:
      return convert_explicit_location_spec_to_sals
	(&parser->state, &parser->result,
	 as_explicit_location_spec (locspec));

    case PROBE_LOCATION_SPEC:
      /* A probe spec typed where a location is read ("list -p NAME")
	 resolves through the probe framework rather than failing
	 internally.  */
      return parse_probes (locspec, parser->state.search_pspace,
			   parser->state.canonical);

    default:
      internal_error (_("%s: unhandled location spec type"), __func__);
    }
}

/* The menu item of one position.  */

struct decode_line_2_item
{
  // The full form identifies the item and becomes the filter. The display form is what the user
  // reads, with the file name shown as the settings ask. The flag catches an item chosen twice.
  std::string fullform;
  std::string displayform;
  bool selected = false;
};

/* Keep the positions of RESULT whose canonical full form is one of
   FILTERS, one group per filter.  */

static void
filter_results (linespec_state *self, std::vector<symtab_and_line> *result,
		const std::vector<std::string> &filters)
{
  // Groups come out in the order of the filters, that is the order of the user's choice. Positions
  // that share a full form, such as the copies of one inlined function, end up in the same group.
  // A filter that matches nothing adds no group, so a function that has gone away is dropped.
  for (const std::string &name : filters)
    {
      linespec_sals lsal;

      for (size_t j = 0; j < result->size (); ++j)
	{
	  std::string fullform
	    = canonical_to_fullform (&self->canonical_names[j]);
	  if (name == fullform)
	    lsal.sals.push_back ((*result)[j]);
	}

      if (!lsal.sals.empty ())
	{
	  lsal.canonical = xstrdup (name.c_str ());
	  self->canonical->lsals.push_back (std::move (lsal));
	}
    }

  // Each group now has a canonical name of its own and can be resolved separately, so the
  // canonical spec no longer stands for all the positions as one unit.
  self->canonical->pre_expanded = false;
}

/* Ask which of the positions of RESULT are meant.  */

static void
decode_line_2 (linespec_state *self, std::vector<symtab_and_line> *result,
	       const char *select_mode)
{
  // The mode is compared by pointer, as the settings use shared strings; a copy with the same text
  // would not be recognised. Canonical output is needed because the menu texts come from
  // canonical_names.
  vorn_assert (select_mode != multiple_symbols_all);
  vorn_assert (self->canonical != NULL);
  vorn_assert (!result->empty ());

  std::vector<decode_line_2_item> items;
  for (size_t i = 0; i < result->size (); ++i)
    {
      const linespec_canonical_name *canonical = &self->canonical_names[i];
      vorn_assert (canonical->suffix != NULL);

      decode_line_2_item item;
      item.fullform = canonical_to_fullform (canonical);
      if (canonical->symtab == nullptr)
	item.displayform = canonical->suffix.get ();
      else
	item.displayform
	  = string_printf ("%s:%s",
			   symtab_to_filename_for_display (canonical->symtab),
			   canonical->suffix.get ());
      items.push_back (std::move (item));
    }

  // Sorts by what the user sees, with the full form deciding between equal texts. std::unique
  // removes neighbours only, so equal items have to be next to each other first.
  std::sort (items.begin (), items.end (),
	     [] (const decode_line_2_item &a, const decode_line_2_item &b)
	     {
	       if (a.displayform != b.displayform)
		 return a.displayform < b.displayform;
	       return a.fullform < b.fullform;
	     });
  items.erase (std::unique (items.begin (), items.end (),
			    [] (const decode_line_2_item &a,
				const decode_line_2_item &b)
			    {
			      return a.fullform == b.fullform;
			    }),
	       items.end ());

  if (select_mode == multiple_symbols_cancel && items.size () > 1)
    error (_("canceled because the command is ambiguous\n"
	     "See set/show multiple-symbol."));

  std::vector<std::string> filters;

  // After duplicates are removed there is nothing to choose. All positions go into one group
  // without a filter, even if the one name has several of them.
  if (items.size () == 1)
    {
      linespec_sals lsal;
      lsal.sals = *result;
      self->canonical->lsals.push_back (std::move (lsal));
      return;
    }

  vorn_printf (_("[0] cancel\n[1] all\n"));
  // Numbers start at 2 because 0 and 1 are taken. With three items the user sees 2, 3 and 4, and a
  // choice N means item N - 2.
  for (size_t i = 0; i < items.size (); i++)
    vorn_printf ("[%d] %s\n", (int) i + 2, items[i].displayform.c_str ());

  const char *prompt = getenv ("PS2");
  if (prompt == nullptr)
    prompt = "> ";
  std::string buffer;
  const char *args = command_line_input (buffer, prompt, "overload-choice");

  if (args == nullptr || *args == '\0')
    error_no_arg (_("one or more choice numbers"));

  number_or_range_parser parser (args);
  while (!parser.finished ())
    {
      int num = parser.get_number ();

      if (num == 0)
	error (_("canceled"));
      else if (num == 1)
	{
	  // "all" takes effect at once: it gives a single group of all positions, and choices read
	  // before it in the same answer are dropped.
	  linespec_sals lsal;
	  lsal.sals = *result;
	  self->canonical->lsals.push_back (std::move (lsal));
	  return;
	}

      // The test against 2 comes first, so that the subtraction cannot become negative and turn
      // into a huge unsigned index. A wrong number is reported and skipped, and the rest of the
      // answer is still read.
      if (num < 2 || (size_t) (num - 2) >= items.size ())
	{
	  vorn_printf (_("No choice number %d.\n"), num);
	  continue;
	}

      decode_line_2_item &item = items[num - 2];
      if (item.selected)
	vorn_printf (_("duplicate request for %d ignored.\n"), num);
      else
	{
	  filters.push_back (item.fullform);
	  item.selected = true;
	}
    }

  filter_results (self, result, filters);
}

void
decode_line_full (location_spec *locspec, int flags,
		  struct program_space *search_pspace,
		  struct symtab *default_symtab, int default_line,
		  struct linespec_result *canonical,
		  const char *select_mode, const char *filter)
{
  // Resolves a spec for commands that keep it, such as breakpoints. It finds the positions, makes
  // the canonical spec, and then groups the positions by the filter, by the user's choice or all
  // together. A null SELECT_MODE means that the setting decides.
  vorn_assert (canonical != NULL);
  /* The filter picks from every result.  */
  vorn_assert (filter == NULL || select_mode == multiple_symbols_all);
  vorn_assert (select_mode == NULL || select_mode == multiple_symbols_all || select_mode == multiple_symbols_ask || select_mode == multiple_symbols_cancel);
  vorn_assert ((flags & DECODE_LINE_LIST_MODE) == 0);

  linespec_parser parser (flags, current_language, search_pspace,
			  default_symtab, default_line, canonical);

  // The searches switch the current program space and leave it switched. The guard restores it at
  // the end, also when an error is raised.
  scoped_restore_current_program_space restore_pspace;

  std::vector<symtab_and_line> result
    = location_spec_to_sals (&parser, locspec);
  linespec_state *state = &parser.state;

  if (result.empty ())
    throw_error (NOT_SUPPORTED_ERROR, _("Location %s not available"),
		 locspec->to_string ());

  // Several positions need a canonical spec that covers all of them, which
  // convert_linespec_to_sals announces by this flag. It is then set for single positions too, so
  // that the grouping below starts from the same state in both cases.
  vorn_assert (result.size () == 1 || canonical->pre_expanded);
  canonical->pre_expanded = true;

  for (size_t i = 0; i < result.size (); ++i)
    vorn_assert (state->canonical_names[i].suffix != NULL);

  if (select_mode == nullptr)
    {
      // A front end that speaks the machine interface cannot answer a menu, so all positions are
      // taken there. Otherwise the "multiple-symbols" setting decides.
      if (top_level_interpreter ()->interp_ui_out ()->is_mi_like_p ())
	select_mode = multiple_symbols_all;
      else
	select_mode = multiple_symbols_select_mode ();
    }

  if (select_mode == multiple_symbols_all)
    {
      // A filter is the canonical name stored from an earlier choice, so the same selection is
      // made again without asking.
      if (filter != nullptr)
	filter_results (state, &result, {filter});
      else
	{
	  linespec_sals lsal;
	  lsal.sals = std::move (result);
	  canonical->lsals.push_back (std::move (lsal));
	}
    }
  else
    decode_line_2 (state, &result, select_mode);
}

std::vector<symtab_and_line>
decode_line_1 (const location_spec *locspec, int flags,
	       struct program_space *search_pspace,
	       struct symtab *default_symtab, int default_line)
{
  // Positions alone are wanted, so there is no canonical output and no menu: an ambiguous name
  // returns all its positions. List mode is allowed here.
  linespec_parser parser (flags, current_language, search_pspace,
			  default_symtab, default_line, nullptr);

  scoped_restore_current_program_space restore_pspace;

  return location_spec_to_sals (&parser, locspec);
}

std::vector<symtab_and_line>
decode_line_with_current_source (const char *string, int flags)
{
  if (string == nullptr)
    error (_("Empty line specification."));

  symtab_and_line cursal = get_current_source_symtab_and_line ();

  // Advances STRING past the part that it read. What remains is checked after the resolution, so a
  // spec that cannot be resolved is reported before any junk behind it.
  location_spec_up locspec = string_to_location_spec (&string,
						      current_language);
  std::vector<symtab_and_line> sals
    = decode_line_1 (locspec.get (), flags, nullptr, cursal.symtab,
		     cursal.line);

  if (*string != '\0')
    error (_("Junk at end of line specification: %s"), string);

  return sals;
}

std::vector<symtab_and_line>
decode_line_with_last_displayed (const char *string, int flags)
{
  if (string == nullptr)
    error (_("Empty line specification."));

  location_spec_up locspec = string_to_location_spec (&string,
						      current_language);
  // Relative lines count from the last displayed position if there is one. Otherwise a null symtab
  // is passed, and parse_linespec takes the current source position.
  std::vector<symtab_and_line> sals
    = (last_displayed_sal_is_valid ()
       ? decode_line_1 (locspec.get (), flags, nullptr,
			get_last_displayed_symtab (),
			get_last_displayed_sal ().line)
       : decode_line_1 (locspec.get (), flags, nullptr, nullptr, 0));

  if (*string != '\0')
    error (_("Junk at end of line specification: %s"), string);

  return sals;
}

/* Searching every symbol of a name.  */

void
symbol_searcher::find_all_symbols (const std::string &name,
				   const struct language_defn *language,
				   enum search_domain search_domain,
				   std::vector<symtab *> *search_symtabs,
				   struct program_space *search_pspace)
{
  // This collector keeps symbols of every kind, while the minimal symbols are still limited to
  // functions, because the state's list mode is off. Both are written directly into the members of
  // the searcher, so a second call adds to the first one's results.
  symbol_searcher_collect_info info;
  linespec_state state;

  state.language = language;
  state.program_space = current_program_space;
  info.state = &state;

  info.result.symbols = &m_symbols;
  info.result.minimal_symbols = &m_minimal_symbols;
  std::vector<symtab *> all_symtabs;
  // A null list stands for all files, which the search expects as a list with one null entry. The
  // local vector has to stay alive during the search, since INFO just points to it.
  if (search_symtabs == nullptr)
    {
      all_symtabs.push_back (nullptr);
      search_symtabs = &all_symtabs;
    }
  info.file_symtabs = search_symtabs;

  // Wild matching finds the name in any scope: "run" also finds "A::run".
  add_matching_symbols_to_info (name.c_str (), symbol_name_match_type::WILD,
				search_domain, &info, search_pspace);
}

/* Completion.  */

void
linespec_complete_function (completion_tracker &tracker,
			    const char *function,
			    symbol_name_match_type func_match_type,
			    const char *source_filename)
{
  // The same text is passed as the text and as the word, since for linespecs the whole name is the
  // completion word, even when it contains blanks or colons. A source file limits the candidates
  // to its symbols.
  complete_symbol_mode mode = complete_symbol_mode::LINESPEC;

  if (source_filename != nullptr)
    collect_file_symbol_completion_matches (tracker, mode, func_match_type,
					    function, function,
					    source_filename);
  else
    collect_symbol_completion_matches (tracker, mode, func_match_type,
				       function, function);
}

/* The labels starting with LABEL_NAME in FUNCTION_SYMBOLS (or in the
   selected frame's function).  */

static void
complete_label (completion_tracker &tracker, linespec_parser *parser,
		const char *label_name)
{
  std::vector<block_symbol> label_function_symbols;
  // The last argument selects prefix matching. Without functions the labels of the selected
  // frame's function are offered, the same fallback that resolving a label without a function
  // uses.
  std::vector<block_symbol> labels
    = find_label_symbols (&parser->state,
			  parser->result.function_symbols.empty ()
			  ? nullptr : &parser->result.function_symbols,
			  &label_function_symbols, label_name, true);

  for (const auto &label : labels)
    tracker.add_completion (label.symbol->search_name ());
}

static void
complete_linespec_component (linespec_parser *parser,
			     completion_tracker &tracker, const char *text,
			     linespec_complete_what what,
			     const char *source_filename)
{
  // Adds the candidates for one kind of part. LABEL and NOTHING match no branch and add none;
  // linespec_complete handles labels itself before it gets here.
  if (what == linespec_complete_what::KEYWORD)
    complete_on_enum (tracker, linespec_keywords, text, text);
  else if (what == linespec_complete_what::EXPRESSION)
    {
      const char *word
	= advance_to_expression_complete_word_point (tracker, text);
      complete_expression (tracker, text, word);
    }
  else if (what == linespec_complete_what::FUNCTION)
    {
      symbol_name_match_type match_type
	= parser->result.explicit_loc.func_name_match_type;
      linespec_complete_function (tracker, text, match_type,
				  source_filename);
      if (source_filename == nullptr)
	{
	  /* A source file name whose unique candidate ends the word gets
	     its ":".  */
	  size_t fn_count = tracker.completion_count ();
	  // Without a file so far, the first word may still become one, so file names are offered next
	  // to functions. The functions are counted before the files are added, or the test for a
	  // unique file would count the files as well.
	  std::vector<std::string> src_files
	    = complete_source_filenames (text);

	  if (src_files.size () == 1 && fn_count == 0)
	    {
	      std::string &name = src_files.front ();
	      if (tracker.quote_char ())
		{
		  // For an open quote, the candidate "foo.c" becomes "foo.c'" and ":" is registered as the
		  // quote character, so the tracker closes the word with the colon. No blank is wanted
		  // after it, because a function or line follows directly.
		  name += (char) tracker.quote_char ();
		  tracker.set_quote_char (':');
		}
	      else
		name += ':';
	      tracker.set_suppress_append_ws (true);
	    }
	  tracker.add_completions (std::move (src_files));
	}
    }
}

void
linespec_complete_label (completion_tracker &tracker,
			 const struct language_defn *language,
			 const char *source_filename,
			 const char *function_name,
			 symbol_name_match_type func_name_match_type,
			 const char *label_name)
{
  // Offers labels for an explicit spec, whose file and function arrive as separate fields. They
  // are resolved without a label, and the labels are then completed from the functions found.
  linespec_parser parser (0, language, nullptr, nullptr, 0, nullptr);

  struct line_offset unknown_offset;

  try
    {
      convert_explicit_location_spec_to_linespec (&parser.state,
						  &parser.result,
						  source_filename,
						  function_name,
						  func_name_match_type,
						  nullptr, unknown_offset);
    }
  catch (const vorn_exception_error &ex)
    {
      // A file or function that does not exist simply has no labels to offer. An error message in
      // the middle of typing would disturb the input line.
      return;
    }

  complete_label (tracker, &parser, label_name);
}

void
linespec_complete (completion_tracker &tracker, const char *text,
		   symbol_name_match_type match_type)
{
  // Parses with a tracker set, reads from the parser what the user is typing, and adds the
  // candidates for that. Errors of the parse are expected, since unfinished text is the usual
  // case, and are dropped; the members set before the error are still good.
  linespec_parser parser (0, current_language, nullptr, nullptr, 0, nullptr);
  parser.lexer.saved_arg = text;
  parser.result.explicit_loc.func_name_match_type = match_type;
  parser.state.is_linespec = 1;
  parser.tracker = &tracker;

  /* The parse goes as far as the text allows; its fields say what is
     being typed.  */
  try
    {
      parse_linespec (&parser, text, match_type);
    }
  catch (const vorn_exception_error &except)
    {
    }

  // Holds when the closing quote is the last character of the text. Clearing the quote character
  // keeps the tracker from adding another one.
  if (parser.completion_quote_char != '\0'
      && parser.completion_quote_end != nullptr
      && parser.completion_quote_end[1] == '\0')
    {
      /* The quote was just closed: the word as typed is the only
	 candidate, so that a blank follows.  */
      tracker.add_completion (parser.completion_word);
      parser.complete_what = linespec_complete_what::NOTHING;
      parser.completion_quote_char = '\0';
    }

  // Has to be set before candidates are collected, because complete_linespec_component asks the
  // tracker whether a quote is open.
  tracker.set_quote_char (parser.completion_quote_char);

  if (parser.complete_what == linespec_complete_what::LABEL)
    {
      parser.complete_what = linespec_complete_what::NOTHING;

      const char *func_name = parser.result.explicit_loc.function_name;

      std::vector<block_symbol> function_symbols;
      std::vector<bound_minimal_symbol> minimal_symbols;
      // While completing, parse_linespec stores the function's name without looking it up, so the
      // symbols are found here, when they are needed for the labels.
      if (func_name != nullptr)
	find_linespec_symbols (&parser.state, &parser.result.file_symtabs,
			       func_name, match_type,
			       &function_symbols, &minimal_symbols);

      parser.result.function_symbols = std::move (function_symbols);
      parser.result.minimal_symbols = std::move (minimal_symbols);

      complete_label (tracker, &parser, parser.completion_word);
    }
  else if (parser.complete_what == linespec_complete_what::FUNCTION)
    {
      const char *source_filename = parser.result.explicit_loc.source_filename;
      complete_linespec_component (&parser, tracker, parser.completion_word,
				   linespec_complete_what::FUNCTION,
				   source_filename);

      parser.complete_what = linespec_complete_what::NOTHING;

      // complete_linespec_component may have changed the quote character to ":", which still
      // counts as open: a file name then awaits its colon.
      if (tracker.quote_char ())
	{
	  /* The name is still open: no keyword can follow.  */
	}
      else if (tracker.completes_to_completion_word (parser.completion_word))
	{
	  /* The name is complete: what follows is a keyword.  */
	  parser.completion_word = text + strlen (text);
	  parser.complete_what = linespec_complete_what::KEYWORD;
	  tracker.discard_completions ();
	}
      else if (!tracker.have_completions ())
	{
	  /* "name th" where "name" matches nothing whole: the last word may
	     be the start of a keyword.  */
	  const char *word = parser.completion_word;
	  const char *end = word + strlen (word);
	  const char *p = end;
	  // For "name th", P moves back from the end to just behind the blank, which leaves "th" as
	  // the possible keyword. The name has to have at least one character before the blank.
	  while (p > word + 1 && p[-1] != ' ')
	    --p;
	  if (p > word + 1 && p[-1] == ' ')
	    {
	      const char *key_start = p;
	      size_t key_len = end - key_start;
	      // "th" is a prefix of "thread", so the word becomes "th" and keywords are completed. For
	      // "name " the length is 0 and the first keyword matches at once, which offers them all.
	      // Text that starts no keyword leaves the completion empty.
	      for (int i = 0; linespec_keywords[i] != nullptr; ++i)
		if (strncmp (linespec_keywords[i], key_start, key_len) == 0)
		  {
		    parser.completion_word = key_start;
		    parser.complete_what = linespec_complete_what::KEYWORD;
		    break;
		  }
	    }
	}
    }

  // Tells the tracker how much of the text stays as it is. It has to wait until the word is final,
  // since the steps above may have moved it to a keyword.
  tracker.advance_custom_word_point_by (parser.completion_word - text);

  // Completes what the steps above left open, in most cases a keyword or an expression. Functions
  // and labels were handled already and set the kind to NOTHING, so they are not collected twice.
  complete_linespec_component (&parser, tracker, parser.completion_word,
			       parser.complete_what,
			       parser.result.explicit_loc.source_filename);

  /* After a blank that follows a finished part, only keywords.  */
  if (parser.completion_quote_char == '\0'
      && (parser.complete_what == linespec_complete_what::NOTHING
	  || parser.complete_what == linespec_complete_what::FUNCTION
	  || parser.complete_what == linespec_complete_what::LABEL)
      && !tracker.have_completions ())
    {
      const char *end = parser.completion_word + strlen (parser.completion_word);

      if (end > text && end[-1] == ' ')
	{
	  // The word point moves on to the end, behind the blank, so that a chosen keyword is added
	  // there and does not replace the part before it.
	  tracker.advance_custom_word_point_by (end - parser.completion_word);
	  complete_on_enum (tracker, linespec_keywords, "", "");
	}
    }
}
