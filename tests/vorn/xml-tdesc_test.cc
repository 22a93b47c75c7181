// Target descriptions read from XML files and strings: the reader's errors,
// XInclude with its depth limit and directory rule, the cache, and the
// writer's text read back.

#include "vorn/xml-tdesc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "vorn/target-descriptions.h"
#include "vorn/xml-support.h"
#include "tests/vorn/test_arch.h"
#include "tests/vorn/test_console.h"

// Documents are given to the reader as strings or as files in a temporary directory, and both the
// returned description and the text on the error stream are checked. A failed read returns null
// and leaves a warning, so the tests take the stream's text between steps to tie each message to
// its read. Successful reads are cached, which the tests observe by comparing pointers. The
// XmlSupportTest cases at the end call the XML helpers directly and need neither the console nor
// the directory.
void _initialize_cli_interp ();
void _initialize_vorn_osabi ();

namespace {

const char *const header = "<?xml version=\"1.0\"?>\n"
			   "<!DOCTYPE target SYSTEM \"vorn-target.dtd\">\n";

/* A target document with BODY inside <feature name="f">.  */
std::string
feature_doc (const std::string &body)
{
  // BODY is inserted without escaping, so it has to be valid markup in its own right.
  return (std::string (header) + "<target>\n<feature name=\"f\">\n" + body
	  + "\n</feature>\n</target>\n");
}

class XmlTdescTest : public ::testing::Test
{
protected:
  // googletest calls this once, before the first test of the suite, while SetUp runs again for
  // each test.
  static void SetUpTestSuite ()
  {
    bfd_init ();
    test_arch::init ();
    _initialize_cli_interp ();
    _initialize_vorn_osabi ();
  }

  // Each test gets new streams, so a warning that one test leaves unread cannot show up in the
  // next.
  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    install_test_console (m_in, m_out, m_err);
    char dir[] = "/tmp/vorn-tdesc-XXXXXX";
    ASSERT_NE (mkdtemp (dir), nullptr);
    m_dir = dir;
  }

  void TearDown () override
  {
    // Cleared before the streams are closed, so that these globals no longer lead to a console
    // over closed files.
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
    // The quotes keep the path a single word for the shell.
    std::string cmd = "rm -rf '" + m_dir + "'";
    EXPECT_EQ (system (cmd.c_str ()), 0);
  }

  // Flushes first, so that text still held by vorn_stderr reaches the file being read. When this
  // is streamed into an assertion's message it runs only if the assertion fails, so a passing
  // check leaves the text for the next call.
  std::string take_stderr ()
  {
    vorn_stderr->flush ();
    return take_stream (m_err);
  }

  /* Write TEXT to NAME under the test directory; its path.  */
  std::string write_file (const std::string &name, const std::string &text)
  {
    std::string path = m_dir + "/" + name;
    // The stream closes at the end of the statement, so the file is complete when its path is
    // returned. An existing file of that name is replaced, which the tests use to edit documents.
    std::ofstream (path) << text;
    return path;
  }

  FILE *m_in, *m_out, *m_err;
  std::string m_dir;
};

