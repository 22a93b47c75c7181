// The LLVM support code linked into libqxptxas asks the terminal database
// whether an output stream can show colours, through the four functions
// below; the library never colours what it writes.  Answering "no terminal"
// here keeps every process that loads the library from loading and
// relocating the database's shared library as well.  The definitions are
// local to the library (the version script exports only the C interface),
// so a program that uses the real database is not affected.
namespace {
struct Terminal;
}  // namespace

extern "C" {

// Fails, as for an unknown terminal: a stream then counts as without colours.
__attribute__((visibility("hidden"))) int setupterm(const char*, int, int* error) {
  if (error != nullptr) *error = 0;
  return -1;
}

__attribute__((visibility("hidden"))) int tigetnum(const char*) { return -2; }

__attribute__((visibility("hidden"))) Terminal* set_curterm(Terminal*) { return nullptr; }

__attribute__((visibility("hidden"))) int del_curterm(Terminal*) { return 0; }

}  // extern "C"
