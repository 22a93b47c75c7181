// The index cache: a per-user directory of .vorn_index files named after
// the build id of the object file each describes, stored after the
// debugger indexed a file and mapped instead of indexing it next time.
#pragma once

#include <memory>
#include <string>

#include "vorn/defs.h"
#include "vornsupport/array-view.h"
#include "vornsupport/scoped_mmap.h"

struct bfd_build_id;
struct dwarf2_per_objfile;

/* Owns the bytes of a cached index for as long as the index that points
   into them.  */
struct index_cache_resource
{
  virtual ~index_cache_resource () = 0;
};

typedef std::unique_ptr<index_cache_resource> index_cache_resource_up;

/* A whole cache file mapped read-only.  */
struct index_cache_resource_mmap final : public index_cache_resource
{
  explicit index_cache_resource_mmap (const char *filename);

  scoped_mmap mapping;
};

class index_cache
{
public:
  /* Take DIR, non-empty, as the cache directory.  */
  void set_directory (std::string dir);
  const std::string &directory () const { return m_dir; }

  void enable ();
  void disable ();
  bool enabled () const { return m_enabled; }

  /* Count an index found, or not found, in the cache; only while the
     cache is enabled.  */
  void hit ()
  {
    if (enabled ())
      m_n_hits++;
  }

  void miss ()
  {
    if (enabled ())
      m_n_misses++;
  }

  unsigned int n_hits () const { return m_n_hits; }
  unsigned int n_misses () const { return m_n_misses; }

  /* Write PER_OBJFILE's index into the cache; failures are warnings or
     debug messages.  */
  void store (dwarf2_per_objfile *per_objfile);

  /* The bytes of the cached index of BUILD_ID, mapped into a resource
     that replaces *RESOURCE; empty when there is none.  */
  vorn::array_view<const vorn_byte>
  lookup_vorn_index (const bfd_build_id *build_id,
		     index_cache_resource_up *resource);

  /* DIR/HEX-BUILD-ID plus SUFFIX.  */
  std::string make_index_filename (const bfd_build_id *build_id,
				   const char *suffix) const;

private:
  std::string m_dir;
  bool m_enabled = false;
  unsigned int m_n_hits = 0;
  unsigned int m_n_misses = 0;
};

extern index_cache global_index_cache;