TEST_F (XmlTdescTest, TheReadersErrorsFailTheWholeRead)
{
  struct Case
  {
    const char *what;
    std::string doc;
    const char *problem;
  };
  // The limits are tried one past the last allowed value: 65537 elements against 65536, and
  // 2147483648 against 2147483647. Bit fields are judged by position, not width: bits 1 to 32 are
  // 32 bits wide, but the last bit of a 4-byte type is 31. In the same way, bits 1 to 64 fail
  // although they are 64 bits wide. The boolean from bit 0 to bit 1 is two bits wide.
  const Case cases[] = {
    { "an unsupported version",
      std::string (header) + "<target version=\"2.0\"/>\n",
      "(at line 3): Target description has unsupported version \"2.0\"" },
    { "an unknown architecture",
      std::string (header)
	+ "<target><architecture>nosuch</architecture></target>\n",
      "Target description specified unknown architecture \"nosuch\"" },
    { "an unknown register type",
      feature_doc ("<reg name=\"r\" bitsize=\"32\" type=\"t\"/>"),
      "Register \"r\" has unknown type \"t\"" },
    { "a vector of a type defined later",
      feature_doc ("<vector id=\"v\" type=\"e\" count=\"4\"/>"
		   "<struct id=\"e\"><field name=\"x\" type=\"int8\"/>"
		   "</struct>"),
      "Vector \"v\" references undefined type \"e\"" },
    { "a vector too long",
      feature_doc ("<vector id=\"v\" type=\"int8\" count=\"65537\"/>"),
      "Vector size 65537 is larger than maximum (65536)" },
    { "a bit field in an unsized struct",
      feature_doc ("<struct id=\"s\"><field name=\"b\" start=\"0\" "
		   "end=\"3\"/></struct>"),
      "Bitfields must live in explicitly sized types" },
    { "a plain field in a sized struct",
      feature_doc ("<struct id=\"s\" size=\"4\"><field name=\"p\" "
		   "type=\"int8\"/></struct>"),
      "Explicitly sized type cannot contain non-bitfield \"p\"" },
    { "a bit field past 64 bits",
      feature_doc ("<flags id=\"f\" size=\"8\"><field name=\"b\" start=\"1\" "
		   "end=\"64\"/></flags>"),
      "Bitfield \"b\" goes past 64 bits (unsupported)" },
    { "a bit field outside its type",
      feature_doc ("<flags id=\"f\" size=\"4\"><field name=\"b\" start=\"1\" "
		   "end=\"32\"/></flags>"),
      "Bitfield \"b\" does not fit in struct" },
    { "an end without a start",
      feature_doc ("<flags id=\"f\" size=\"4\"><field name=\"b\" end=\"3\"/>"
		   "</flags>"),
      "End specified but not start" },
    { "a wide boolean",
      feature_doc ("<flags id=\"f\" size=\"4\"><field name=\"b\" start=\"0\" "
		   "end=\"1\" type=\"bool\"/></flags>"),
      "Boolean fields must be one bit in size" },
    { "an enumerator too large",
      feature_doc ("<enum id=\"e\" size=\"4\"><evalue name=\"a\" "
		   "value=\"2147483648\"/></enum>"),
      "Enum value 2147483648 is larger than maximum (2147483647)" },
    { "a flags type of no size",
      feature_doc ("<flags id=\"f\" size=\"0\"><field name=\"b\" start=\"0\" "
		   "end=\"0\"/></flags>"),
      "Flags size must be at least 1" },
    { "a number with letters after it",
      feature_doc ("<reg name=\"r\" bitsize=\"32x\"/>"),
      "Can't convert bitsize=\"32x\" to an integer" },
    { "a save-restore that is no word of the table",
      feature_doc ("<reg name=\"r\" bitsize=\"32\" save-restore=\"maybe\"/>"),
      "Unknown attribute value save-restore=\"maybe\"" },
    { "a repeated architecture",
      std::string (header) + "<target><architecture>i386:x86-64"
	"</architecture><architecture>i386</architecture></target>\n",
      "Element <architecture> only expected once" },
    { "a required attribute missing",
      feature_doc ("<reg bitsize=\"32\"/>"),
      "Required attribute \"name\" of <reg> not specified" },
    /* A wrong document must not pass for an empty description.  */
    { "a root other than target",
      std::string ("<?xml version=\"1.0\"?>\n<library-list/>\n"),
      "Required element <target> is missing" },
  };

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      EXPECT_EQ (string_read_description_xml (c.doc.c_str ()), nullptr);
      // Taken once into a variable, because taking empties the stream and both searches below need
      // the same text.
      std::string err = take_stderr ();
      EXPECT_NE (err.find (c.problem), std::string::npos) << err;
      EXPECT_NE (err.find ("warning: Could not load XML target description; "
			   "ignoring\n"),
		 std::string::npos) << err;
    }

  /* A failed document is not cached: it fails again, warning again.  */
  EXPECT_EQ (string_read_description_xml (cases[0].doc.c_str ()), nullptr);
  EXPECT_NE (take_stderr (), "");
}

