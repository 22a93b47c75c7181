// The fields of a rendering and the run's JSON document or CSV table.
#include "qx-smi/smi/smi_document.h"

#include <ctime>

#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/utils/logger.h"

using smi_detail::CsvCell;
using smi_detail::JsonEscape;

namespace {

std::string Quoted(const std::string &s) { return "\"" + JsonEscape(s) + "\""; }

std::string Trimmed(const std::string &s) {
  // Text made only of blanks and tabs has no first character to keep and becomes empty.
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos)
    return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The cells of one half of a CSV fragment (",a,\"b,c\""), each as written,
// quotes kept; reading stops at "||" outside quotes or at the end.
std::vector<std::string> SplitCells(const std::string &s, size_t *pos) {
  // From `,a,"b,c"||,1,2` the first call returns a and "b,c" and leaves *pos on the "||", where
  // Add checks for it before reading the values.
  std::vector<std::string> cells;
  size_t i = *pos;
  while (i < s.size() && s.compare(i, 2, "||") != 0) {
    // A comma opens each cell instead of separating two, so an empty half has no cells and a lone
    // comma gives one empty cell.
    if (s[i] != ',')
      break;  // not a fragment of the templates
    ++i;
    std::string cell;
    bool quoted = false;
    while (i < s.size()) {
      char c = s[i];
      // A doubled quote inside a quoted cell flips the state twice, so the commas after it still
      // belong to the cell.
      if (c == '"')
        quoted = !quoted;
      else if (!quoted && (c == ',' || s.compare(i, 2, "||") == 0))
        break;
      cell += c;
      ++i;
    }
    cells.push_back(cell);
  }
  *pos = i;
  return cells;
}

}  // namespace

SmiFields &SmiFields::Add(const std::string &label, const std::string &value) {
  // Labels are not looked up here: adding the same one twice gives two nodes.
  Node n{Node::kValue, label, value, {}, {}};
  nodes_.push_back(std::move(n));
  return *this;
}

SmiFields &SmiFields::AddList(const std::string &label, const std::vector<std::string> &values) {
  Node n{Node::kValues, label, "", values, {}};
  nodes_.push_back(std::move(n));
  return *this;
}

// The kind is part of the key, so a label used for both a value and a group has two nodes. The
// pointer holds only until nodes_ grows again.
SmiFields::Node *SmiFields::Find(const std::string &label, Node::Kind kind) {
  for (Node &n : nodes_)
    if (n.kind == kind && n.label == label)
      return &n;
  nodes_.push_back(Node{kind, label, "", {}, {}});
  return &nodes_.back();
}

SmiFields &SmiFields::Group(const std::string &label) {
  Node *n = Find(label, Node::kGroup);
  // A group has exactly one child, made here; Json and Flatten take children.front() without a
  // check and rely on it.
  if (n->children.empty())
    n->children.emplace_back();
  return n->children.front();
}

SmiFields &SmiFields::Item(const std::string &label) {
  Node *n = Find(label, Node::kItems);
  // Growing the list may move the earlier items, so a caller must finish with one item's reference
  // before asking for the next.
  n->children.emplace_back();
  return n->children.back();
}

SmiFields &SmiFields::AddMessage(const std::string &label, const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    // "ZMU[<n>]\t\t: " names the device, which the section already does.
    if (line.compare(0, 4, "ZMU[") == 0) {
      size_t cut = line.find("]\t\t: ");
      // The 5 is the length of "]\t\t: ", so "ZMU[0]\t\t: ok" becomes "ok". A line with the prefix
      // but without that separator stays whole.
      if (cut != std::string::npos)
        line = line.substr(cut + 5);
    }
    line = Trimmed(SinglePercent(line));
    if (!line.empty())
      lines.push_back(line);
    // Steps over the line end; after a last line without one, start lies past the text and the
    // loop stops.
    start = end + 1;
  }
  return AddList(label, lines);
}

// The members come without outer braces, so that a group, a list item or the document can wrap
// them or join several fragments with ", ". Values are written as strings, numbers included.
std::string SmiFields::Json() const {
  std::string out;
  for (const Node &n : nodes_) {
    if (!out.empty())
      out += ", ";
    out += Quoted(n.label) + ": ";
    switch (n.kind) {
      case Node::kValue: out += Quoted(n.value); break;
      case Node::kValues: {
        std::string list;
        for (const std::string &v : n.values)
          list += (list.empty() ? "" : ", ") + Quoted(v);
        out += "[" + list + "]";
        break;
      }
      case Node::kGroup: out += "{" + n.children.front().Json() + "}"; break;
      case Node::kItems: {
        std::string list;
        for (const SmiFields &c : n.children)
          list += (list.empty() ? "{" : ", {") + c.Json() + "}";
        out += "[" + list + "]";
        break;
      }
    }
  }
  return out;
}

// head and cells grow in step, since Csv pairs them by index. A group "Power" holding "Max" yields
// the header "Power Max"; a list "Fan" of two values yields "Fan 1" and "Fan 2".
void SmiFields::Flatten(const std::string &prefix, std::vector<std::string> *head,
                        std::vector<std::string> *cells) const {
  for (const Node &n : nodes_) {
    std::string label = prefix + n.label;
    size_t before = head->size();
    switch (n.kind) {
      case Node::kValue:
        head->push_back(label);
        cells->push_back(n.value);
        break;
      case Node::kValues:
        for (size_t i = 0; i < n.values.size(); ++i) {
          head->push_back(label + " " + std::to_string(i + 1));
          cells->push_back(n.values[i]);
        }
        break;
      case Node::kGroup: n.children.front().Flatten(label + " ", head, cells); break;
      case Node::kItems:
        for (size_t i = 0; i < n.children.size(); ++i)
          n.children[i].Flatten(label + " " + std::to_string(i + 1) + " ", head, cells);
        break;
    }
    // An empty group or list still has its column, so the table says so.
    if (head->size() == before) {
      head->push_back(label);
      cells->push_back("");
    }
  }
}

