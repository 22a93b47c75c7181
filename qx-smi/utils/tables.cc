// The box-framed text table of the management tools' listings.
#include "qx-smi/utils/tables.h"

#include <algorithm>
#include <cstdio>

#include "qx-smi/utils/logger.h"

namespace utils {

namespace {

// The text centred in `width` bytes; an odd remainder goes to the right.
std::string Centre(const std::string &text, size_t width) {
  // For "abc" in 8 bytes, 5 are free: 2 go left and 3 right. Text wider than the field comes back
  // whole, without padding.
  size_t free = width > text.size() ? width - text.size() : 0;
  return std::string(free / 2, ' ') + text + std::string(free - free / 2, ' ');
}

void PutLine(const std::string &line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

Table::Table(std::initializer_list<std::string> list) {
  auto it = list.begin();
  // An empty list leaves a table without title and columns, as after ClearTable.
  if (it == list.end())
    return;
  SetTitle(*it);
  for (++it; it != list.end(); ++it)
    AddColumn(*it);
}

Table::~Table() = default;

void Table::SetTitle(const std::string &title) {
  table_title_ = title;
  // The six are the two frame characters plus two blanks on either side of the title. This
  // overwrites the old width; iUpdateTable raises it again for the columns before printing.
  table_width_ = title.size() + 6;
}

void Table::AddColumn(const std::string &column_title) {
  Column column{4, {}, {}};
  size_t start = 0;
  // "Name\nID" gives "Name" (0 to 4) and "ID" (5 to 7), then start is 8 and the loop ends. Empty
  // pieces, such as the one inside "\r\n", add no title line.
  while (start <= column_title.size()) {
    size_t end = column_title.find_first_of("\n\r", start);
    if (end == std::string::npos)
      end = column_title.size();
    if (end > start) {
      column.title_row.push_back(column_title.substr(start, end - start));
      column.width = std::max(column.width, end - start + 4);
    }
    start = end + 1;
  }
  table_columns_.push_back(std::move(column));
}

void Table::AddRowValue(const std::vector<std::string> &row_values, bool print_bottom_frame) {
  // PrintTable reads the same row index from every column, so all columns must hold equally many
  // cells. For the same reason, add all columns before the first row: a later one would start
  // without cells.
  if (row_values.size() != table_columns_.size()) {
    SMI_DEBUG("[%s] Sizes between title and value are %s equal!\n", "AddRowValue",
              "\033[31mnot\033[0m");
    return;
  }
  for (size_t i = 0; i < row_values.size(); ++i) {
    Column &column = table_columns_[i];
    column.items.push_back(row_values[i]);
    column.width = std::max(column.width, row_values[i].size() + 4);
  }
  table_items_row_bottom_frame_.push_back(print_bottom_frame);
}

void Table::iUpdateTable() {
  // Two bytes for the frame, then the column widths. Taking the maximum keeps a wider title from
  // being cut down.
  size_t needed = 2;
  size_t title_rows = 0;
  for (const Column &column : table_columns_) {
    needed += column.width;
    title_rows = std::max(title_rows, column.title_row.size());
  }
  table_width_ = std::max(table_width_, needed);
  table_column_title_row_ = std::max(table_column_title_row_, title_rows);
}

void Table::PrintTable() {
  if (table_items_row_bottom_frame_.empty()) {
    SMI_DEBUG("[%s] %s valid table items!\n", "PrintTable", "\033[31mNo\033[0m");
    return;
  }
  iUpdateTable();
  const size_t inner = table_width_ - 2;
  const std::string frame = "+" + std::string(inner, '-') + "+";
  PutLine(frame);
  PutLine("|" + Centre(table_title_, inner) + "|");
  PutLine(frame);
  for (size_t i = 0; i < table_column_title_row_; ++i) {
    std::string line = "|";
    for (const Column &column : table_columns_)
      line += i < column.title_row.size() ? Centre(column.title_row[i], column.width)
                                          : std::string(column.width, ' ');
    PutLine(line + "|");
  }
  PutLine("|" + std::string(inner, '=') + "|");
  // The flag list has one entry per accepted row, which makes its size the row count.
  for (size_t j = 0; j < table_items_row_bottom_frame_.size(); ++j) {
    std::string line = "|";
    for (const Column &column : table_columns_)
      line += Centre(column.items[j], column.width);
    PutLine(line + "|");
    if (table_items_row_bottom_frame_[j])
      PutLine(frame);
  }
}

void Table::ClearTable() {
  table_width_ = 0;
  table_column_title_row_ = 0;
  table_items_row_bottom_frame_.clear();
  table_title_.clear();
  table_columns_.clear();
}

}  // namespace utils
