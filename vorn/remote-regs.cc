// Registers over the remote protocol: the per-architecture map from the
// debugger's raw registers to the stub's numbers and "g" layout, and the
// g, G, p and P packets.

#include "vorn/defs.h"
#include "vorn/remote-internal.h"

#include "vorn/regcache.h"
#include "vorn/target-descriptions.h"
#include "vorn/vornarch.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/rsp-low.h"

#include <algorithm>
#include <string.h>

/* "xmlRegisters=" and the architectures announced to the stub.  */
static std::string remote_support_xml;

// Pairs the size in bytes of a "g" reply with the target description assumed for a stub that
// replies with that size.
struct remote_g_packet_guess
{
  int bytes;
  // A plain pointer that read_description hands out later, so the description must stay valid for
  // as long as the guess is kept.
  const struct target_desc *tdesc;
};

struct remote_g_packet_data
{
  // No two entries share a byte count, since register_remote_g_packet_guess refuses a second one,
  // so their order does not affect which guess is found.
  std::vector<remote_g_packet_guess> guesses;
};

// Hangs the guesses on the architecture. Before the first registration there is no entry and get
// returns null, which the readers below test for.
static const registry<vornarch>::key<remote_g_packet_data>
  remote_g_packet_data_handle;

/* Fill REGS, one zeroed entry per raw register, with the remote numbers
   and the "g" offsets; return the size of the "g" data.  */

static int
map_regcache_remote_table (struct vornarch *vornarch, packet_reg *regs)
{
  int num_regs = vornarch_num_regs (vornarch);
  std::vector<packet_reg *> remote_regs;

  // This pass sets the number of each raw register and collects the ones the stub knows; offsets
  // have to wait until the order is settled.
  for (int regnum = 0; regnum < num_regs; regnum++)
    {
      packet_reg *r = &regs[regnum];

      r->regnum = regnum;
      if (register_size (vornarch, regnum) == 0)
	/* A placeholder, never transferred.  */
	r->pnum = -1;
      else
	r->pnum = vornarch_remote_register_number (vornarch, regnum);

      if (r->pnum != -1)
	remote_regs.push_back (r);
    }

  // The "g" data runs by remote number, not raw number. With 4-byte raw registers 0, 1 and 2
  // numbered 2, 0 and -1, register 1 gets offset 0, register 0 gets offset 4, register 2 is left
  // out and the size is 8.
  std::sort (remote_regs.begin (), remote_regs.end (),
	     [] (const packet_reg *a, const packet_reg *b)
	       { return a->pnum < b->pnum; });

  int offset = 0;
  for (packet_reg *r : remote_regs)
    {
      // Registers that are not in the list keep the zeros the caller supplied, so their
      // in_g_packet stays clear.
      r->in_g_packet = 1;
      r->offset = offset;
      offset += register_size (vornarch, r->regnum);
    }

  return offset;
}

// Builds a temporary map from the architecture alone, so the answer does not reflect a shorter "g"
// reply seen on a connection. For a register without a remote number it returns false, with *PNUM
// at -1 and *POFFSET at 0.
bool
remote_register_number_and_offset (struct vornarch *vornarch, int regnum,
				   int *pnum, int *poffset)
{
  vorn_assert (regnum < vornarch_num_regs (vornarch));

  std::vector<packet_reg> regs (vornarch_num_regs (vornarch));
  map_regcache_remote_table (vornarch, regs.data ());

  *pnum = regs[regnum].pnum;
  *poffset = regs[regnum].offset;
  return *pnum != -1;
}

remote_arch_state::remote_arch_state (struct vornarch *vornarch)
{
  // The trailing parentheses zero the entries, which map_regcache_remote_table needs, as it leaves
  // in_g_packet and offset unwritten for registers without a remote number.
  regs.reset (new packet_reg[vornarch_num_regs (vornarch)] ());
  sizeof_g_packet = map_regcache_remote_table (vornarch, regs.get ());

  /* One "g" reply must fit a packet, with room for its frame.  */
  remote_packet_size = 400 - 1;
  // Each byte takes two hex digits. Starting from 399, the limit is (399 - 32) / 2 = 183 bytes;
  // 200 bytes of registers would raise the packet size to 200 * 2 + 32 = 432.
  if (this->sizeof_g_packet > ((this->remote_packet_size - 32) / 2))
    this->remote_packet_size = (this->sizeof_g_packet * 2 + 32);

  // Zero means that no "g" reply has been measured yet; process_g_packet stores the first length
  // it sees.
  this->actual_register_packet_size = 0;
}

