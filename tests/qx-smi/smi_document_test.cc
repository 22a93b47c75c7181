// The fields of a rendering and the run's document: every JSON form parses
// and every CSV form is one rectangular table, whatever the facts.
#include <json/json.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "qx-smi/smi/smi_document.h"

namespace {

// Fails the test when the text isn't valid JSON, with the parser's message. newCharReader hands
// over ownership, hence the unique_ptr. EXPECT is used because ASSERT can't appear in a function
// that returns a value.
Json::Value Parse(const std::string &text) {
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  Json::Value v;
  std::string err;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &err)) << err << "\n" << text;
  return v;
}

// Builds fields in several shapes and compares both renderings. JSON comes out as members without
// the outer braces, and CSV as names, "||" and cells, each with a leading comma, so that fragments
// can be appended to a longer object or row.
TEST(SmiFields, RendersNestedFactsAsMembersAndFlatCells) {
  struct Case {
    const char *what;
    SmiFields fields;
    std::string json;
    std::string csv;
  };
  std::vector<Case> cases;
  {
    // The two forms escape differently: JSON puts a backslash before a quote, while CSV doubles it
    // and wraps the cell in quotes.
    SmiFields f;
    f.Add("Temp", "45.0C").Add("Say \"hi\"", "a,b|c");
    cases.push_back({"values, with quotes, commas and bars", f, R"("Temp": "45.0C", "Say \"hi\"": "a,b|c")",
                     ",Temp,\"Say \"\"hi\"\"\"||,45.0C,\"a,b|c\""});
  }
  {
    // Group returns the existing group when the name is already there, so both calls fill one
    // "Weight". CSV has no nesting and joins the path with blanks.
    SmiFields f;
    f.Group("Weight").Group("ZMU[0]").Add("ZMU[1]", "15");
    f.Group("Weight").Group("ZMU[1]").Add("ZMU[0]", "15");
    cases.push_back({"a group made once and filled twice", f,
                     R"("Weight": {"ZMU[0]": {"ZMU[1]": "15"}, "ZMU[1]": {"ZMU[0]": "15"}})",
                     ",Weight ZMU[0] ZMU[1],Weight ZMU[1] ZMU[0]||,15,15"});
  }
  {
    // Item appends a new object on every call, unlike Group. The CSV columns number the entries
    // from 1.
    SmiFields f;
    f.Item("Pages").Add("Page address", "1000");
    f.Item("Pages").Add("Page address", "2000");
    f.AddList("ZMU Index", {"0", "2"});
    cases.push_back({"lists of objects and of values", f,
                     R"("Pages": [{"Page address": "1000"}, {"Page address": "2000"}], "ZMU Index": ["0", "2"])",
                     ",Pages 1 Page address,Pages 2 Page address,ZMU Index 1,ZMU Index 2||,1000,2000,0,2"});
  }
  {
    SmiFields f;
    f.StartList("KFD processes");
    f.AddList("none", {});
    cases.push_back({"empty lists keep a column", f, R"("KFD processes": [], "none": [])",
                     ",KFD processes,none||,,"});
  }
  {
    // Trailing blanks and empty lines are dropped, so this message becomes exactly two list
    // entries.
    SmiFields f;
    f.AddMessage("setfan", "ZMU[0]\t\t: Successfully set fan speed to Level 50%% \nPlease reboot.\n\n");
    cases.push_back({"a message: lines without the device prefix, one percent sign", f,
                     R"("setfan": ["Successfully set fan speed to Level 50%", "Please reboot."])",
                     ",setfan 1,setfan 2||,Successfully set fan speed to Level 50%,Please reboot."});
  }
  {
    // The length is given explicitly and counts the six characters up to and including \x01.
    SmiFields f;
    f.Add("ctl", std::string("a\nb\tc\x01", 6));
    cases.push_back({"control characters", f, R"("ctl": "a\nb\tc\u0001")", ",ctl||,\"a\nb\tc\x01\""});
  }
  for (const Case &c : cases) {
    EXPECT_EQ(c.fields.Json(), c.json) << c.what;
    EXPECT_EQ(c.fields.Csv(), c.csv) << c.what;
    // The members are wrapped in braces because they are not a document by themselves.
    Parse("{" + c.fields.Json() + "}");
    EXPECT_EQ(c.fields.Render(PRINT_NORMAL), "") << c.what;
  }
}

