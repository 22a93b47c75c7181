/* An owned memory mapping, unmapped when destroyed.  */

#ifndef VORNSUPPORT_SCOPED_MMAP_H
#define VORNSUPPORT_SCOPED_MMAP_H

#include <sys/mman.h>
#include <sys/types.h>

/* Ties one mmap region to an object's lifetime. What the constructor or reset maps is unmapped by
   the destructor, unless release or a move has taken it away first. MAP_FAILED in m_mem marks the
   empty state, which destroy tests before calling munmap. */
class scoped_mmap
{
public:
  scoped_mmap () noexcept
    : m_mem (MAP_FAILED), m_length (0)
  {
  }

  scoped_mmap (void *addr, size_t length, int prot, int flags, int fd,
	       off_t offset) noexcept
    : m_length (length)
  {
    m_mem = mmap (addr, m_length, prot, flags, fd, offset);
  }

  ~scoped_mmap ()
  {
    destroy ();
  }

  scoped_mmap (scoped_mmap &&rhs) noexcept
    : m_mem (rhs.m_mem), m_length (rhs.m_length)
  {
    rhs.m_mem = MAP_FAILED;
    rhs.m_length = 0;
  }

  scoped_mmap (const scoped_mmap &) = delete;
  scoped_mmap &operator= (const scoped_mmap &) = delete;

  /* Give up ownership of the mapping.  */
  [[nodiscard]] void *release () noexcept
  {
    void *mem = m_mem;
    m_mem = MAP_FAILED;
    /* The length is cleared too, so a caller that will munmap the result must read size () first. */
    m_length = 0;
    return mem;
  }

  /* Unmap the current mapping and map anew.  */
  void reset (void *addr, size_t length, int prot, int flags, int fd,
	      off_t offset) noexcept
  {
    destroy ();
    m_length = length;
    m_mem = mmap (addr, m_length, prot, flags, fd, offset);
  }

  size_t size () const noexcept
  {
    return m_length;
  }

  /* MAP_FAILED, not null, when mmap failed or nothing is held. */
  void *get () const noexcept
  {
    return m_mem;
  }

private:
  void destroy ()
  {
    if (m_mem != MAP_FAILED)
      munmap (m_mem, m_length);
  }

  void *m_mem;
  size_t m_length;
};

#endif /* VORNSUPPORT_SCOPED_MMAP_H */
