// What qx-smi writes for --json and --csv: the labelled values a report
// renders (with named groups and lists of them), and the run's one document
// gathered from the fragments of every report.
#pragma once

#include <string>
#include <vector>

#include "qx-smi/smi/smi_status.h"

// The labelled values of one rendering, in the order the text view shows
// them. A group is a nested object; a list holds values or objects in
// order. Rendered as the fragments of the output templates: JSON members
// without braces, or the CSV header cells, "||" and the value cells, where a
// nested value's header is the labels on its way joined by blanks and a
// list element's label its position from 1.
class SmiFields {
 public:
  SmiFields &Add(const std::string &label, const std::string &value);
  // A list of plain values.
  SmiFields &AddList(const std::string &label, const std::vector<std::string> &values);
  // The group `label`, made on first use.
  SmiFields &Group(const std::string &label);
  // The list of objects `label`, empty until items are added.
  void StartList(const std::string &label) { Find(label, Node::kItems); }
  // A new object at the end of the list `label`.
  SmiFields &Item(const std::string &label);
  // The message a command gave: the list of its text's lines, without the
  // device prefix, under `label`.
  SmiFields &AddMessage(const std::string &label, const std::string &text);

  bool Empty() const { return nodes_.empty(); }
  std::string Json() const;
  std::string Csv() const;
  // The fragment of a document format; empty for text.
  std::string Render(print_format_t print_format) const;

 private:
  struct Node {
    enum Kind { kValue, kValues, kGroup, kItems } kind;
    std::string label;
    std::string value;
    std::vector<std::string> values;
    std::vector<SmiFields> children;
  };
  Node *Find(const std::string &label, Node::Kind kind);
  void Flatten(const std::string &prefix, std::vector<std::string> *head, std::vector<std::string> *cells) const;

  std::vector<Node> nodes_;
};

// Appends the rendering of one format: `text` for text, the fields for JSON
// and CSV; any other format is refused with the templates' error line.
void AppendFields(print_format_t print_format, const SmiFields &fields, const std::string &text,
                  std::string *show_str);

// The fragment of a command's message (see SmiFields::AddMessage).
std::string MessageFragment(print_format_t print_format, const std::string &label, const std::string &text);

// The one JSON object or CSV table of a run. Each section (a card, or
// "system" for what belongs to no card) collects the fragments given to it;
// sections appear in the order they were declared or first given a
// fragment, and only when something was asked of them (an empty object or
// row then says that nothing could be read). In CSV every option forms
// its own columns, matched by label, so rows whose devices rendered
// different values still line up; a cell nobody rendered stays empty.
class SmiDocument {
 public:
  explicit SmiDocument(print_format_t print_format) : format_(print_format) {}

  print_format_t Format() const { return format_; }
  // Fixes the place of a section before it has facts.
  void Declare(const std::string &section);
  // Shows a section, with facts or without; `time` as for Add.
  void Touch(const std::string &section, const std::string &time);
  // The next option's fragments form new CSV columns.
  void NextOption() { ++option_; }
  // A fragment of the document's format; `time` is the row's time stamp in
  // CSV, taken from its first fragment.
  void Add(const std::string &section, const std::string &fragment, const std::string &time);
  // The document with its final line end.
  std::string Text() const;

 private:
  struct Column {
    int option;
    std::string label;
    int occurrence;
  };
  struct Section {
    std::string name;
    std::string json;
    std::string time;
    bool shown = false;
    std::vector<std::pair<size_t, std::string>> cells;  // column index, cell
  };
  Section &Get(const std::string &name);
  size_t ColumnOf(const std::string &label, int occurrence);

  print_format_t format_;
  int option_ = 0;
  std::vector<Section> sections_;
  std::vector<Column> columns_;
};

// The time stamp of a CSV row: local time as "%Y.%m.%d %H:%M:%S".
std::string CsvTimeStamp();
