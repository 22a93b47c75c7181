/* A guard against stack overflow in recursion over user input: deeply
   nested expressions, command blocks, user-defined commands, sourced
   files.  Such input must end in an error, not in a crash.  */

#pragma once

/* The text of the error that check_stack_space throws.  */
extern const char stack_exhausted_message[];

/* True when less than the reserve is left of the current thread's stack:
   an eighth of it, at least 256 KiB (but at most half of a small stack),
   enough for the error to be raised, unwound and printed.  False where the stack's bounds are unknown (on an
   alternate signal stack, say).  The first call on each thread asks the
   system for the bounds; every later call is one comparison.  */
extern bool stack_nearly_exhausted ();

/* Throw a generic error with stack_exhausted_message when the stack is
   nearly exhausted.  Call it on entry to every function of a recursion
   whose depth the user's input decides -- a parser's rule for a nested
   sub-expression, an evaluator's step into an operand, the execution of a
   nested command -- so that one check runs per level of nesting.  Any
   depth limit of the recursion's own (a maximum call depth, say) should be
   checked before it, so that its message wins while it applies.  */
extern void check_stack_space ();
