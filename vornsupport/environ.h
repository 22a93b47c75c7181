/* The environment an inferior is started with, remembering which
   variables the user set and which the user removed.  */

#ifndef VORNSUPPORT_ENVIRON_H
#define VORNSUPPORT_ENVIRON_H

#include <set>
#include <string>
#include <vector>

class vorn_environ
{
public:
  /* An empty environment.  */
  vorn_environ ()
  {
    m_environ_vector.push_back (nullptr);
  }

  ~vorn_environ ()
  {
    clear ();
  }

  /* The source is left as an empty environment.  */
  vorn_environ (vorn_environ &&e);
  vorn_environ &operator= (vorn_environ &&e);

  vorn_environ (const vorn_environ &) = delete;
  vorn_environ &operator= (const vorn_environ &) = delete;

  /* A copy of the debugger's own environment.  */
  static vorn_environ from_host_environ ();

  /* Remove every variable and forget what the user set and removed.  */
  void clear ();

  /* The value of VAR, or null.  */
  const char *get (const char *var) const;

  /* Set VAR to VALUE, as the user's change.  */
  void set (const char *var, const char *value);

  /* Remove VAR, recording the removal when UPDATE_UNSET_LIST.  */
  void unset (const char *var, bool update_unset_list = true);

  /* The NAME=VALUE strings, null-terminated, for execve; valid until the
     next change.  */
  char **envp () const;

  /* The NAME=VALUE strings the user set, still in effect.  */
  const std::set<std::string> &user_set_env () const
  {
    return m_user_set_env;
  }

  /* The names the user removed.  */
  const std::set<std::string> &user_unset_env () const
  {
    return m_user_unset_env;
  }

private:
  /* Owned "NAME=VALUE" strings, always followed by one null element.  */
  std::vector<char *> m_environ_vector;

  std::set<std::string> m_user_set_env;
  std::set<std::string> m_user_unset_env;
};

#endif /* VORNSUPPORT_ENVIRON_H */
