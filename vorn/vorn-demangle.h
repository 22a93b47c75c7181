// How mangled names are shown: the "print demangle", "print asm-demangle"
// and "demangle-style" settings, and the demangle command.
#pragma once

/* "set print demangle": symbols print demangled.  */
extern bool demangle;

/* "set print asm-demangle": disassembly listings demangle names.  */
extern bool asm_demangle;

/* Whether C is one of the marker characters older C++ manglings embed
   ("$" and ".").  */
extern bool is_cplus_marker (int c);

/* "demangle [-l LANGUAGE] [--] NAME".  */
extern void demangle_command (const char *args, int from_tty);