TEST_F (XmlTdescTest, RegistersTypesAndNumbering)
{
  // Only r0 has a regnum, 40, so r1, pc and f0 continue with 41, 42 and 43. The register inside
  // the unknown element is skipped together with that element and takes no number. "NO" in
  // capitals is accepted for save-restore.
  std::string doc = std::string (header)
    + "<target>\n"
      "  <architecture>i386:x86-64</architecture>\n"
      "  <osabi>GNU/Linux</osabi>\n"
      "  <unknown-element a=\"1\"><reg name=\"hidden\" bitsize=\"8\"/>"
      "</unknown-element>\n"
      "  <feature name=\"a\">\n"
      "    <flags id=\"fl\" size=\"4\">\n"
      "      <field name=\"c\" start=\"0\" end=\"0\"/>\n"
      "      <field name=\"w\" start=\"1\" end=\"3\" type=\"nosuch\"/>\n"
      "    </flags>\n"
      "    <reg name=\"r0\" bitsize=\"64\" regnum=\"40\"/>\n"
      "    <reg name=\"r1\" bitsize=\"32\" type=\"fl\" save-restore=\"NO\" "
      "group=\"system\"/>\n"
      "  </feature>\n"
      "  <feature name=\"b\">\n"
      "    <reg name=\"pc\" bitsize=\"64\" type=\"code_ptr\" />\n"
      "    <reg name=\"f0\" bitsize=\"32\" type=\"float\"/>\n"
      "  </feature>\n"
      "</target>\n";

  const target_desc *tdesc = string_read_description_xml (doc.c_str ());
  ASSERT_NE (tdesc, nullptr) << take_stderr ();
  EXPECT_EQ (take_stderr (), "");
  EXPECT_STREQ (tdesc_architecture_name (tdesc), "i386:x86-64");
  EXPECT_STREQ (tdesc_osabi_name (tdesc), "GNU/Linux");
  ASSERT_EQ (tdesc->features.size (), 2u);

  const tdesc_feature *a = tdesc_find_feature (tdesc, "a");
  ASSERT_EQ (a->registers.size (), 2u);
  EXPECT_EQ (a->registers[0]->target_regnum, 40);
  // r0 gives neither a type nor a save-restore, so this line and the next check the defaults.
  EXPECT_EQ (a->registers[0]->type, "int");
  EXPECT_EQ (a->registers[0]->save_restore, 1);
  EXPECT_EQ (a->registers[1]->target_regnum, 41);
  EXPECT_EQ (a->registers[1]->save_restore, 0);
  EXPECT_EQ (a->registers[1]->group, "system");

  /* Numbering goes on across features.  */
  const tdesc_feature *b = tdesc_find_feature (tdesc, "b");
  EXPECT_EQ (b->registers[0]->target_regnum, 42);
  EXPECT_NE (b->registers[0]->tdesc_type, nullptr);
  // A null tdesc_type is no error by itself: "float" is an accepted type name, yet nothing is
  // attached to the register for it.
  EXPECT_EQ (b->registers[1]->tdesc_type, nullptr);

  /* The flag is a bool; the field of an unknown type a uint32.  */
  auto *fl = static_cast<const tdesc_type_with_fields *>
    (a->types[0].get ());
  // Field c is the single bit 0 and has no type of its own. Field w names a type that does not
  // exist, which is fatal for a register but not for a field.
  ASSERT_EQ (fl->fields.size (), 2u);
  EXPECT_EQ (fl->fields[0].type->name, "bool");
  EXPECT_EQ (fl->fields[1].type->name, "uint32");

  /* The same text is the same description.  */
  EXPECT_EQ (string_read_description_xml (doc.c_str ()), tdesc);

  /* Written out and read back, it is an equal description.  */
  const char *xml = tdesc_get_features_xml (tdesc);
  // The text starts with a '@' that is not part of the document, so reading it back has to begin
  // at xml + 1.
  ASSERT_EQ (xml[0], '@');
  // Compares pointers: a second call returns the same text and does not build another.
  EXPECT_EQ (tdesc_get_features_xml (tdesc), xml);
  const target_desc *again = string_read_description_xml (xml + 1);
  ASSERT_NE (again, nullptr) << take_stderr ();
  // Compared by value, since the written text need not be the original document and may give a
  // separate object.
  EXPECT_TRUE (*again == *tdesc);
}

