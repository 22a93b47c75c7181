// A box-framed text table with a centred title, multi-line column titles and
// centred cells, printed to standard output line by line.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace utils {

class Table {
 public:
  struct Column {
    size_t width;  // the widest title line or cell plus 4
    std::vector<std::string> title_row;
    std::vector<std::string> items;
  };

  // The first element is the table's title, the others the column titles.
  Table(std::initializer_list<std::string> list);
  ~Table();

  void SetTitle(const std::string &title);
  void AddColumn(const std::string &column_title);
  // One cell per column; a row of another size is dropped.
  void AddRowValue(const std::vector<std::string> &row_values, bool print_bottom_frame);
  void PrintTable();
  void ClearTable();

 private:
  void iUpdateTable();

  size_t table_width_ = 0;
  size_t table_column_title_row_ = 0;
  std::vector<bool> table_items_row_bottom_frame_;
  std::string table_title_;
  std::vector<Column> table_columns_;
};

}  // namespace utils
