/* Macros of an included file, for the macro tests.  */
#define MAC_HEADER 17
#define MAC_TWICE(x) ((x) * 2)