// Returns the state of VORNARCH, building it on first use. The map owns it through a unique_ptr,
// so the result stays put when other architectures are added. The call may reallocate the packet
// buffer, so take pointers into buf after it, not before.
remote_arch_state *
remote_state::get_remote_arch_state (struct vornarch *vornarch)
{
  auto it = m_arch_states.find (vornarch);
  remote_arch_state *rsa;

  if (it == m_arch_states.end ())
    {
      auto p = m_arch_states.emplace (vornarch,
				      std::make_unique<remote_arch_state>
					(vornarch));
      rsa = p.first->second.get ();
    }
  else
    rsa = it->second.get ();

  // Tested on each call, not just on creation. A buffer smaller than 399 bytes, for example, grows
  // to 798.
  if ((long) this->buf.size () < rsa->remote_packet_size)
    this->buf.resize (2 * rsa->remote_packet_size);

  return rsa;
}

remote_state *
remote_target::get_remote_state ()
{
  /* Make sure the architecture's state exists, since it may grow the
     packet buffer.  */
  m_remote_state.get_remote_arch_state (current_inferior ()->vornarch);
  return &m_remote_state;
}

// A nonzero explicit_packet_size wins over the size computed from the registers of the current
// architecture.
long
remote_target::get_remote_packet_size ()
{
  remote_state *rs = get_remote_state ();
  remote_arch_state *rsa
    = rs->get_remote_arch_state (current_inferior ()->vornarch);

  if (rs->explicit_packet_size)
    return rs->explicit_packet_size;

  return rsa->remote_packet_size;
}

// Records that a "g" reply of BYTES bytes implies TDESC. A second guess for the same size is an
// internal error, because read_description could not tell the two apart.
void
register_remote_g_packet_guess (struct vornarch *vornarch, int bytes,
				const struct target_desc *tdesc)
{
  vorn_assert (tdesc != NULL);

  remote_g_packet_data *data = remote_g_packet_data_handle.get (vornarch);
  if (data == nullptr)
    data = remote_g_packet_data_handle.emplace (vornarch);

  for (const remote_g_packet_guess &guess : data->guesses)
    if (guess.bytes == bytes)
      internal_error (_("Duplicate g packet description added for size %d"),
		      bytes);

  data->guesses.push_back ({ bytes, tdesc });
}

/* Whether the architecture has guesses of its description.  */

static bool
remote_read_description_p (struct vornarch *vornarch)
{
  remote_g_packet_data *data = remote_g_packet_data_handle.get (vornarch);
  return data != nullptr && !data->guesses.empty ();
}

bool
remote_target::register_guesses_p ()
{
  return remote_read_description_p (current_inferior ()->vornarch);
}


// Sends a "g" and uses just the length of the reply to choose a description. This needs a running
// target and a selected thread, and no packet is sent for an architecture without guesses. When no
// size matches, the target beneath decides.
const struct target_desc *
remote_target::read_description ()
{
  struct vornarch *vornarch = current_inferior ()->vornarch;
  remote_g_packet_data *data = remote_g_packet_data_handle.get (vornarch);

  if (data != nullptr && !data->guesses.empty ()
      && target_has_execution () && inferior_ptid != null_ptid)
    {
      int bytes = send_g_packet ();

      for (const remote_g_packet_guess &guess : data->guesses)
	if (guess.bytes == bytes)
	  return guess.tdesc;
    }

  return this->beneath ()->read_description ();
}

// Keeps one comma-separated list behind the prefix, with repeated names dropped: registering "a",
// "b" and "a" again leaves "xmlRegisters=a,b".
void
register_remote_support_xml (const char *xml)
{
  if (remote_support_xml.empty ())
    {
      remote_support_xml = std::string ("xmlRegisters=") + xml;
      return;
    }

  std::string names = remote_support_xml.substr (strlen ("xmlRegisters="));
  size_t start = 0;
  for (;;)
    {
      size_t comma = names.find (',', start);
      // Whole names are compared, so a name that is merely part of a listed one is still added.
      // For the last name COMMA is npos, and substr cuts the excess length at the end of the
      // string.
      if (names.substr (start, comma - start) == xml)
	return;
      if (comma == std::string::npos)
	break;
      start = comma + 1;
    }

  remote_support_xml += ",";
  remote_support_xml += xml;
}

