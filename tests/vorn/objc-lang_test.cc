// Method names: the linker form turned into the shown one, and the
// parser of method names written by users and taken from symbols.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vorn/language.h"
#include "vorn/objc-lang.h"

namespace {

TEST (ObjcNames, LinkerNamesDemangle)
{
  struct Case
  {
    const char *mangled;
    const char *demangled;	/* Null: not a method name.  */
  };
  const Case cases[] = {
    { "_i_Shape__area", "-[Shape area]" },
    { "_c_Shape_Factory_shapeWithSides_color_",
      "+[Shape(Factory) shapeWithSides:color:]" },
    /* The pair of underscores separates; a third starts the selector.  */
    { "_i_Shape___area", "-[Shape _area]" },
    { "_i_Shape__setWidth_height_", "-[Shape setWidth:height:]" },
    { "_i_Shape", nullptr },
    { "_i_Shape_Cat", nullptr },
    { "__i_Shape__area", nullptr },
    { "_x_Shape__area", nullptr },
    { "main", nullptr },
  };
  const language_defn *objc = language_def (language_objc);
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.mangled);
      vorn::unique_xmalloc_ptr<char> out = objc_demangle (c.mangled);
      vorn::unique_xmalloc_ptr<char> sniffed;
      bool claimed = objc->sniff_from_mangled_name (c.mangled, &sniffed);
      if (c.demangled == nullptr)
	{
	  EXPECT_EQ (out, nullptr);
	  EXPECT_FALSE (claimed);
	}
      else
	{
	  ASSERT_NE (out, nullptr);
	  EXPECT_STREQ (out.get (), c.demangled);
	  EXPECT_TRUE (claimed);
	  EXPECT_STREQ (sniffed.get (), c.demangled);
	}
    }
}

TEST (ObjcNames, ParseMethod)
{
  struct Case
  {
    const char *text;
    bool ok;
    char type = '\0';
    const char *theclass = nullptr;
    const char *category = nullptr;	/* Null: none.  */
    const char *selector = nullptr;
    const char *rest = nullptr;		/* What follows the name.  */
  };
  const Case cases[] = {
    { "'-[Shape(Factory) area]' rest", true, '-', "Shape", "Factory",
      "area", "rest" },
    { "[Shape area]", true, '\0', "Shape", nullptr, "area", "" },
    { "  + [Shape  setWidth: height:]  x", true, '+', "Shape", nullptr,
      "setWidth:height:", "x" },
    { "-[Shape area", false },
    { "'-[Shape area]", false },
    { "-[Shape ar-ea]", false },
    { "Shape area", false },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.text);
      std::string buf (c.text);
      char type = 'x';
      char *theclass = nullptr, *category = nullptr, *selector = nullptr;
      char *end = parse_method (&buf[0], &type, &theclass, &category,
				&selector);
      if (!c.ok)
	{
	  EXPECT_EQ (end, nullptr);
	  continue;
	}
      ASSERT_NE (end, nullptr);
      EXPECT_EQ (type, c.type);
      EXPECT_STREQ (theclass, c.theclass);
      if (c.category == nullptr)
	EXPECT_EQ (category, nullptr);
      else
	EXPECT_STREQ (category, c.category);
      EXPECT_STREQ (selector, c.selector);
      EXPECT_STREQ (end, c.rest);
    }
}

TEST (ObjcNames, FindImpsRefusesOtherText)
{
  /* Neither a method name nor a selector: no search at all.  */
  std::vector<std::string> names;
  EXPECT_EQ (find_imps ("3 + 4", &names), nullptr);
  EXPECT_TRUE (names.empty ());

  /* A selector the program (none here) does not have finds nothing, and
     the text is used up.  */
  const char *text = "'area'";
  EXPECT_EQ (find_imps (text, &names), text + strlen (text));
  EXPECT_TRUE (names.empty ());
}

} // namespace
