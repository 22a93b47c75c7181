/* The environment an inferior is started with.  */

#include "vornsupport/environ.h"

#include <cstring>

#include "vornsupport/common-utils.h"

extern char **environ;

vorn_environ::vorn_environ (vorn_environ &&e)
  : m_environ_vector (std::move (e.m_environ_vector)),
    m_user_set_env (std::move (e.m_user_set_env)),
    m_user_unset_env (std::move (e.m_user_unset_env))
{
  e.m_environ_vector.clear ();
  e.m_environ_vector.push_back (nullptr);
  e.m_user_set_env.clear ();
  e.m_user_unset_env.clear ();
}

vorn_environ &
vorn_environ::operator= (vorn_environ &&e)
{
  if (&e == this)
    return *this;

  clear ();
  /* clear left the single null element; replace it.  */
  m_environ_vector = std::move (e.m_environ_vector);
  m_user_set_env = std::move (e.m_user_set_env);
  m_user_unset_env = std::move (e.m_user_unset_env);
  e.m_environ_vector.clear ();
  e.m_environ_vector.push_back (nullptr);
  e.m_user_set_env.clear ();
  e.m_user_unset_env.clear ();
  return *this;
}

vorn_environ
vorn_environ::from_host_environ ()
{
  vorn_environ e;

  if (environ == nullptr)
    return e;

  for (int i = 0; environ[i] != nullptr; ++i)
    {
      /* Inserted before the null element.  */
      e.m_environ_vector.insert (e.m_environ_vector.end () - 1,
				 xstrprintf ("%s", environ[i]));
    }

  return e;
}

void
vorn_environ::clear ()
{
  for (char *v : m_environ_vector)
    xfree (v);
  m_environ_vector.clear ();
  m_environ_vector.push_back (nullptr);
  m_user_set_env.clear ();
  m_user_unset_env.clear ();
}

/* Whether STRING is the entry of VAR (of length LEN): VAR and "=".  */

static bool
match_var_in_string (const char *string, const char *var, size_t len)
{
  return strncmp (string, var, len) == 0 && string[len] == '=';
}

const char *
vorn_environ::get (const char *var) const
{
  size_t len = strlen (var);

  for (char *el : m_environ_vector)
    if (el != nullptr && match_var_in_string (el, var, len))
      return &el[len + 1];

  return nullptr;
}

void
vorn_environ::set (const char *var, const char *value)
{
  /* An older entry goes, without counting as a removal.  */
  unset (var, false);

  char *fullvar = xstrprintf ("%s=%s", var, value);
  m_environ_vector.insert (m_environ_vector.end () - 1, fullvar);

  m_user_set_env.insert (std::string (fullvar));
  m_user_unset_env.erase (std::string (var));
}

void
vorn_environ::unset (const char *var, bool update_unset_list)
{
  size_t len = strlen (var);
  std::vector<char *>::iterator it_env;

  /* The last element is always the null one.  */
  for (it_env = m_environ_vector.begin ();
       it_env != m_environ_vector.end () - 1;
       ++it_env)
    if (match_var_in_string (*it_env, var, len))
      break;

  if (it_env != m_environ_vector.end () - 1)
    {
      m_user_set_env.erase (std::string (*it_env));
      xfree (*it_env);

      m_environ_vector.erase (it_env);
    }

  if (update_unset_list)
    m_user_unset_env.insert (std::string (var));
}

char **
vorn_environ::envp () const
{
  return const_cast<char **> (&m_environ_vector[0]);
}
