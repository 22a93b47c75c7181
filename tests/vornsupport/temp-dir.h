// A temporary directory for one test, removed with its contents.

#ifndef TESTS_VORNSUPPORT_TEMP_DIR_H
#define TESTS_VORNSUPPORT_TEMP_DIR_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Makes a uniquely named directory with mkdtemp, which replaces the X's of the pattern in place,
// writes files into it on request, and removes the whole tree on destruction.
struct temp_dir
{
  temp_dir ()
  {
    std::string pattern
      = (std::filesystem::temp_directory_path () / "vornsupport-XXXXXX")
	  .string ();
    if (mkdtemp (pattern.data ()) == nullptr)
      abort ();
    path = pattern;
  }

  ~temp_dir ()
  {
    // The error_code overload reports a failed removal through ec instead of throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all (path, ec);
  }

  std::string file (const std::string &name, const std::string &contents)
  {
    std::string p = path + "/" + name;
    std::ofstream (p, std::ios::binary) << contents;
    return p;
  }

  std::string path;
};

#endif
