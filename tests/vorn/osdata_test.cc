// Operating-system data: the host's documents served through a process
// target and printed by "info os", the empty and unknown types, and the
// small parsers of the producer.

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/vorn/command_output.h"
#include "tests/vorn/linux_process_target.h"
#include "tests/vorn/startup_env.h"
#include "vorn/nat/linux-osdata.h"
#include "vorn/osdata.h"

namespace {

bool
contains (const std::string &text, const std::string &part)
{
  return text.find (part) != std::string::npos;
}

class OsdataTest : public LinuxProcessTest
{
};

TEST_F (OsdataTest, TypesListWithoutTitles)
{
  std::string out = command_output ("info os");
  EXPECT_TRUE (contains (out, "Type       Description \n")) << out;
  EXPECT_TRUE (contains (out, "processes  Listing of all processes \n"))
    << out;
  EXPECT_TRUE (contains (out, "threads    Listing of all threads \n"))
    << out;
  EXPECT_FALSE (contains (out, "Title")) << out;
  EXPECT_FALSE (contains (out, "Listing of info os types")) << out;

  std::unique_ptr<osdata> types = get_osdata (nullptr);
  EXPECT_EQ (types->type, "types");
  EXPECT_EQ (types->items.size (), 10u);
  const std::string *title = get_osdata_column (types->items[0], "Title");
  ASSERT_NE (title, nullptr);
  EXPECT_EQ (*title, "CPUs");
  EXPECT_EQ (get_osdata_column (types->items[0], "nothing"), nullptr);
}

TEST_F (OsdataTest, ProcessesListThisOne)
{
  std::unique_ptr<osdata> procs = get_osdata ("processes");
  std::string me = std::to_string (getpid ());
  bool found = false;
  for (const osdata_item &item : procs->items)
    {
      const std::string *pid = get_osdata_column (item, "pid");
      if (pid != nullptr && *pid == me)
	{
	  found = true;
	  EXPECT_NE (get_osdata_column (item, "command"), nullptr);
	  EXPECT_NE (get_osdata_column (item, "cores"), nullptr);
	}
    }
  EXPECT_TRUE (found);
}

TEST_F (OsdataTest, UnknownTypeWarnsAndFails)
{
  EXPECT_EQ (command_output ("info os nosuchtype"),
	     "\nwarning: Empty data returned by target.  Wrong osdata "
	     "type?\nerror: Can not fetch data now.");
}

TEST (OsdataParse, Documents)
{
  struct Case { const char *xml; bool parses; size_t items; };
  const Case cases[] = {
    { "<osdata type=\"t\"><item><column name=\"a\">1</column>"
      "<column name=\"b\">x &amp; y</column></item><item/></osdata>",
      true, 2 },
    { "<osdata type=\"t\"></osdata>", true, 0 },
    { "<osdata><item/></osdata>", false, 0 },
    { "<osdata type=\"t\"><item><column>1</column></item></osdata>",
      false, 0 },
  };
  for (const Case &c : cases)
    {
      std::unique_ptr<osdata> data = osdata_parse (c.xml);
      EXPECT_EQ (data != nullptr, c.parses) << c.xml;
      if (data != nullptr)
	{
	  EXPECT_EQ (data->items.size (), c.items) << c.xml;
	}
    }

  std::unique_ptr<osdata> data = osdata_parse (cases[0].xml);
  ASSERT_NE (data, nullptr);
  EXPECT_EQ (*get_osdata_column (data->items[0], "b"), "x & y");
}

TEST (OsdataProducer, StatLinesAndCpuLists)
{
  struct StatCase { std::string line; int core; };
  std::string fields;
  for (int i = 3; i <= 38; i++)
    fields += " " + std::to_string (i);
  const StatCase stat_cases[] = {
    { "12 (a b) c)" + fields + " 7 40 41", 7 },
    { "12 (short)" + fields, -1 },
    { "12 no parenthesis", -1 },
  };
  for (const StatCase &c : stat_cases)
    EXPECT_EQ (linux_stat_line_core (c.line.c_str ()), c.core) << c.line;

  struct CpuCase { const char *text; int count; };
  const CpuCase cpu_cases[] = {
    { "0-63\n", 64 }, { "0,2-5", 6 }, { "", 1 }, { "x", -1 }, { "3", 4 },
  };
  for (const CpuCase &c : cpu_cases)
    EXPECT_EQ (linux_possible_cpus_count (c.text), c.count) << c.text;

  /* The socket, module and IPC documents are well formed, whatever the
     host has.  */
  for (const char *type : { "sockets", "modules", "shm", "sem", "msg",
			    "cpus", "files", "threads", "procgroups" })
    {
      std::string text;
      vorn_byte buf[4096];
      LONGEST n;
      ULONGEST offset = 0;
      while ((n = linux_common_xfer_osdata (type, buf, offset,
					    sizeof (buf))) > 0)
	{
	  text.append ((const char *) buf, n);
	  offset += n;
	}
      if (strcmp (type, "sem") == 0 || strcmp (type, "msg") == 0)
	{
	  EXPECT_TRUE (text.empty () || osdata_parse (text.c_str ()))
	    << type;
	  continue;
	}
      EXPECT_NE (osdata_parse (text.c_str ()), nullptr) << type << text;
    }
}

} // namespace