TEST_F (XmlTdescTest, FilesAndTheirInclusions)
{
  // The included file has an XML declaration and DOCTYPE of its own; the reader has to accept them
  // in a document that ends up inside another.
  write_file ("regs.xml", "<?xml version=\"1.0\"?>\n"
	      "<!DOCTYPE feature SYSTEM \"vorn-target.dtd\">\n"
	      "<feature name=\"inc\"><reg name=\"x\" bitsize=\"8\"/>"
	      "</feature>\n");
  std::string top = write_file
    ("top.xml", std::string (header)
       + "<target><xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
	 "href=\"regs.xml\"/></target>\n");

  const target_desc *tdesc = file_read_description_xml (top.c_str ());
  ASSERT_NE (tdesc, nullptr) << take_stderr ();
  ASSERT_NE (tdesc_find_feature (tdesc, "inc"), nullptr);
  EXPECT_EQ (file_read_description_xml (top.c_str ()), tdesc);

  /* An edited file is another description.  */
  write_file ("regs.xml", "<feature name=\"inc\"><reg name=\"y\" "
	      "bitsize=\"8\"/></feature>\n");
  // top.xml itself is unchanged and only the file it includes differs, so the cache has to take
  // the included text into account.
  const target_desc *edited = file_read_description_xml (top.c_str ());
  ASSERT_NE (edited, nullptr);
  EXPECT_NE (edited, tdesc);

  EXPECT_EQ (file_read_description_xml ((m_dir + "/none.xml").c_str ()),
	     nullptr);
  EXPECT_NE (take_stderr ().find ("Could not open \""), std::string::npos);

  /* An inclusion that climbs out of the description's directory is
     refused, however the file is named.  */
  mkdir ((m_dir + "/sub").c_str (), 0700);
  // The first two lead from sub to the regs.xml one level up, which exists, so the refusal cannot
  // come from a missing file. In the second, "x/.." cancels out and the remaining ".." climbs. The
  // third is an absolute path.
  for (const char *href : { "../regs.xml", "x/../../regs.xml", "/etc/passwd" })
    {
      SCOPED_TRACE (href);
      std::string inner = write_file
	("sub/escape.xml", std::string (header)
	   + "<target><xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
	     "href=\"" + href + "\"/></target>\n");
      EXPECT_EQ (file_read_description_xml (inner.c_str ()), nullptr);
      std::string err = take_stderr ();
      EXPECT_NE (err.find ("names a file outside the directory"),
		 std::string::npos) << err;
      // The message quotes the href as the document wrote it, not a resolved path.
      EXPECT_NE (err.find (std::string ("Could not load XML document \"")
			   + href),
		 std::string::npos) << err;
    }

  /* Strings cannot include: the fetcher's error aborts the pre-pass.  */
  EXPECT_EQ (string_read_description_xml
	       ("<target><xi:include xmlns:xi=\"http://www.w3.org/2001/"
		"XInclude\" href=\"regs.xml\"/></target>"), nullptr);
  EXPECT_NE (take_stderr ().find ("parsing aborted"), std::string::npos);
}

