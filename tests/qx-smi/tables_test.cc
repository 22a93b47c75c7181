// The framed text table: widths, centring, title lines, row frames and the
// rows that are dropped.
#include "qx-smi/utils/tables.h"

#include <gtest/gtest.h>

#include "qx-smi/utils/logger.h"
#include "tests/qx-smi/support/capture.h"

namespace {

using qxtest::Capture;

// Returns exactly what PrintTable writes, so the tests compare the whole drawing, spaces included.
// The table stays usable afterwards and can be changed and printed again.
std::string Printed(utils::Table &table) {
  return Capture([&] { table.PrintTable(); }).out;
}

// Ends every line with a newline, the last one too, so an expected table is simply the list of its
// drawn lines.
std::string Join(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\n";
  return text;
}

std::string S(size_t n) { return std::string(n, ' '); }

TEST(Table, PrintsTitleColumnTitlesAndRows) {
  utils::Table table{"Items", "Id", "Long\nName"};
  table.AddRowValue({"7", "abc"}, true);
  // A column is as wide as its longest title line or cell plus 4: 2 + 4 = 6 for Id and 4 + 4 = 8
  // for Long, hence 14 dashes. An odd spare space goes to the right: Items leaves 9, split 4 and
  // 5.
  const std::string frame = "+" + std::string(14, '-') + "+";
  EXPECT_EQ(Printed(table), Join({frame, "|" + S(4) + "Items" + S(5) + "|", frame,
                                  "|" + S(2) + "Id" + S(4) + "Long" + S(2) + "|",
                                  "|" + S(8) + "Name" + S(2) + "|", "|" + std::string(14, '=') + "|",
                                  "|" + S(2) + "7" + S(5) + "abc" + S(3) + "|", frame}));
  // Printing does not consume the rows.
  EXPECT_EQ(Printed(table), Printed(table));
}

TEST(Table, WideCellsWidenTheirColumnAndFramesFollowTheFlags) {
  // The line breaks around B add no title rows and no width: its column is 1 + 4 = 5 wide.
  utils::Table table{"T", "A", "\r\nB\n\n"};
  // The flag decides whether a frame follows the row, so a table whose last row passes false ends
  // without one.
  table.AddRowValue({"wide cell", ""}, false);
  table.AddRowValue({"x", "y"}, true);
  table.AddRowValue({"z", "w"}, false);
  // Widths 13 and 5; W = 20.
  const std::string frame = "+" + std::string(18, '-') + "+";
  EXPECT_EQ(Printed(table),
            Join({frame, "|" + S(8) + "T" + S(9) + "|", frame,
                  "|" + S(6) + "A" + S(6) + S(2) + "B" + S(2) + "|", "|" + std::string(18, '=') + "|",
                  "|" + S(2) + "wide cell" + S(2) + S(5) + "|",
                  "|" + S(6) + "x" + S(6) + S(2) + "y" + S(2) + "|", frame,
                  "|" + S(6) + "z" + S(6) + S(2) + "w" + S(2) + "|"}));
}

TEST(Table, DropsRowsOfTheWrongSizeAndPrintsNothingWithoutRows) {
  // The messages below are expected at debug level. The level must be back at info before the
  // later check that the same empty table prints nothing.
  utils::SetLogLevel(utils::kLogDebug);
  utils::Table table{"Title", "A", "B"};
  auto dropped = Capture([&] {
    table.AddRowValue({"only one"}, true);
    table.AddRowValue({"a", "b", "c"}, true);
  });
  EXPECT_EQ(dropped.out, "[AddRowValue] Sizes between title and value are \033[31mnot\033[0m equal!\n"
                         "[AddRowValue] Sizes between title and value are \033[31mnot\033[0m equal!\n");
  auto empty = Capture([&] { table.PrintTable(); });
  EXPECT_EQ(empty.out, "[PrintTable] \033[31mNo\033[0m valid table items!\n");
  utils::SetLogLevel(utils::kLogInfo);
  EXPECT_EQ(Printed(table), "");

  // The dropped rows changed no width: A and B stay 5 wide, W = 12 (title + 6 = 11).
  table.AddRowValue({"a", "b"}, true);
  // Had "only one" been measured, A would be 8 + 4 = 12 wide and the frame 17 dashes long.
  std::string out = Printed(table);
  EXPECT_EQ(out.substr(0, out.find('\n')), "+" + std::string(10, '-') + "+");
}

TEST(Table, ClearingStartsAFreshTable) {
  utils::Table table{"A long title here", "X"};
  table.AddRowValue({"1"}, true);
  // Clearing drops the title and the columns as well as the rows, so a column has to be added
  // before a one-cell row fits again.
  table.ClearTable();
  EXPECT_EQ(Printed(table), "");
  table.AddColumn("Col");
  table.AddRowValue({"v"}, false);
  // No title: the width comes from the column alone (7 + 2).
  EXPECT_EQ(Printed(table), Join({"+-------+", "|       |", "+-------+", "|  Col  |", "|=======|",
                                  "|   v   |"}));
  // The title now needs 5 + 6 = 11, more than the column's 9, so the frame grows to 9 dashes
  // between its corners.
  table.SetTitle("Title");
  std::string out = Printed(table);
  EXPECT_EQ(out.substr(0, out.find('\n')), "+" + std::string(9, '-') + "+");
}

}  // namespace
