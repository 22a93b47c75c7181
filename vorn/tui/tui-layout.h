// Layouts: trees of windows that share the terminal by weights within the
// windows' size limits, the named layouts and "tui new-layout", and the
// registry of window kinds by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vorn/tui/tui-data.h"

class ui_file;

/* The answer of a node to a request to resize one window.  */
enum tui_adjust_result
{
  /* The window is not in this subtree.  */
  NOT_FOUND,
  /* It is, but the parent must do the resize.  */
  FOUND,
  /* Done, or refused with a warning.  */
  HANDLED,
};

/* A node of a layout.  */
class tui_layout_base
{
public:
  DISABLE_COPY_AND_ASSIGN (tui_layout_base);

  virtual ~tui_layout_base () = default;

  /* A copy of the subtree, with no window objects attached.  */
  virtual std::unique_ptr<tui_layout_base> clone () const = 0;

  /* Place the subtree in the rectangle.  */
  virtual void apply (int x, int y, int width, int height,
		      bool preserve_cmd_win_size_p) = 0;

  /* The smallest and largest size along one axis (the height when
     HEIGHT).  */
  virtual void get_sizes (bool height, int *min_value, int *max_value) = 0;

  virtual bool first_edge_has_border_p () const = 0;
  virtual bool last_edge_has_border_p () const = 0;

  /* The window name of a leaf.  */
  virtual const char *get_name () const { return nullptr; }

  virtual tui_adjust_result set_height (const char *name, int new_height) = 0;
  virtual tui_adjust_result set_width (const char *name, int new_width) = 0;

  /* Drop every window but NAME, "cmd" and "status".  */
  virtual void remove_windows (const char *name) = 0;

  /* Rename the leaf NAME to NEW_WINDOW.  */
  virtual void replace_window (const char *name, const char *new_window) = 0;

  /* Write the text form at nesting DEPTH.  */
  virtual void specification (ui_file *output, int depth) = 0;

  /* Where the command window sits: "C" for it, prefixed by "V" or "H" per
     enclosing split; empty when it is not in the subtree.  */
  virtual std::string layout_fingerprint () const = 0;

  /* Append the windows of the leaves, in order.  */
  virtual void get_windows (std::vector<tui_win_info *> *windows) = 0;

  /* The rectangle last given to apply.  */
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

protected:
  tui_layout_base () = default;
};

/* A leaf: one window.  */
class tui_layout_window : public tui_layout_base
{
public:
  explicit tui_layout_window (const char *name) : m_contents (name) {}

  DISABLE_COPY_AND_ASSIGN (tui_layout_window);

  std::unique_ptr<tui_layout_base> clone () const override;
  void apply (int x, int y, int width, int height,
	      bool preserve_cmd_win_size_p) override;
  const char *get_name () const override { return m_contents.c_str (); }
  tui_adjust_result set_height (const char *name, int new_height) override
  {
    return m_contents == name ? FOUND : NOT_FOUND;
  }
  tui_adjust_result set_width (const char *name, int new_width) override
  {
    return m_contents == name ? FOUND : NOT_FOUND;
  }
  bool first_edge_has_border_p () const override;
  bool last_edge_has_border_p () const override;
  void remove_windows (const char *name) override {}
  void replace_window (const char *name, const char *new_window) override;
  void specification (ui_file *output, int depth) override;
  std::string layout_fingerprint () const override;
  void get_windows (std::vector<tui_win_info *> *windows) override
  {
    windows->push_back (m_window);
  }

protected:
  void get_sizes (bool height, int *min_value, int *max_value) override;

private:
  std::string m_contents;
  tui_win_info *m_window = nullptr;
};

/* An inner node: its members share its height (vertical) or width.  */
class tui_layout_split : public tui_layout_base
{
public:
  explicit tui_layout_split (bool vertical = true) : m_vertical (vertical) {}

  DISABLE_COPY_AND_ASSIGN (tui_layout_split);

  /* Add a member of WEIGHT.  */
  void add_split (std::unique_ptr<tui_layout_split> &&layout, int weight);
  void add_window (const char *name, int weight);

  std::unique_ptr<tui_layout_base> clone () const override;
  void apply (int x, int y, int width, int height,
	      bool preserve_cmd_win_size_p) override;
  tui_adjust_result set_height (const char *name, int new_height) override
  {
    return set_size (name, new_height, false);
  }
  tui_adjust_result set_width (const char *name, int new_width) override
  {
    return set_size (name, new_width, true);
  }
  bool first_edge_has_border_p () const override;
  bool last_edge_has_border_p () const override;
  void remove_windows (const char *name) override;
  void replace_window (const char *name, const char *new_window) override;
  void specification (ui_file *output, int depth) override;
  std::string layout_fingerprint () const override;
  void get_windows (std::vector<tui_win_info *> *windows) override
  {
    for (auto &item : m_splits)
      item.layout->get_windows (windows);
  }

  /* Whether some split of the tree has resizable members that all weigh
     nothing, which leaves no way to share its space.  */
  bool has_weightless_split () const;

protected:
  void get_sizes (bool height, int *min_value, int *max_value) override;

private:
  tui_adjust_result set_size (const char *name, int new_size,
			      bool set_width_p);

  /* Make every member's weight its current size.  */
  void set_weights_from_sizes ();

  /* The weights as the debug messages show them.  */
  std::string tui_debug_weights_to_string () const;

  struct split
  {
    int weight;
    std::unique_ptr<tui_layout_base> layout;
  };

  std::vector<split> m_splits;
  bool m_vertical;
};

/* What the sharing of one split needs of a member, and what it gets.  */
struct tui_split_member
{
  int weight;
  int min_size;
  int max_size;
  /* This member's first edge and the previous one's last edge are both
     borders, so they overlap by one line.  */
  bool share_box;
  /* Results: the size and the offset from the split's origin.  */
  int size = 0;
  int offset = 0;
};

/* Share AVAILABLE lines (or columns) of a split MAXIMUM long among
   MEMBERS.  PINNED is the index of the command-window member whose limits
   were narrowed to its current size (-1 for none), with its real limits
   PINNED_MIN and PINNED_MAX, which are restored when its current size
   cannot be kept.  */
extern void tui_distribute_split (std::vector<tui_split_member> &members,
				  int available, int maximum, int pinned,
				  int pinned_min, int pinned_max);

/* Apply the first layout.  */
extern void tui_set_initial_layout ();

extern void tui_next_layout ();

/* Show the register window with the code window that is shown.  */
extern void tui_regs_layout ();

/* Show a window of TYPE (SRC_WIN or DISASSEM_WIN) in place of the other
   code window.  */
extern void tui_add_win_to_layout (enum tui_win_type type);

/* Keep only the focused code window, "cmd" and "status".  */
extern void tui_remove_some_windows ();

extern tui_adjust_result tui_adjust_window_height (struct tui_win_info *win,
						   int new_height);
extern tui_adjust_result tui_adjust_window_width (struct tui_win_info *win,
						  int new_width);

extern void tui_apply_current_layout (bool preserve_cmd_win_size_p);

typedef std::function<tui_win_info * (const char *name)> window_factory;

/* Add a window kind; errors for built-in and malformed names.  */
extern void tui_register_window (const char *name, window_factory &&factory);

/* The laid-out window NAME, or a new one from its factory.  */
extern tui_win_info *tui_get_window_by_name (const std::string &name);

/* Whether a window kind NAME is known.  */
extern bool tui_window_kind_known_p (const std::string &name);
