%{
#include "vorn/defs.h"
#include "vorn/ada-lang.h"
#include "vorn/parse.h"
int
ada_parse (struct parser_state *par_state)
{
  error (_("not yet"));
}
static int yylex ();
static void yyerror (const char *);
%}
%token X
%%
start: X ;
%%
static int yylex () { return 0; }
static void yyerror (const char *) {}