// The pointer leads into the static string, so a later registration may invalidate it.
const char *
remote_support_xml_text ()
{
  return remote_support_xml.empty () ? nullptr : remote_support_xml.c_str ();
}

// Returns null for a number outside the raw registers; the assertion checks that the table is
// indexed by raw number.
static packet_reg *
packet_reg_from_regnum (struct vornarch *vornarch, remote_arch_state *rsa,
			long regnum)
{
  if (regnum < 0 || regnum >= vornarch_num_regs (vornarch))
    return nullptr;

  packet_reg *r = &rsa->regs[regnum];
  vorn_assert (r->regnum == regnum);
  return r;
}

// Requests the registers and leaves the reply in the state's buffer for process_g_packet, so no
// other packet may be exchanged between the two. The result is in bytes: a reply of 16 digits
// gives 8.
int
remote_target::send_g_packet ()
{
  remote_state *rs = get_remote_state ();

  putpkt ("g");
  getpkt (&rs->buf, 0);
  if (packet_check_result (rs->buf.data ()) == PACKET_ERROR)
    error (_("Could not read registers; remote failure reply '%s'"),
	   rs->buf.data ());

  /* A stub may send other packets before the registers.  */
  while ((rs->buf[0] < '0' || rs->buf[0] > '9')
	 && (rs->buf[0] < 'A' || rs->buf[0] > 'F')
	 && (rs->buf[0] < 'a' || rs->buf[0] > 'f')
	 && rs->buf[0] != 'x')
    {
      remote_debug_printf ("Bad register packet; fetching a new packet");
      getpkt (&rs->buf, 0);
    }

  int buf_len = strlen (rs->buf.data ());

  if (buf_len % 2 != 0)
    error (_("Remote 'g' packet reply is of odd length: %s"),
	   rs->buf.data ());

  return buf_len / 2;
}

// Decodes the "g" reply in the buffer into REGCACHE, first fitting the register map to its length.
// A short reply shrinks sizeof_g_packet, and from then on a longer reply is refused as too long.
void
remote_target::process_g_packet (struct regcache *regcache)
{
  struct vornarch *vornarch = regcache->arch ();
  remote_state *rs = get_remote_state ();
  remote_arch_state *rsa = rs->get_remote_arch_state (vornarch);
  const char *buf = rs->buf.data ();
  int buf_len = strlen (buf);

  if (buf_len > 2 * rsa->sizeof_g_packet)
    error (_("Remote 'g' packet reply is too long (expected %ld bytes, got %d "
	     "bytes): %s"),
	   rsa->sizeof_g_packet, buf_len / 2, rs->buf.data ());

  // Counted in hex digits, unlike sizeof_g_packet, which is in bytes. Later replies leave it
  // alone.
  if (rsa->actual_register_packet_size == 0)
    rsa->actual_register_packet_size = buf_len;

  /* A shorter reply leaves the registers past its end to "p".  */
  if (buf_len < 2 * rsa->sizeof_g_packet)
    {
      long sizeof_g_packet = buf_len / 2;
      int num_regs = vornarch_num_regs (vornarch);

      // The whole map is checked before a flag changes, so the error leaves it intact. With 4-byte
      // registers at offsets 0, 4 and 8, a reply of 6 bytes fails at the second register, while
      // one of 8 bytes passes and moves the third out of the "g" data.
      for (int i = 0; i < num_regs; i++)
	{
	  long offset = rsa->regs[i].offset;
	  long reg_size = register_size (vornarch, i);

	  if (rsa->regs[i].pnum == -1)
	    continue;

	  if (offset < sizeof_g_packet && offset + reg_size > sizeof_g_packet)
	    error (_("Truncated register %d in remote 'g' packet"), i);
	}

      for (int i = 0; i < num_regs; i++)
	{
	  if (rsa->regs[i].pnum == -1)
	    continue;
	  long offset = rsa->regs[i].offset;
	  long reg_size = register_size (vornarch, i);
	  if (offset >= sizeof_g_packet)
	    rsa->regs[i].in_g_packet = 0;
	  else if (offset + reg_size <= sizeof_g_packet)
	    rsa->regs[i].in_g_packet = 1;
	}

      rsa->sizeof_g_packet = sizeof_g_packet;
    }

  std::vector<vorn_byte> regs (rsa->sizeof_g_packet);

  const char *p = buf;
  for (long i = 0; i < rsa->sizeof_g_packet; i++)
    {
      if (p[0] == 0 || p[1] == 0)
	internal_error (_("unexpected end of 'g' packet reply"));

      // The zero is filler: the loop below looks at the digits in BUF again and supplies null for
      // such a register.
      if (p[0] == 'x' && p[1] == 'x')
	regs[i] = 0;
      else
	regs[i] = fromhex (p[0]) * 16 + fromhex (p[1]);
      p += 2;
    }

  for (int i = 0; i < vornarch_num_regs (vornarch); i++)
    {
      packet_reg *r = &rsa->regs[i];
      long reg_size = register_size (vornarch, i);

      if (r->in_g_packet)
	{
	  // Offsets count bytes and BUF holds digits, hence the doubling. An 'x' as the first digit of
	  // a register marks the whole register as unavailable.
	  if ((r->offset + reg_size) * 2 > buf_len)
	    internal_error (_("unexpected end of 'g' packet reply"));
	  else if (buf[r->offset * 2] == 'x')
	    regcache->raw_supply (r->regnum, nullptr);
	  else
	    regcache->raw_supply (r->regnum, regs.data () + r->offset);
	}
    }
}

