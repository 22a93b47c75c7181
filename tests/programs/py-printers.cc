// Types for pretty-printers written in Python: a linked list, a tagged
// union and a small string class, with globals that need no process and
// a function whose locals and arguments hold them.

struct node
{
  int value;
  node *next;
};

struct int_list
{
  node *head;
  int size;
};

enum shape_kind
{
  SHAPE_CIRCLE,
  SHAPE_RECT,
  SHAPE_LABEL
};

struct shape
{
  shape_kind kind;
  union
  {
    struct
    {
      double radius;
    } circle;
    struct
    {
      int w, h;
    } rect;
    const char *label;
  } u;
};

class small_string
{
public:
  /* Made at compile time, so the globals can be printed without a
     process.  */
  constexpr explicit small_string (const char *s) : m_len (0), m_buf ()
  {
    while (s[m_len] != '\0' && m_len + 1 < sizeof m_buf)
      {
	m_buf[m_len] = s[m_len];
	++m_len;
      }
    m_buf[m_len] = '\0';
  }

  const char *c_str () const { return m_buf; }

private:
  unsigned m_len;
  char m_buf[16];
};

static node n3 = { 3, nullptr };
static node n2 = { 2, &n3 };
static node n1 = { 1, &n2 };

int_list g_list = { &n1, 3 };
int_list g_empty = { nullptr, 0 };

shape g_circle = { .kind = SHAPE_CIRCLE, .u = { .circle = { 1.5 } } };
shape g_rect = { .kind = SHAPE_RECT, .u = { .rect = { 4, 5 } } };
shape g_label = { .kind = SHAPE_LABEL, .u = { .label = "origin" } };
shape g_bad = { .kind = (shape_kind) 7, .u = { .rect = { 0, 0 } } };

small_string g_name ("vorn");
small_string g_quote ("say \"hi\"");

/* A list of 10000 nodes, for timing the printers.  */
static node g_big_nodes[10000];
int_list g_big = { nullptr, 0 };

static int
sum_list (const int_list &list, small_string *who)
{
  int total = 0;
  shape local_shape = g_circle;

  for (node *n = list.head; n != nullptr; n = n->next)
    total += n->value;
  local_shape.u.circle.radius = total;
  return total + (int) local_shape.u.circle.radius
	 + (who->c_str ()[0] == 'v');
}

int
main ()
{
  for (int i = 0; i < 10000; ++i)
    {
      g_big_nodes[i].value = i;
      g_big_nodes[i].next = i + 1 < 10000 ? &g_big_nodes[i + 1] : nullptr;
    }
  g_big.head = &g_big_nodes[0];
  g_big.size = 10000;

  return sum_list (g_list, &g_name) == 13 ? 0 : 1;
}
