/* Network endpoints written by the user: "[PREFIX]HOST[:PORT]", with
   bracketed IPv6 addresses.  */

#ifndef VORNSUPPORT_NETSTUFF_H
#define VORNSUPPORT_NETSTUFF_H

#include <netdb.h>
#include <string>

/* Frees an addrinfo result list.  */

class scoped_free_addrinfo
{
public:
  explicit scoped_free_addrinfo (struct addrinfo *ainfo)
    : m_res (ainfo)
  {
  }

  ~scoped_free_addrinfo ()
  {
    if (m_res != nullptr)
      freeaddrinfo (m_res);
  }

  scoped_free_addrinfo (const scoped_free_addrinfo &) = delete;
  scoped_free_addrinfo &operator= (const scoped_free_addrinfo &) = delete;

private:
  struct addrinfo *m_res;
};

struct parsed_connection_spec
{
  std::string host_str;
  /* Empty when no port was given.  */
  std::string port_str;
};

/* Split SPEC into host and port, adjusting HINT's family for a bracketed
   IPv6 address.  */
extern parsed_connection_spec
  parse_connection_spec_without_prefix (std::string spec,
					struct addrinfo *hint);

/* The same after removing a "tcp:", "udp:", "tcp4:", "udp4:", "tcp6:" or
   "udp6:" prefix, which sets HINT's family, socket type and protocol.  */
extern parsed_connection_spec parse_connection_spec (const char *spec,
						     struct addrinfo *hint);

#endif /* VORNSUPPORT_NETSTUFF_H */
