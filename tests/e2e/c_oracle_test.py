#!/usr/bin/env python3
"""The C compiler as the oracle of C expressions.

  c_oracle_test.py ROCVORN

For every expression of the table, a generated C program prints its value
and the name of its type (through _Generic).  The debugger evaluates the
same text: its value must equal the compiler's (compared by the debugger
itself against the compiler's value written back as a literal that reads
exactly), and "whatis" must name the compiler's type.  The table covers
integer promotions, unsigned wrap-around, shifts, mixed float and integer
arithmetic, long double, character arithmetic and comparisons.
"""

import os
import subprocess
import sys
import tempfile

# Each expression is valid C and free of undefined behaviour.
EXPRESSIONS = [
    # Integer promotions.
    "'a' + 'b'",
    "(char) 100 + (char) 100",
    "(unsigned char) 200 + (unsigned char) 100",
    "(short) -3 * (unsigned short) 2",
    "(unsigned short) 65535 + 1",
    "(signed char) -1 + 0u",
    # The usual arithmetic conversions.
    "1u + 1",
    "-1 < 1u",
    "-1 < 1l",
    "1u + 2l",
    "4294967295u + 1l",
    "1ul + -2",
    "-1l == 18446744073709551615ul",
    # Unsigned wrap-around.
    "0u - 1",
    "4294967295u * 2u",
    "18446744073709551615ul + 1",
    "-(unsigned) 5",
    "~0u >> 28",
    # Shifts.
    "1 << 30",
    "-16 >> 2",
    "1u << 31",
    "1l << 40",
    "0x80000000u >> 31",
    "(char) 1 << 10",
    # Division and remainder.
    "7 / 2",
    "-7 / 2",
    "-7 % 3",
    "7 % -3",
    "-7l / 2l",
    "7u / 2u",
    # Mixed float and integer.
    "1 + 2.5",
    "10 / 4.0",
    "3.0f * 2",
    "1.5f + 1.5",
    "(int) 3.99",
    "(int) -3.99",
    "(unsigned char) 3.7",
    "2.5 > 2",
    "1e10 + 1",
    "(float) 16777217",
    # Long double.
    "1.0L / 4",
    "(long double) 1 + 1.5f",
    "2.5L * 2",
    # Characters.
    "'A' + 1",
    "(char) ('A' + 1)",
    "'z' - 'a'",
    "'0' * 2",
    # Comparisons and logic.
    "3 == 3.0",
    "2 != 2u",
    "1 < 2 && 2 < 3",
    "0 || 0.0",
    "!5",
    "!0.0",
    "(3 > 2) + (2 > 3)",
    "1 ? 2 : 3",
    # More conversions at the edges.
    "(unsigned char) 255 + 1",
    "-2147483647 - 1",
    "0x7fffffff + 0x7fffffffu",
    "(long) -1 >> 63",
    "1.0f / 3",
    "(double) 1 / 3",
    "(unsigned long long) -1 >> 1",
    "(signed char) 200",
    "'a' < 'b' == 1",
]
# Where the debugger departs from C on purpose, the table stays out: its
# sizeof is an int, not a size_t, and arithmetic names the result by its
# size (long long operands of long's size compute in long).

TYPE_NAMES = [
    ("_Bool", "_Bool"), ("char", "char"), ("signed char", "signed char"),
    ("unsigned char", "unsigned char"), ("short", "short"),
    ("unsigned short", "unsigned short"), ("int", "int"),
    ("unsigned int", "unsigned int"), ("long", "long"),
    ("unsigned long", "unsigned long"), ("long long", "long long"),
    ("unsigned long long", "unsigned long long"), ("float", "float"),
    ("double", "double"), ("long double", "long double"),
]

C_HEAD = r"""
#include <stdio.h>
#include <string.h>

#define TYPE_NAME(x) _Generic ((x), %s, default: "?")

/* A value as a C literal that reads back exactly: integers in decimal,
   floats with enough digits for their type (and its suffix).  */
#define PRINT(x)							\
  do {									\
    char buf[128];							\
    const char *t = TYPE_NAME (x);					\
    if (strcmp (t, "float") == 0)					\
      snprintf (buf, sizeof buf, "%%.9gf", (double) (x));		\
    else if (strcmp (t, "double") == 0)					\
      snprintf (buf, sizeof buf, "%%.17g", (double) (x));		\
    else if (strcmp (t, "long double") == 0)				\
      snprintf (buf, sizeof buf, "%%.21LgL", (long double) (x));	\
    else if (t[0] == 'u')						\
      snprintf (buf, sizeof buf, "%%lluull", (unsigned long long) (x)); \
    else								\
      snprintf (buf, sizeof buf, "%%lld", (long long) (x));		\
    printf ("%%s\n%%s\n", buf, t);					\
  } while (0)

int main (void)
{
"""


def c_program():
    generic = ", ".join('%s: "%s"' % pair for pair in TYPE_NAMES)
    lines = [C_HEAD % generic]
    for exp in EXPRESSIONS:
        lines.append("  PRINT (%s);\n" % exp)
    lines.append("  return 0;\n}\n")
    return "".join(lines)


def compiler_answers(tmp):
    src = os.path.join(tmp, "oracle.c")
    exe = os.path.join(tmp, "oracle")
    with open(src, "w") as f:
        f.write(c_program())
    subprocess.run(["cc", "-std=c11", "-O0", "-w", "-o", exe, src],
                   check=True)
    out = subprocess.run([exe], stdout=subprocess.PIPE, text=True,
                         check=True).stdout.splitlines()
    return [(out[2 * i], out[2 * i + 1]) for i in range(len(EXPRESSIONS))]


def debugger_answers(rocvorn, tmp, expected):
    """For each expression: whether the debugger's value equals the
    compiler's, and the type the debugger names."""
    script = []
    for exp, (value, _) in zip(EXPRESSIONS, expected):
        # Fractional float literals such as "3.5f" need a point first.
        literal = value
        if literal.endswith("f") and not any(c in literal for c in ".e"):
            literal = literal[:-1] + ".0f"
        elif literal.endswith("L") and not any(c in literal for c in ".e"):
            literal = literal[:-1] + ".0L"
        script += ["if (%s) == (%s)" % (exp, literal), "  echo =\\n",
                   "else", "  echo !=\\n", "end", "whatis %s" % exp]
    path = os.path.join(tmp, "oracle.vorn")
    with open(path, "w") as f:
        f.write("\n".join(script) + "\n")
    env = dict(os.environ, HOME=tmp, TERM="dumb")
    proc = subprocess.run([rocvorn, "-nx", "--batch", "-x", path],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, env=env, cwd=tmp)
    out = proc.stdout.splitlines()
    answers = []
    for i in range(len(EXPRESSIONS)):
        same = out[2 * i] if 2 * i < len(out) else "(missing)"
        ptype = out[2 * i + 1] if 2 * i + 1 < len(out) else "(missing)"
        type_name = ptype[len("type = "):] if ptype.startswith("type = ") \
            else ptype
        answers.append((same, type_name))
    return answers


def main():
    rocvorn = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        expected = compiler_answers(tmp)
        actual = debugger_answers(rocvorn, tmp, expected)
    failures = 0
    for exp, (want_value, want_type), (same, got_type) in zip(
            EXPRESSIONS, expected, actual):
        if same != "=" or want_type != got_type:
            failures += 1
            print("MISMATCH %-40s compiler: %s (%s)  debugger: %s (%s)"
                  % (exp, want_value, want_type, same, got_type))
    print("%d/%d expressions agree" % (len(EXPRESSIONS) - failures,
                                      len(EXPRESSIONS)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