TEST_F (XmlTdescTest, InclusionsNestToThirtyLevels)
{
  /* d0 includes d1 ... which includes dN, the feature.  */
  auto chain = [&] (int levels)
    {
      // With two levels, d0 includes d1, d1 includes d2, and d2 holds the feature. The returned
      // top.xml includes d0, so it adds one more inclusion above the chain.
      for (int i = 0; i < levels; i++)
	write_file ("d" + std::to_string (i) + ".xml",
		    "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
		    "href=\"d" + std::to_string (i + 1) + ".xml\"/>\n");
      // A longer chain written later turns the previous last file into an including one: the
      // second call below overwrites the feature in d30 and puts it in d31.
      write_file ("d" + std::to_string (levels) + ".xml",
		  "<feature name=\"deep\"><reg name=\"x\" bitsize=\"8\"/>"
		  "</feature>\n");
      return write_file ("top.xml",
			 "<target><xi:include xmlns:xi=\"http://www.w3.org/"
			 "2001/XInclude\" href=\"d0.xml\"/></target>\n");
    };

  /* The document at depth 30 may still include; one at 31 may not.  */
  const target_desc *ok = file_read_description_xml (chain (30).c_str ());
  ASSERT_NE (ok, nullptr) << take_stderr ();
  EXPECT_NE (tdesc_find_feature (ok, "deep"), nullptr);

  // top.xml has the same text as in the successful read above, so this also shows that the earlier
  // result is not reused for it.
  EXPECT_EQ (file_read_description_xml (chain (31).c_str ()), nullptr);
  EXPECT_NE (take_stderr ().find ("Maximum XInclude depth (30) exceeded"),
	     std::string::npos);
}

TEST (XmlSupportTest, EscapingAndEscapedFormatting)
{
  EXPECT_EQ (xml_escape_text ("a<b & 'c'\"d\">"),
	     "a&lt;b &amp; &apos;c&apos;&quot;d&quot;&gt;");

  std::string s;
  // Only the %s argument is escaped; the markup in the format itself is copied as it stands. The
  // suffixes on 255L and 7ULL matter, because variadic arguments must have the type their
  // conversion reads.
  string_xml_appendf (s, "<a n=\"%s\" v=\"%d\" x=\"%lx\" u=\"%llu\"> %% %q",
		      "x&y", -3, 255L, 7ULL);
  // Unlike in printf, "%%" is not reduced to one percent sign, and the unknown "%q" is copied
  // unchanged.
  EXPECT_EQ (s, "<a n=\"x&amp;y\" v=\"-3\" x=\"ff\" u=\"7\"> %% %q");
}

TEST (XmlSupportTest, BuiltInFiles)
{
  ASSERT_NE (fetch_xml_builtin ("vorn-target.dtd"), nullptr);
  EXPECT_NE (strstr (fetch_xml_builtin ("vorn-target.dtd"),
		     "<!ENTITY % xinclude SYSTEM \"xinclude.dtd\">"), nullptr);
  EXPECT_EQ (fetch_xml_builtin ("nosuch.dtd"), nullptr);

  vorn_byte buf[8];
  // The built-in files are null-terminated strings, so strlen gives the size that the offsets
  // below are measured against.
  size_t len = strlen (fetch_xml_builtin ("xinclude.dtd"));
  // An unknown name gives -1, which keeps it apart from the 0 for an offset at the end of a known
  // file.
  EXPECT_EQ (xml_builtin_xfer_partial ("nosuch.dtd", buf, nullptr, 0, 8), -1);
  EXPECT_EQ (xml_builtin_xfer_partial ("xinclude.dtd", buf, nullptr, len, 8),
	     0);
  // Eight bytes are requested but three remain, so the transfer is cut to 3.
  EXPECT_EQ (xml_builtin_xfer_partial ("xinclude.dtd", buf, nullptr,
				       len - 3, 8), 3);
}

} /* namespace */
