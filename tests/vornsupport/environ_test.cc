// Inferior environments and connection specifications.

#include "vornsupport/environ.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/netstuff.h"

namespace {

class environ_test : public hooks_fixture
{
};

std::vector<std::string>
entries (const vorn_environ &env)
{
  std::vector<std::string> v;
  for (char **p = env.envp (); *p != nullptr; p++)
    v.push_back (*p);
  return v;
}

TEST_F (environ_test, set_get_unset)
{
  vorn_environ env;
  EXPECT_EQ (env.envp ()[0], nullptr);

  env.set ("PATHX", "1");
  env.set ("A", "x");
  env.set ("A", "y");
  EXPECT_EQ (entries (env), (std::vector<std::string> { "PATHX=1", "A=y" }));
  EXPECT_STREQ (env.get ("A"), "y");
  EXPECT_EQ (env.get ("PATH"), nullptr);
  EXPECT_EQ (env.get ("PATHX="), nullptr);
  EXPECT_EQ (env.user_set_env (),
	     (std::set<std::string> { "A=y", "PATHX=1" }));

  env.unset ("A");
  env.unset ("NEVER");
  EXPECT_EQ (entries (env), (std::vector<std::string> { "PATHX=1" }));
  EXPECT_EQ (env.user_set_env (), (std::set<std::string> { "PATHX=1" }));
  EXPECT_EQ (env.user_unset_env (), (std::set<std::string> { "A", "NEVER" }));

  env.set ("NEVER", "now");
  EXPECT_EQ (env.user_unset_env (), (std::set<std::string> { "A" }));

  env.unset ("PATHX", false);
  EXPECT_EQ (env.user_unset_env (), (std::set<std::string> { "A" }));
  EXPECT_EQ (entries (env), (std::vector<std::string> { "NEVER=now" }));

  env.clear ();
  EXPECT_EQ (env.envp ()[0], nullptr);
  EXPECT_TRUE (env.user_set_env ().empty ());
  EXPECT_TRUE (env.user_unset_env ().empty ());
}

TEST_F (environ_test, host_environment_and_moves)
{
  setenv ("VORNSUPPORT_TEST_VAR", "v=1", 1);
  vorn_environ env = vorn_environ::from_host_environ ();
  EXPECT_STREQ (env.get ("VORNSUPPORT_TEST_VAR"), "v=1");
  EXPECT_TRUE (env.user_set_env ().empty ());
  env.set ("B", "2");

  vorn_environ moved (std::move (env));
  EXPECT_STREQ (moved.get ("B"), "2");
  EXPECT_EQ (env.envp ()[0], nullptr);
  EXPECT_TRUE (env.user_set_env ().empty ());

  vorn_environ assigned;
  assigned.set ("C", "3");
  assigned = std::move (moved);
  EXPECT_EQ (assigned.get ("C"), nullptr);
  EXPECT_STREQ (assigned.get ("B"), "2");
  EXPECT_EQ (moved.envp ()[0], nullptr);
  unsetenv ("VORNSUPPORT_TEST_VAR");
}

TEST_F (environ_test, connection_specifications)
{
  struct Case
  {
    const char *spec;
    int family_in;
    const char *host, *port;
    int family, socktype, protocol;
  };
  static const Case cases[] = {
    { "tcp:host:1234", AF_UNSPEC, "host", "1234", AF_UNSPEC, SOCK_STREAM,
      IPPROTO_TCP },
    { "udp6:[::1]:7", AF_UNSPEC, "::1", "7", AF_INET6, SOCK_DGRAM,
      IPPROTO_UDP },
    { "udp:h:9", AF_UNSPEC, "h", "9", AF_UNSPEC, SOCK_DGRAM, IPPROTO_UDP },
    { "tcp4:1.2.3.4:5", AF_UNSPEC, "1.2.3.4", "5", AF_INET, SOCK_STREAM,
      IPPROTO_TCP },
    { "tcp6:fe80::1", AF_UNSPEC, "fe80:", "1", AF_INET6, SOCK_STREAM,
      IPPROTO_TCP },
    { "[::1]", AF_UNSPEC, "::1", "", AF_INET6, 0, 0 },
    { "::1:1234", AF_UNSPEC, "::1", "1234", AF_UNSPEC, 0, 0 },
    { ":1234", AF_UNSPEC, "localhost", "1234", AF_UNSPEC, 0, 0 },
    { "", AF_UNSPEC, "localhost", "", AF_UNSPEC, 0, 0 },
    { "host", AF_UNSPEC, "host", "", AF_UNSPEC, 0, 0 },
    { "[a]:b:c", AF_INET, "[a]:b", "c", AF_INET, 0, 0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.spec);
      struct addrinfo hint = {};
      hint.ai_family = c.family_in;
      parsed_connection_spec r = parse_connection_spec (c.spec, &hint);
      EXPECT_EQ (r.host_str, c.host);
      EXPECT_EQ (r.port_str, c.port);
      EXPECT_EQ (hint.ai_family, c.family);
      EXPECT_EQ (hint.ai_socktype, c.socktype);
      EXPECT_EQ (hint.ai_protocol, c.protocol);
    }

  struct Bad
  {
    const char *spec;
    const char *message;
  };
  static const Bad bad[] = {
    { "[::1]x", "Invalid cruft after close bracket in '[::1]x'" },
    { "[::1", "Missing close bracket in hostname '[::1'" },
    { "::1]", "Missing open bracket in hostname '::1]'" },
    { "tcp6:a]", "Missing open bracket in hostname 'a]'" },
  };
  for (const Bad &b : bad)
    {
      struct addrinfo hint = {};
      try
	{
	  parse_connection_spec (b.spec, &hint);
	  ADD_FAILURE () << b.spec << " accepted";
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_STREQ (ex.what (), b.message);
	}
    }
}

} // namespace