std::string SmiFields::Csv() const {
  std::vector<std::string> head, cells;
  Flatten("", &head, &cells);
  std::string h, v;
  for (size_t i = 0; i < head.size(); ++i) {
    h += "," + CsvCell(head[i]);
    v += "," + CsvCell(cells[i]);
  }
  // Without any nodes this is a bare "||", which SmiDocument::Add still accepts: the section is
  // then shown with no cells of its own.
  return h + "||" + v;
}

std::string SmiFields::Render(print_format_t print_format) const {
  if (print_format == PRINT_JSON)
    return Json();
  if (print_format == PRINT_CSV)
    return Csv();
  return "";
}

void AppendFields(print_format_t print_format, const SmiFields &fields, const std::string &text,
                  std::string *show_str) {
  switch (print_format) {
    case PRINT_NORMAL: *show_str += text; break;
    case PRINT_JSON:
    case PRINT_CSV: *show_str += fields.Render(print_format); break;
    default: SMI_ERROR("Invalid print format!\n"); break;
  }
}

std::string MessageFragment(print_format_t print_format, const std::string &label, const std::string &text) {
  SmiFields f;
  f.AddMessage(label, text);
  return f.Render(print_format);
}

std::string CsvTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y.%m.%d %H:%M:%S", &tm);
  return buf;
}

// The reference holds only until another section is added, because sections_ may move its
// elements.
SmiDocument::Section &SmiDocument::Get(const std::string &name) {
  for (Section &s : sections_)
    if (s.name == name)
      return s;
  sections_.push_back(Section{name, "", "", false, {}});
  return sections_.back();
}

void SmiDocument::Declare(const std::string &section) { Get(section); }

void SmiDocument::Touch(const std::string &section, const std::string &time) {
  Section &s = Get(section);
  // Only the first touch sets the time; a section that was merely declared is not yet shown and
  // has none.
  if (!s.shown)
    s.time = time;
  s.shown = true;
}

size_t SmiDocument::ColumnOf(const std::string &label, int occurrence) {
  // A label counts as the same column only within one option and at the same occurrence. New
  // columns go to the end, so the indexes already stored in the cells stay valid.
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].option == option_ && columns_[i].label == label && columns_[i].occurrence == occurrence)
      return i;
  columns_.push_back(Column{option_, label, occurrence});
  return columns_.size() - 1;
}

void SmiDocument::Add(const std::string &section, const std::string &fragment, const std::string &time) {
  // Text that reached the output string in a document format (a help
  // text, say) is no fragment and is left out, so the document stays valid.
  if (format_ == PRINT_JSON) {
    // A JSON fragment starts with its first label, hence with a quote.
    if (fragment.empty() || fragment[0] != '"')
      return;
    Section &s = Get(section);
    // Get has already made the section, so Touch adds none and s stays valid.
    Touch(section, time);
    s.json += (s.json.empty() ? "" : ", ") + fragment;
    return;
  }
  size_t pos = 0;
  std::vector<std::string> head = SplitCells(fragment, &pos);
  // This test comes before Touch, so refused text does not make the section appear.
  if (fragment.compare(pos, 2, "||") != 0)
    return;
  pos += 2;
  std::vector<std::string> values = SplitCells(fragment, &pos);
  Touch(section, time);
  Section &s = Get(section);
  for (size_t i = 0; i < head.size(); ++i) {
    // Counts the equal labels to the left: the headers Clk, Clk get occurrences 0 and 1 and so two
    // columns instead of one overwriting the other.
    int occurrence = 0;
    for (size_t j = 0; j < i; ++j)
      occurrence += head[j] == head[i];
    size_t column = ColumnOf(head[i], occurrence);
    // A header without a value gets an empty cell; values beyond the last header are dropped.
    s.cells.emplace_back(column, i < values.size() ? values[i] : "");
  }
}

std::string SmiDocument::Text() const {
  std::string out;
  if (format_ == PRINT_JSON) {
    out = "{";
    bool first = true;
    for (const Section &s : sections_) {
      if (!s.shown)
        continue;
      out += (first ? "" : ", ") + Quoted(s.name) + ": {" + s.json + "}";
      first = false;
    }
    return out + "}\n";
  }
  out = "time,device";
  // Labels and cells kept their quotes in SplitCells and are written as they are; only the time
  // and the section name still need CsvCell.
  for (const Column &c : columns_)
    out += "," + c.label;
  out += "\n";
  for (const Section &s : sections_) {
    if (!s.shown)
      continue;
    // The row starts with one empty cell for each column of the whole table, so sections that lack
    // some values still line up. If an option gave a section the same column twice, the later cell
    // wins.
    std::vector<std::string> row(columns_.size());
    for (const auto &[column, cell] : s.cells)
      row[column] = cell;
    out += CsvCell(s.time) + "," + CsvCell(s.name);
    for (const std::string &cell : row)
      out += "," + cell;
    out += "\n";
  }
  return out;
}