void
remote_target::fetch_registers_using_g (struct regcache *regcache)
{
  send_g_packet ();
  process_g_packet (regcache);
}

// Returns false when "p" is disabled or unknown to the stub, or the register has no remote number,
// and leaves the fallback to the caller. True means that a value or null was supplied; an error
// reply throws.
bool
remote_target::fetch_register_using_p (struct regcache *regcache,
				       packet_reg *reg)
{
  struct vornarch *vornarch = regcache->arch ();
  remote_state *rs = get_remote_state ();

  if (packet_support (PACKET_p) == PACKET_DISABLE)
    return false;

  if (reg->pnum == -1)
    return false;

  char *p = rs->buf.data ();
  *p++ = 'p';
  // The number is written in hex, so remote register 31 is requested as "p1f".
  p += hexnumstr (p, reg->pnum);
  *p++ = '\0';
  putpkt (rs->buf);
  getpkt (&rs->buf, 0);

  char *buf = rs->buf.data ();

  switch (packet_ok (buf, &remote_protocol_packets[PACKET_p]))
    {
    case PACKET_OK:
      break;
    case PACKET_UNKNOWN:
      return false;
    case PACKET_ERROR:
      error (_("Could not fetch register \"%s\"; remote failure reply '%s'"),
	     vornarch_register_name (vornarch, reg->regnum), buf);
    }

  if (buf[0] == 'x')
    {
      regcache->raw_supply (reg->regnum, nullptr);
      return true;
    }

  /* Extra digits past the register's size are ignored.  */
  int size = register_size (vornarch, reg->regnum);
  std::vector<vorn_byte> regp (size);
  int i = 0;
  p = buf;
  // A reply that ends early on a byte boundary leaves the remaining bytes of REGP at zero.
  while (p[0] != 0 && i < size)
    {
      if (p[1] == 0)
	error (_("fetch_register_using_p: early buf termination"));

      regp[i++] = fromhex (p[0]) * 16 + fromhex (p[1]);
      p += 2;
    }
  regcache->raw_supply (reg->regnum, regp.data ());
  return true;
}

// A negative REGNUM fetches all registers. A single one is tried with "g" when the map places it
// there, then with "p", and is supplied as null when neither delivers it.
void
remote_target::fetch_registers (struct regcache *regcache, int regnum)
{
  struct vornarch *vornarch = regcache->arch ();
  remote_state *rs = get_remote_state ();
  remote_arch_state *rsa = rs->get_remote_arch_state (vornarch);

  // The "g" and "p" packets name no thread, so the trace frame and the thread must be selected
  // before either is sent.
  set_remote_traceframe ();
  set_general_thread (regcache->ptid ());

  if (regnum >= 0)
    {
      packet_reg *reg = packet_reg_from_regnum (vornarch, rsa, regnum);

      vorn_assert (reg != NULL);

      if (reg->in_g_packet)
	{
	  fetch_registers_using_g (regcache);
	  // The same flag is tested again because a short reply may just have cleared it, in which
	  // case "p" has to be tried.
	  if (reg->in_g_packet)
	    return;
	}

      if (fetch_register_using_p (regcache, reg))
	return;

      regcache->raw_supply (reg->regnum, nullptr);
      return;
    }

  fetch_registers_using_g (regcache);

  for (int i = 0; i < vornarch_num_regs (vornarch); i++)
    if (!rsa->regs[i].in_g_packet)
      if (!fetch_register_using_p (regcache, &rsa->regs[i]))
	regcache->raw_supply (i, nullptr);
}

