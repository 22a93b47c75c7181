/* Network endpoints written by the user.  */

#include "vornsupport/netstuff.h"

#include <algorithm>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

#include "vornsupport/errors.h"

parsed_connection_spec
parse_connection_spec_without_prefix (std::string spec, struct addrinfo *hint)
{
  parsed_connection_spec ret;
  size_t last_colon_pos = 0;
  bool is_ipv6 = (hint->ai_family == AF_INET6
		  || (hint->ai_family != AF_INET
		      && (spec[0] == '['
			  || std::count (spec.begin (), spec.end (), ':') > 1)));

  if (is_ipv6)
    {
      if (spec[0] == '[')
	{
	  size_t close_bracket_pos = spec.find_first_of (']');

	  if (close_bracket_pos == std::string::npos)
	    error ("Missing close bracket in hostname '%s'", spec.c_str ());

	  hint->ai_family = AF_INET6;

	  const char c = spec[close_bracket_pos + 1];

	  if (c == '\0')
	    last_colon_pos = std::string::npos;
	  else if (c != ':')
	    error ("Invalid cruft after close bracket in '%s'",
		   spec.c_str ());

	  spec.erase (0, 1);
	  spec.erase (close_bracket_pos - 1, 1);
	}
      else if (spec.find_first_of (']') != std::string::npos)
	error ("Missing open bracket in hostname '%s'", spec.c_str ());
    }

  if (last_colon_pos == 0)
    last_colon_pos = spec.find_last_of (':');

  size_t host_len;
  if (last_colon_pos != std::string::npos)
    {
      host_len = last_colon_pos;
      ret.port_str = spec.substr (last_colon_pos + 1);
    }
  else
    host_len = spec.size ();

  ret.host_str = spec.substr (0, host_len);

  if (ret.host_str.empty ())
    ret.host_str = "localhost";

  return ret;
}

parsed_connection_spec
parse_connection_spec (const char *spec, struct addrinfo *hint)
{
  struct host_prefix
  {
    const char *prefix;
    int family;
    int socktype;
  };
  static const struct host_prefix prefixes[] =
    {
      { "udp:", AF_UNSPEC, SOCK_DGRAM },
      { "tcp:", AF_UNSPEC, SOCK_STREAM },
      { "udp4:", AF_INET, SOCK_DGRAM },
      { "tcp4:", AF_INET, SOCK_STREAM },
      { "udp6:", AF_INET6, SOCK_DGRAM },
      { "tcp6:", AF_INET6, SOCK_STREAM },
    };

  for (const host_prefix &prefix : prefixes)
    if (strncmp (spec, prefix.prefix, strlen (prefix.prefix)) == 0)
      {
	spec += strlen (prefix.prefix);
	hint->ai_family = prefix.family;
	hint->ai_socktype = prefix.socktype;
	hint->ai_protocol
	  = hint->ai_socktype == SOCK_DGRAM ? IPPROTO_UDP : IPPROTO_TCP;
	break;
      }

  return parse_connection_spec_without_prefix (spec, hint);
}
