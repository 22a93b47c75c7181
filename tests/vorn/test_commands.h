/* Private command trees for tests of the command layer.  */
#ifndef TESTS_VORN_TEST_COMMANDS_H
#define TESTS_VORN_TEST_COMMANDS_H

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"

/* Delete every element of LIST (a test's private list).  */
inline void
free_commands (cmd_list_element *&list)
{
  while (list != nullptr)
    {
      cmd_list_element *next = list->next;
      delete list;
      list = next;
    }
}

/* While alive, the top, "set", "show" and "info" lists are empty
   private lists; the elements the start-up put there ("set
   architecture", ...) stay owned by the saved lists and come back when
   the private elements are freed.  */
class private_command_lists
{
public:
  private_command_lists ()
    : m_cmdlist (cmdlist), m_setlist (setlist), m_showlist (showlist),
      m_infolist (infolist)
  {
    cmdlist = setlist = showlist = infolist = nullptr;
  }

  ~private_command_lists ()
  {
    free_commands (cmdlist);
    free_commands (setlist);
    free_commands (showlist);
    free_commands (infolist);
    cmdlist = m_cmdlist;
    setlist = m_setlist;
    showlist = m_showlist;
    infolist = m_infolist;
  }

  private_command_lists (const private_command_lists &) = delete;
  private_command_lists &operator= (const private_command_lists &) = delete;

private:
  cmd_list_element *m_cmdlist, *m_setlist, *m_showlist, *m_infolist;
};

#endif /* TESTS_VORN_TEST_COMMANDS_H */