// The calls share one string to show that the text is appended and never replaced. Format 7 is no
// known form and adds nothing.
TEST(SmiFields, AppendFieldsPicksTheFormsText) {
  SmiFields f;
  f.Add("a", "1");
  std::string out;
  AppendFields(PRINT_NORMAL, f, "text\n", &out);
  AppendFields(PRINT_JSON, f, "text\n", &out);
  AppendFields(PRINT_CSV, f, "text\n", &out);
  AppendFields(static_cast<print_format_t>(7), f, "text\n", &out);
  EXPECT_EQ(out, "text\n\"a\": \"1\",a||,1");
  EXPECT_EQ(MessageFragment(PRINT_JSON, "load", ""), "\"load\": []");
}

// A section of the document with its row's cells after time and device.
std::vector<std::vector<std::string>> CsvRows(const std::string &text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
      // Quotes switch the state and are dropped, so "8, x16" in quotes stays one cell. Rows are
      // split at line breaks first, so the cells compared here must not contain any.
      if (c == '"')
        quoted = !quoted;
      else if (c == ',' && !quoted)
        row.push_back(cell), cell.clear();
      else
        cell += c;
    }
    // No comma follows the last cell, so it is added after the loop.
    row.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}

TEST(SmiDocument, CsvColumnsFollowLabelsSoRaggedDevicesLineUp) {
  // NextOption closes a block of columns. Within the first block the labels merge to fclk, mclk
  // and pcie, and a device without a value gets an empty cell. In the second block x stays doubled
  // and fclk gets a new column, because labels merge neither inside a fragment nor across options.
  SmiDocument doc(PRINT_CSV);
  doc.Declare("card0");
  doc.Declare("card1");
  doc.NextOption();
  // Device 1 lacks a clock device 0 has, and has one device 0 lacks.
  doc.Add("card0", ",fclk,mclk||,2,3", "T0");
  doc.Add("card1", ",mclk,pcie||,\"8, x16\",1", "T1");
  doc.NextOption();
  // The same label again in one fragment, and in another option.
  doc.Add("card1", ",x,x,fclk||,a,b,c", "T1");
  doc.Touch("card0", "T0");
  doc.NextOption();
  // The section "system" was never declared and takes its place after the declared ones. The next
  // call passes text without "||", which must leave no trace.
  doc.Add("system", ",Driver Version||,6.3.1", "T2");
  doc.Add("card0", "help text, not a fragment", "T0");
  std::vector<std::vector<std::string>> want = {
      {"time", "device", "fclk", "mclk", "pcie", "x", "x", "fclk", "Driver Version"},
      {"T0", "card0", "2", "3", "", "", "", "", ""},
      {"T1", "card1", "", "8, x16", "1", "a", "b", "c", ""},
      {"T2", "system", "", "", "", "", "", "", "6.3.1"},
  };
  EXPECT_EQ(CsvRows(doc.Text()), want) << doc.Text();
}

// A declared card appears only once it has been added to or touched, and declared cards come
// before others whatever the order of calls. Text that is not a fragment doesn't even make its
// card appear.
TEST(SmiDocument, JsonSectionsInOrderOnlyWhenAsked) {
  struct Case {
    const char *what;
    std::vector<std::pair<std::string, std::string>> adds;  // section, fragment ("" touches)
    std::string text;
  };
  const Case cases[] = {
      {"nothing asked", {}, "{}\n"},
      {"a card asked of but silent, the system", {{"card1", ""}, {"system", "\"v\": \"1\""}},
       "{\"card1\": {}, \"system\": {\"v\": \"1\"}}\n"},
      {"declared order, fragments joined",
       {{"system", "\"s\": \"1\""}, {"card1", "\"a\": \"1\""}, {"card0", "\"b\": \"2\""}, {"card1", "\"c\": \"3\""}},
       "{\"card0\": {\"b\": \"2\"}, \"card1\": {\"a\": \"1\", \"c\": \"3\"}, \"system\": {\"s\": \"1\"}}\n"},
      {"text is never a fragment", {{"card0", "Supported Blocks:\n"}, {"card0", "||"}}, "{}\n"},
  };
  for (const Case &c : cases) {
    SmiDocument doc(PRINT_JSON);
    doc.Declare("card0");
    doc.Declare("card1");
    for (const auto &[section, fragment] : c.adds) {
      if (fragment.empty())
        doc.Touch(section, "T");
      else
        doc.Add(section, fragment, "T");
    }
    EXPECT_EQ(doc.Text(), c.text) << c.what;
    Parse(doc.Text());
  }
}

}  // namespace