void
remote_target::prepare_to_store (struct regcache *regcache)
{
  remote_arch_state *rsa
    = get_remote_state ()->get_remote_arch_state (regcache->arch ());

  // Unknown support is treated like none, because store_register_using_P may still find the packet
  // missing and store_registers then falls back to "G".
  switch (packet_support (PACKET_P))
    {
    case PACKET_DISABLE:
    case PACKET_SUPPORT_UNKNOWN:
      /* A "G" writes them all, so all must be known.  */
      for (int i = 0; i < vornarch_num_regs (regcache->arch ()); i++)
	if (rsa->regs[i].in_g_packet)
	  regcache->raw_update (rsa->regs[i].regnum);
      break;
    case PACKET_ENABLE:
      break;
    }
}

// Returns true once the stub has accepted the value, and false when "P" cannot be used, so that
// store_registers can consider "G". An error reply throws.
bool
remote_target::store_register_using_P (const struct regcache *regcache,
				       packet_reg *reg)
{
  struct vornarch *vornarch = regcache->arch ();
  remote_state *rs = get_remote_state ();

  if (packet_support (PACKET_P) == PACKET_DISABLE)
    return false;

  if (reg->pnum == -1)
    return false;

  int size = register_size (vornarch, reg->regnum);
  std::string packet = "P";
  char num[32];
  hexnumstr (num, reg->pnum);
  // Number 3 with the bytes 01 00 00 00 becomes "P3=01000000".
  packet += num;
  packet += '=';
  std::vector<vorn_byte> regp (size);
  regcache->raw_collect (reg->regnum, regp.data ());
  packet += bin2hex (regp.data (), size);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);

  switch (packet_ok (rs->buf.data (), &remote_protocol_packets[PACKET_P]))
    {
    case PACKET_OK:
      return true;
    case PACKET_ERROR:
      error (_("Could not write register \"%s\"; remote failure reply '%s'"),
	     vornarch_register_name (vornarch, reg->regnum), rs->buf.data ());
    case PACKET_UNKNOWN:
      return false;
    default:
      internal_error (_("Bad result from packet_ok"));
    }
}

// Writes the registers flagged in_g_packet in one block. Its size is sizeof_g_packet, so a stub
// that sent a short "g" gets a "G" of that same length.
void
remote_target::store_registers_using_G (const struct regcache *regcache)
{
  remote_state *rs = get_remote_state ();
  remote_arch_state *rsa = rs->get_remote_arch_state (regcache->arch ());
  std::vector<vorn_byte> regs (rsa->sizeof_g_packet);

  for (int i = 0; i < vornarch_num_regs (regcache->arch ()); i++)
    {
      packet_reg *r = &rsa->regs[i];
      if (r->in_g_packet)
	regcache->raw_collect (r->pnum == -1 ? i : r->regnum,
			       regs.data () + r->offset);
    }

  std::string packet = "G" + bin2hex (regs.data (), rsa->sizeof_g_packet);
  putpkt (packet.c_str ());
  getpkt (&rs->buf, 0);
  if (packet_check_result (rs->buf.data ()) == PACKET_ERROR)
    error (_("Could not write registers; remote failure reply '%s'"),
	   rs->buf.data ());
}

void
remote_target::store_registers (struct regcache *regcache, int regnum)
{
  struct vornarch *vornarch = regcache->arch ();
  remote_state *rs = get_remote_state ();
  remote_arch_state *rsa = rs->get_remote_arch_state (vornarch);

  set_remote_traceframe ();
  set_general_thread (regcache->ptid ());

  if (regnum >= 0)
    {
      packet_reg *reg = packet_reg_from_regnum (vornarch, rsa, regnum);

      vorn_assert (reg != NULL);

      if (store_register_using_P (regcache, reg))
	return;

      if (!reg->in_g_packet)
	return;

      store_registers_using_G (regcache);
      return;
    }

  // "G" covers the flagged registers and the others get a "P" each; store_register_using_P turns
  // down those without a remote number.
  store_registers_using_G (regcache);

  for (int i = 0; i < vornarch_num_regs (vornarch); i++)
    if (!rsa->regs[i].in_g_packet)
      store_register_using_P (regcache, &rsa->regs[i]);
}
