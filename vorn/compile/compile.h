// Compiling and injecting code into the program.  No language can be
// compiled yet.
#pragma once

/* What a language needs to compile one piece of code.  */
class compile_instance
{
public:
  virtual ~compile_instance () = default;
};
