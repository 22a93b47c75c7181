// Style settings: the styling switches and the named styles that printing
// code wraps its text in.
#pragma once

#include "vorn/command.h"
#include "vorn/ui-style.h"
#include "vornsupport/observable.h"

/* One named style with its foreground, background and intensity.  */
class cli_style_option
{
public:
  cli_style_option (const char *name, ui_file_style::basic_color fg,
		    ui_file_style::intensity = ui_file_style::NORMAL);
  cli_style_option (const char *name, ui_file_style::intensity i);

  /* The style of the current settings.  */
  ui_file_style style () const;

  const char *name () { return m_name; }

  /* Register the style's "set" and "show" prefix and settings.  */
  set_show_commands add_setshow_commands (enum command_class theclass,
					  const char *prefix_doc,
					  struct cmd_list_element **set_list,
					  struct cmd_list_element **show_list,
					  bool skip_intensity);

  struct cmd_list_element *set_list () { return m_set_list; }
  struct cmd_list_element *show_list () { return m_show_list; }

  /* Notified whenever one of the style's settings is set.  */
  vorn::observers::observable<> changed;

private:
  const char *m_name;

  /* Values of the enumeration settings; pointers into the keyword
     tables.  */
  const char *m_foreground;
  const char *m_background;
  const char *m_intensity;

  struct cmd_list_element *m_set_list = nullptr;
  struct cmd_list_element *m_show_list = nullptr;

  static void do_set_value (const char *ignore, int from_tty,
			    struct cmd_list_element *cmd);
  static void do_show_foreground (struct ui_file *file, int from_tty,
				  struct cmd_list_element *cmd,
				  const char *value);
  static void do_show_background (struct ui_file *file, int from_tty,
				  struct cmd_list_element *cmd,
				  const char *value);
  static void do_show_intensity (struct ui_file *file, int from_tty,
				 struct cmd_list_element *cmd,
				 const char *value);
};

extern cli_style_option file_name_style;
extern cli_style_option function_name_style;
extern cli_style_option variable_name_style;
extern cli_style_option address_style;
extern cli_style_option highlight_style;
extern cli_style_option title_style;
extern cli_style_option metadata_style;
extern cli_style_option tui_border_style;
extern cli_style_option tui_active_border_style;

/* The lists of "set style" and "show style".  */
extern cmd_list_element *style_set_list;
extern cmd_list_element *style_show_list;
extern cli_style_option version_style;
extern cli_style_option disasm_mnemonic_style;
extern cli_style_option disasm_register_style;
extern cli_style_option disasm_immediate_style;
extern cli_style_option disasm_comment_style;

/* "set style enabled": terminal output is styled.  */
extern bool cli_styling;
/* "set style sources".  */
extern bool source_styling;
/* "set style disassembler enabled".  */
extern bool disassembler_styling;
