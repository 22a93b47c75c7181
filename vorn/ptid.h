// Process, lightweight-process and thread id of a process, a host thread
// or a GPU wave.
#pragma once

#include <cstdint>
#include <string>

class ptid_t
{
public:
  using pid_type = int;
  using lwp_type = long;
  using tid_type = uint64_t;

  constexpr ptid_t () : m_pid (0), m_lwp (0), m_tid (0) {}
  explicit constexpr ptid_t (pid_type pid, lwp_type lwp = 0, tid_type tid = 0)
    : m_pid (pid), m_lwp (lwp), m_tid (tid)
  {
  }

  constexpr pid_type pid () const { return m_pid; }
  constexpr lwp_type lwp () const { return m_lwp; }
  constexpr tid_type tid () const { return m_tid; }

  constexpr bool operator== (const ptid_t &other) const
  {
    return m_pid == other.m_pid && m_lwp == other.m_lwp
	   && m_tid == other.m_tid;
  }
  constexpr bool operator!= (const ptid_t &other) const
  {
    return !(*this == other);
  }

  /* Whether FILTER selects this ptid: every ptid for minus_one_ptid,
     every thread of a process for a ptid with only a pid.  */
  constexpr bool matches (const ptid_t &filter) const
  {
    return (filter == ptid_t (-1, 0, 0)
	    || (filter.is_pid () && m_pid == filter.m_pid)
	    || *this == filter);
  }

  /* Whether only the process id is set.  */
  constexpr bool is_pid () const
  {
    return m_pid != 0 && m_pid != -1 && m_lwp == 0 && m_tid == 0;
  }

  constexpr bool lwp_p () const { return m_lwp != 0; }
  constexpr bool tid_p () const { return m_tid != 0; }

  /* "PID.LWP.TID".  */
  std::string to_string () const
  {
    return (std::to_string (m_pid) + "." + std::to_string (m_lwp) + "."
	    + std::to_string (m_tid));
  }

  static constexpr ptid_t make_null () { return ptid_t (0, 0, 0); }
  static constexpr ptid_t make_minus_one () { return ptid_t (-1, 0, 0); }

private:
  pid_type m_pid;
  lwp_type m_lwp;
  tid_type m_tid;
};

/* No thread, and every thread.  */
constexpr ptid_t null_ptid = ptid_t::make_null ();
constexpr ptid_t minus_one_ptid = ptid_t::make_minus_one ();

extern ptid_t inferior_ptid;

/* Hash of a ptid: the sum of its fields.  */
struct hash_ptid
{
  size_t operator() (const ptid_t &ptid) const
  {
    return (size_t) ptid.pid () + (size_t) ptid.lwp () + (size_t) ptid.tid ();
  }
};
