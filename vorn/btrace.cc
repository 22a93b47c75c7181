// Branch tracing of threads: switching it on and off, turning raw trace
// into an execution history of function segments, the iterators over that
// history, the documents stubs send trace in, and the maintenance commands.

#include "vorn/defs.h"
#include "vorn/btrace.h"

#include <limits.h>

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/disasm.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/minsyms.h"
#include "vorn/record.h"
#include "vorn/regcache.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vorn/xml-support.h"
#include "vornsupport/filenames.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"

/* "maint set btrace pt skip-pad": kept for the packet history of the
   processor-trace format, which this debugger does not decode.  */
static bool maint_btrace_pt_skip_pad = true;

static struct cmd_list_element *maint_btrace_cmdlist;
static struct cmd_list_element *maint_btrace_set_cmdlist;
static struct cmd_list_element *maint_btrace_show_cmdlist;
static struct cmd_list_element *maint_btrace_pt_set_cmdlist;
static struct cmd_list_element *maint_btrace_pt_show_cmdlist;

#define DEBUG(msg, args...)						\
  if (record_debug != 0)							\
    vorn_printf (vorn_stdlog, "[btrace] " msg "\n", ##args)

#define DEBUG_FTRACE(msg, args...) DEBUG ("[ftrace] " msg, ##args)

/* <btrace version="1.0">: no other version is known.  */
static void
check_xml_btrace_version (struct vorn_xml_parser *parser,
			  const struct vorn_xml_element *element,
			  void *user_data,
			  std::vector<vorn_xml_value> &attributes)
{
  const char *version
    = (const char *) xml_find_attribute (attributes, "version")->value.get ();

  if (strcmp (version, "1.0") != 0)
    vorn_xml_error (parser, _("Unsupported btrace version: \"%s\""),
		    version);
}

static void
parse_xml_btrace_block (struct vorn_xml_parser *parser,
			const struct vorn_xml_element *element,
			void *user_data,
			std::vector<vorn_xml_value> &attributes)
{
  struct btrace_data *btrace = (struct btrace_data *) user_data;

  switch (btrace->format)
    {
    case BTRACE_FORMAT_BTS:
      break;

    case BTRACE_FORMAT_NONE:
      btrace->format = BTRACE_FORMAT_BTS;
      btrace->variant.bts.blocks = new std::vector<btrace_block>;
      break;

    default:
      vorn_xml_error (parser, _("Btrace format error."));
    }

  ULONGEST *begin
    = (ULONGEST *) xml_find_attribute (attributes, "begin")->value.get ();
  ULONGEST *end
    = (ULONGEST *) xml_find_attribute (attributes, "end")->value.get ();

  btrace->variant.bts.blocks->emplace_back (*begin, *end);
}

/* The packet bytes of a <raw> element's hexadecimal text.  */
static void
parse_xml_raw (struct vorn_xml_parser *parser, const char *body_text,
	       uint8_t **pdata, size_t *psize)
{
  size_t len = strlen (body_text);
  if (len % 2 != 0)
    vorn_xml_error (parser, _("Bad raw data size."));

  size_t size = len / 2;
  std::unique_ptr<uint8_t[]> data (new uint8_t[size]);
  uint8_t *bin = data.get ();

  while (len > 0)
    {
      char hi = *body_text++;
      char lo = *body_text++;

      if (hi == 0 || lo == 0)
	vorn_xml_error (parser, _("Bad hex encoding."));

      *bin++ = fromhex (hi) * 16 + fromhex (lo);
      len -= 2;
    }

  *pdata = data.release ();
  *psize = size;
}

static void
parse_xml_btrace_pt_config_cpu (struct vorn_xml_parser *parser,
				const struct vorn_xml_element *element,
				void *user_data,
				std::vector<vorn_xml_value> &attributes)
{
  struct btrace_data *btrace = (struct btrace_data *) user_data;

  const char *vendor
    = (const char *) xml_find_attribute (attributes, "vendor")->value.get ();
  ULONGEST *family
    = (ULONGEST *) xml_find_attribute (attributes, "family")->value.get ();
  ULONGEST *model
    = (ULONGEST *) xml_find_attribute (attributes, "model")->value.get ();
  ULONGEST *stepping
    = (ULONGEST *) xml_find_attribute (attributes, "stepping")->value.get ();

  if (strcmp (vendor, "GenuineIntel") == 0)
    btrace->variant.pt.config.cpu.vendor = CV_INTEL;

  btrace->variant.pt.config.cpu.family = *family;
  btrace->variant.pt.config.cpu.model = *model;
  btrace->variant.pt.config.cpu.stepping = *stepping;
}

static void
parse_xml_btrace_pt_raw (struct vorn_xml_parser *parser,
			 const struct vorn_xml_element *element,
			 void *user_data, const char *body_text)
{
  struct btrace_data *btrace = (struct btrace_data *) user_data;
  uint8_t *data;
  size_t size;

  parse_xml_raw (parser, body_text, &data, &size);
  delete[] btrace->variant.pt.data;
  btrace->variant.pt.data = data;
  btrace->variant.pt.size = size;
}

static void
parse_xml_btrace_pt (struct vorn_xml_parser *parser,
		     const struct vorn_xml_element *element,
		     void *user_data,
		     std::vector<vorn_xml_value> &attributes)
{
  struct btrace_data *btrace = (struct btrace_data *) user_data;

  /* A block list before it leaves no room for packets.  */
  if (btrace->format != BTRACE_FORMAT_NONE)
    vorn_xml_error (parser, _("Btrace format error."));

  btrace->format = BTRACE_FORMAT_PT;
  btrace->variant.pt.config.cpu.vendor = CV_UNKNOWN;
  btrace->variant.pt.data = nullptr;
  btrace->variant.pt.size = 0;
}

static const struct vorn_xml_attribute block_attributes[] = {
  { "begin", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "end", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute btrace_pt_config_cpu_attributes[] = {
  { "vendor", VORN_XML_AF_NONE, nullptr, nullptr },
  { "family", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "model", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { "stepping", VORN_XML_AF_NONE, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element btrace_pt_config_children[] = {
  { "cpu", btrace_pt_config_cpu_attributes, nullptr, VORN_XML_EF_OPTIONAL,
    parse_xml_btrace_pt_config_cpu, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element btrace_pt_children[] = {
  { "pt-config", nullptr, btrace_pt_config_children, VORN_XML_EF_OPTIONAL,
    nullptr, nullptr },
  { "raw", nullptr, nullptr, VORN_XML_EF_OPTIONAL, nullptr,
    parse_xml_btrace_pt_raw },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute btrace_attributes[] = {
  { "version", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element btrace_children[] = {
  { "block", block_attributes, nullptr,
    VORN_XML_EF_REPEATABLE | VORN_XML_EF_OPTIONAL, parse_xml_btrace_block,
    nullptr },
  { "pt", nullptr, btrace_pt_children, VORN_XML_EF_OPTIONAL,
    parse_xml_btrace_pt, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element btrace_elements[] = {
  { "btrace", btrace_attributes, btrace_children, VORN_XML_EF_NONE,
    check_xml_btrace_version, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

void
parse_xml_btrace (struct btrace_data *btrace, const char *buffer)
{
  btrace_data result;
  result.format = BTRACE_FORMAT_NONE;

  int errcode = vorn_xml_parse_quick (_("btrace"), "btrace.dtd",
				      btrace_elements, buffer, &result);
  if (errcode != 0)
    error (_("Error parsing branch trace."));

  /* Keep parse results.  */
  *btrace = std::move (result);
}

static void
parse_xml_btrace_conf_bts (struct vorn_xml_parser *parser,
			   const struct vorn_xml_element *element,
			   void *user_data,
			   std::vector<vorn_xml_value> &attributes)
{
  struct btrace_config *conf = (struct btrace_config *) user_data;
  conf->format = BTRACE_FORMAT_BTS;
  conf->bts.size = 0;

  const vorn_xml_value *size = xml_find_attribute (attributes, "size");
  if (size != nullptr)
    conf->bts.size = (unsigned int) *(ULONGEST *) size->value.get ();
}

static void
parse_xml_btrace_conf_pt (struct vorn_xml_parser *parser,
			  const struct vorn_xml_element *element,
			  void *user_data,
			  std::vector<vorn_xml_value> &attributes)
{
  struct btrace_config *conf = (struct btrace_config *) user_data;
  conf->format = BTRACE_FORMAT_PT;
  conf->pt.size = 0;

  const vorn_xml_value *size = xml_find_attribute (attributes, "size");
  if (size != nullptr)
    conf->pt.size = (unsigned int) *(ULONGEST *) size->value.get ();
}

static const struct vorn_xml_attribute btrace_conf_pt_attributes[] = {
  { "size", VORN_XML_AF_OPTIONAL, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute btrace_conf_bts_attributes[] = {
  { "size", VORN_XML_AF_OPTIONAL, vorn_xml_parse_attr_ulongest, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element btrace_conf_children[] = {
  { "bts", btrace_conf_bts_attributes, nullptr, VORN_XML_EF_OPTIONAL,
    parse_xml_btrace_conf_bts, nullptr },
  { "pt", btrace_conf_pt_attributes, nullptr, VORN_XML_EF_OPTIONAL,
    parse_xml_btrace_conf_pt, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_attribute btrace_conf_attributes[] = {
  { "version", VORN_XML_AF_NONE, nullptr, nullptr },
  { nullptr, VORN_XML_AF_NONE, nullptr, nullptr }
};

static const struct vorn_xml_element btrace_conf_elements[] = {
  { "btrace-conf", btrace_conf_attributes, btrace_conf_children,
    VORN_XML_EF_NONE, nullptr, nullptr },
  { nullptr, nullptr, nullptr, VORN_XML_EF_NONE, nullptr, nullptr }
};

void
parse_xml_btrace_conf (struct btrace_config *conf, const char *xml)
{
  int errcode = vorn_xml_parse_quick (_("btrace-conf"), "btrace-conf.dtd",
				      btrace_conf_elements, xml, conf);
  if (errcode != 0)
    error (_("Error parsing branch trace configuration."));
}

/* Segments and their names.  */

const char *
ftrace_print_function_name (const struct btrace_function *bfun)
{
  if (bfun->sym != nullptr)
    return bfun->sym->print_name ();
  if (bfun->msym != nullptr)
    return bfun->msym->print_name ();
  return "<unknown>";
}

static const char *
ftrace_print_filename (const struct btrace_function *bfun)
{
  if (bfun->sym != nullptr)
    return symtab_to_filename_for_display (bfun->sym->symtab ());
  return "<unknown>";
}

static const char *
ftrace_print_insn_addr (const struct btrace_insn *insn)
{
  if (insn == nullptr)
    return "<nil>";
  return core_addr_to_string_nz (insn->pc);
}

/* The instructions a segment counts for: a gap counts one.  */
static unsigned int
ftrace_call_num_insn (const struct btrace_function *bfun)
{
  if (bfun->errcode != 0)
    return 1;
  return bfun->insn.size ();
}

static void
ftrace_debug (const struct btrace_function *bfun, const char *prefix)
{
  if (record_debug == 0)
    return;

  unsigned int ibegin = bfun->insn_offset;
  unsigned int iend = ibegin + bfun->insn.size ();
  vorn_printf (vorn_stdlog, "[btrace] [ftrace] %s: fun = %s, file = %s, "
	       "level = %d, insn = [%u; %u)\n", prefix,
	       ftrace_print_function_name (bfun), ftrace_print_filename (bfun),
	       bfun->level, ibegin, iend);
}

const struct btrace_function *
ftrace_find_call_by_number (const struct btrace_thread_info *btinfo,
			    unsigned int number)
{
  if (number == 0 || number > btinfo->functions.size ())
    return nullptr;
  return &btinfo->functions[number - 1];
}

static struct btrace_function *
ftrace_find_call_by_number (struct btrace_thread_info *btinfo,
			    unsigned int number)
{
  if (number == 0 || number > btinfo->functions.size ())
    return nullptr;
  return &btinfo->functions[number - 1];
}

/* Whether the instructions at (MFUN, FUN) belong to another function than
   BFUN's.  */
static bool
ftrace_function_switched (const struct btrace_function *bfun,
			  const struct minimal_symbol *mfun,
			  const struct symbol *fun)
{
  struct minimal_symbol *msym = bfun->msym;
  struct symbol *sym = bfun->sym;

  if (msym != nullptr && mfun != nullptr
      && strcmp (msym->linkage_name (), mfun->linkage_name ()) != 0)
    return true;

  if (sym != nullptr && fun != nullptr)
    {
      if (strcmp (sym->linkage_name (), fun->linkage_name ()) != 0)
	return true;

      const char *bfname = symtab_to_fullname (sym->symtab ());
      const char *fname = symtab_to_fullname (fun->symtab ());
      if (filename_cmp (fname, bfname) != 0)
	return true;
    }

  /* Symbol information lost or gained.  */
  if (mfun == nullptr && fun == nullptr && (msym != nullptr || sym != nullptr))
    return true;
  if (msym == nullptr && sym == nullptr && (mfun != nullptr || fun != nullptr))
    return true;

  return false;
}

/* Creating segments.  The list may move as it grows: callers hold
   segments by number across these calls, never by pointer.  */

static struct btrace_function *
ftrace_new_function (struct btrace_thread_info *btinfo,
		     struct minimal_symbol *mfun, struct symbol *fun)
{
  int level = 0;
  unsigned int number = 1, insn_offset = 1;

  if (!btinfo->functions.empty ())
    {
      const btrace_function &prev = btinfo->functions.back ();
      number = prev.number + 1;
      insn_offset = prev.insn_offset + ftrace_call_num_insn (&prev);
      level = prev.level;
    }

  btinfo->functions.emplace_back (mfun, fun, number, insn_offset, level);
  return &btinfo->functions.back ();
}

static void
ftrace_update_caller (struct btrace_function *bfun,
		      struct btrace_function *caller,
		      btrace_function_flags flags)
{
  if (bfun->up != 0)
    ftrace_debug (bfun, "updating caller");

  bfun->up = caller->number;
  bfun->flags = flags;

  ftrace_debug (bfun, "set caller");
  ftrace_debug (caller, "..to");
}

/* Give the whole function instance of BFUN the caller CALLER.  */
static void
ftrace_fixup_caller (struct btrace_thread_info *btinfo,
		     struct btrace_function *bfun,
		     struct btrace_function *caller,
		     btrace_function_flags flags)
{
  unsigned int prev = bfun->prev;
  unsigned int next = bfun->next;

  ftrace_update_caller (bfun, caller, flags);

  for (struct btrace_function *f = ftrace_find_call_by_number (btinfo, prev);
       f != nullptr; f = ftrace_find_call_by_number (btinfo, f->prev))
    ftrace_update_caller (f, caller, flags);

  for (struct btrace_function *f = ftrace_find_call_by_number (btinfo, next);
       f != nullptr; f = ftrace_find_call_by_number (btinfo, f->next))
    ftrace_update_caller (f, caller, flags);
}

static struct btrace_function *
ftrace_new_call (struct btrace_thread_info *btinfo,
		 struct minimal_symbol *mfun, struct symbol *fun)
{
  unsigned int caller = btinfo->functions.size ();
  struct btrace_function *bfun = ftrace_new_function (btinfo, mfun, fun);

  bfun->up = caller;
  bfun->level += 1;

  ftrace_debug (bfun, "new call");
  return bfun;
}

static struct btrace_function *
ftrace_new_tailcall (struct btrace_thread_info *btinfo,
		     struct minimal_symbol *mfun, struct symbol *fun)
{
  unsigned int caller = btinfo->functions.size ();
  struct btrace_function *bfun = ftrace_new_function (btinfo, mfun, fun);

  bfun->up = caller;
  bfun->level += 1;
  bfun->flags |= BFUN_UP_LINKS_TO_TAILCALL;

  ftrace_debug (bfun, "new tail call");
  return bfun;
}

/* The caller of BFUN, tail callers skipped.  */
static struct btrace_function *
ftrace_get_caller (struct btrace_thread_info *btinfo,
		   struct btrace_function *bfun)
{
  for (; bfun != nullptr; bfun = ftrace_find_call_by_number (btinfo, bfun->up))
    if ((bfun->flags & BFUN_UP_LINKS_TO_TAILCALL) == 0)
      return ftrace_find_call_by_number (btinfo, bfun->up);

  return nullptr;
}

/* The first of BFUN and its callers that runs (MFUN, FUN).  */
static struct btrace_function *
ftrace_find_caller (struct btrace_thread_info *btinfo,
		    struct btrace_function *bfun,
		    struct minimal_symbol *mfun, struct symbol *fun)
{
  for (; bfun != nullptr; bfun = ftrace_find_call_by_number (btinfo, bfun->up))
    if (!ftrace_function_switched (bfun, mfun, fun))
      break;

  return bfun;
}

/* The first of BFUN and its callers that ends in a call.  */
static struct btrace_function *
ftrace_find_call (struct btrace_thread_info *btinfo,
		  struct btrace_function *bfun)
{
  for (; bfun != nullptr; bfun = ftrace_find_call_by_number (btinfo, bfun->up))
    {
      if (bfun->errcode != 0 || bfun->insn.empty ())
	continue;

      if (bfun->insn.back ().iclass == BTRACE_INSN_CALL)
	break;
    }

  return bfun;
}

static struct btrace_function *
ftrace_new_return (struct btrace_thread_info *btinfo,
		   struct minimal_symbol *mfun, struct symbol *fun)
{
  unsigned int prev_number = btinfo->functions.size ();
  struct btrace_function *bfun = ftrace_new_function (btinfo, mfun, fun);
  struct btrace_function *prev
    = ftrace_find_call_by_number (btinfo, prev_number);

  /* Start at PREV's caller: a recursive PREV must not be found.  */
  struct btrace_function *caller
    = ftrace_find_call_by_number (btinfo, prev->up);
  caller = ftrace_find_caller (btinfo, caller, mfun, fun);
  if (caller != nullptr)
    {
      vorn_assert (caller->next == 0);

      caller->next = bfun->number;
      bfun->prev = caller->number;

      bfun->level = caller->level;
      bfun->up = caller->up;
      bfun->flags = caller->flags;

      ftrace_debug (bfun, "new return");
      return bfun;
    }

  caller = ftrace_find_call_by_number (btinfo, prev->up);
  caller = ftrace_find_call (btinfo, caller);
  if (caller == nullptr)
    {
      /* The call is not in the trace: everything so far ran one level
	 below the function returned to.  */
      caller = prev;
      while (caller->up != 0)
	caller = ftrace_find_call_by_number (btinfo, caller->up);

      bfun->level = caller->level - 1;
      ftrace_fixup_caller (btinfo, caller, bfun, BFUN_UP_LINKS_TO_RET);

      ftrace_debug (bfun, "new return - no caller");
    }
  else
    {
      /* The back trace is wrong somewhere; keep the other links.  */
      bfun->level = prev->level - 1;
      prev->up = bfun->number;
      prev->flags = BFUN_UP_LINKS_TO_RET;

      ftrace_debug (bfun, "new return - unknown caller");
    }

  return bfun;
}

static struct btrace_function *
ftrace_new_switch (struct btrace_thread_info *btinfo,
		   struct minimal_symbol *mfun, struct symbol *fun)
{
  unsigned int prev_number = btinfo->functions.size ();
  struct btrace_function *bfun = ftrace_new_function (btinfo, mfun, fun);
  const struct btrace_function *prev
    = ftrace_find_call_by_number (btinfo, prev_number);

  /* The call stack stays.  */
  bfun->up = prev->up;
  bfun->flags = prev->flags;

  ftrace_debug (bfun, "new switch");
  return bfun;
}

static struct btrace_function *
ftrace_new_gap (struct btrace_thread_info *btinfo, int errcode,
		std::vector<unsigned int> &gaps)
{
  struct btrace_function *bfun;

  /* An empty segment becomes the gap.  */
  if (!btinfo->functions.empty ()
      && btinfo->functions.back ().errcode == 0
      && btinfo->functions.back ().insn.empty ())
    bfun = &btinfo->functions.back ();
  else
    bfun = ftrace_new_function (btinfo, nullptr, nullptr);

  bfun->errcode = errcode;
  gaps.push_back (bfun->number);

  ftrace_debug (bfun, "new gap");
  return bfun;
}

/* The segment the instruction at PC, of (MFUN, FUN), belongs to.  */
static struct btrace_function *
ftrace_update_function (struct btrace_thread_info *btinfo,
			struct minimal_symbol *mfun, struct symbol *fun,
			CORE_ADDR pc)
{
  if (btinfo->functions.empty () || btinfo->functions.back ().errcode != 0)
    return ftrace_new_function (btinfo, mfun, fun);

  struct btrace_function *bfun = &btinfo->functions.back ();
  const struct btrace_insn *last
    = bfun->insn.empty () ? nullptr : &bfun->insn.back ();

  if (last != nullptr)
    switch (last->iclass)
      {
      case BTRACE_INSN_RETURN:
	{
	  /* The lazy binder returns into the function it resolved.  */
	  if (strcmp (ftrace_print_function_name (bfun),
		      "_dl_runtime_resolve") == 0)
	    return ftrace_new_tailcall (btinfo, mfun, fun);

	  return ftrace_new_return (btinfo, mfun, fun);
	}

      case BTRACE_INSN_CALL:
	/* A call to the next instruction only pushes its address.  */
	if (last->pc + last->size == pc)
	  break;

	return ftrace_new_call (btinfo, mfun, fun);

      case BTRACE_INSN_JUMP:
	{
	  CORE_ADDR start = get_pc_function_start (pc);

	  if (start == pc)
	    return ftrace_new_tailcall (btinfo, mfun, fun);

	  /* The unwinder's helpers jump back into a caller.  */
	  if (strncmp (ftrace_print_function_name (bfun), "_Unwind_", 8) == 0)
	    {
	      struct btrace_function *caller
		= ftrace_find_call_by_number (btinfo, bfun->up);
	      caller = ftrace_find_caller (btinfo, caller, mfun, fun);
	      if (caller != nullptr)
		return ftrace_new_return (btinfo, mfun, fun);
	    }

	  if (start == 0 && ftrace_function_switched (bfun, mfun, fun))
	    return ftrace_new_tailcall (btinfo, mfun, fun);

	  break;
	}

      default:
	break;
      }

  if (ftrace_function_switched (bfun, mfun, fun))
    {
      DEBUG_FTRACE ("switching from %s in %s at %s",
		    ftrace_print_insn_addr (last),
		    ftrace_print_function_name (bfun),
		    ftrace_print_filename (bfun));

      return ftrace_new_switch (btinfo, mfun, fun);
    }

  return bfun;
}

static void
ftrace_update_insns (struct btrace_function *bfun,
		     const struct btrace_insn &insn)
{
  bfun->insn.push_back (insn);

  if (record_debug > 1)
    ftrace_debug (bfun, "update insn");
}

static enum btrace_insn_class
ftrace_classify_insn (struct vornarch *arch, CORE_ADDR pc)
{
  try
    {
      if (vornarch_insn_is_call (arch, pc))
	return BTRACE_INSN_CALL;
      if (vornarch_insn_is_ret (arch, pc))
	return BTRACE_INSN_RETURN;
      if (vornarch_insn_is_jump (arch, pc))
	return BTRACE_INSN_JUMP;
    }
  catch (const vorn_exception_error &)
    {
    }

  return BTRACE_INSN_OTHER;
}

/* Levels and gaps.  */

/* Shift BFUN and every later segment by ADJUSTMENT levels.  */
static void
ftrace_fixup_level (struct btrace_thread_info *btinfo,
		    struct btrace_function *bfun, int adjustment)
{
  if (adjustment == 0)
    return;

  DEBUG_FTRACE ("fixup level (%+d)", adjustment);
  ftrace_debug (bfun, "..bfun");

  for (size_t i = bfun->number - 1; i < btinfo->functions.size (); i++)
    btinfo->functions[i].level += adjustment;
}

static void
ftrace_compute_global_level_offset (struct btrace_thread_info *btinfo)
{
  if (btinfo->functions.empty ())
    return;

  int level = INT_MAX;
  size_t length = btinfo->functions.size ();
  for (size_t i = 0; i + 1 < length; i++)
    level = std::min (level, btinfo->functions[i].level);

  /* The current instruction alone does not count.  */
  const btrace_function &last = btinfo->functions.back ();
  if (last.insn.size () != 1)
    level = std::min (level, last.level);

  DEBUG_FTRACE ("setting global level offset: %d", -level);
  btinfo->level = -level;
}

static void
ftrace_connect_bfun (struct btrace_thread_info *btinfo,
		     struct btrace_function *prev,
		     struct btrace_function *next)
{
  DEBUG_FTRACE ("connecting...");
  ftrace_debug (prev, "..prev");
  ftrace_debug (next, "..next");

  vorn_assert (prev->next == 0);
  vorn_assert (next->prev == 0);

  prev->next = next->number;
  next->prev = prev->number;

  ftrace_fixup_level (btinfo, next, prev->level - next->level);

  if (prev->up == 0)
    {
      const btrace_function_flags flags = next->flags;

      struct btrace_function *caller
	= ftrace_find_call_by_number (btinfo, next->up);
      if (caller != nullptr)
	{
	  DEBUG_FTRACE ("using next's callers");
	  ftrace_fixup_caller (btinfo, prev, caller, flags);
	}
    }
  else if (next->up == 0)
    {
      const btrace_function_flags flags = prev->flags;

      struct btrace_function *caller
	= ftrace_find_call_by_number (btinfo, prev->up);
      if (caller != nullptr)
	{
	  DEBUG_FTRACE ("using prev's callers");
	  ftrace_fixup_caller (btinfo, next, caller, flags);
	}
    }
  else if ((prev->flags & BFUN_UP_LINKS_TO_TAILCALL) != 0)
    {
      /* PREV's tail calls lead to NEXT's caller, which the trace before
	 the gap did not reach.  */
      struct btrace_function *caller
	= ftrace_find_call_by_number (btinfo, next->up);
      btrace_function_flags next_flags = next->flags;
      btrace_function_flags prev_flags = prev->flags;

      DEBUG_FTRACE ("adding prev's tail calls to next");

      struct btrace_function *up = ftrace_find_call_by_number (btinfo,
							       prev->up);
      ftrace_fixup_caller (btinfo, next, up, prev_flags);

      for (; up != nullptr; up = ftrace_find_call_by_number (btinfo, up->up))
	{
	  if (up->up == 0)
	    {
	      DEBUG_FTRACE ("fixing up link for tailcall chain");
	      ftrace_debug (up, "..top");
	      ftrace_debug (caller, "..up");

	      ftrace_fixup_caller (btinfo, up, caller, next_flags);
	      ftrace_fixup_level (btinfo, caller,
				  up->level - caller->level - 1);
	      break;
	    }

	  if ((up->flags & BFUN_UP_LINKS_TO_TAILCALL) == 0)
	    {
	      DEBUG_FTRACE ("will fix up link in next iteration");
	      break;
	    }
	}
    }
}

static void
ftrace_connect_backtrace (struct btrace_thread_info *btinfo,
			  struct btrace_function *lhs,
			  struct btrace_function *rhs)
{
  while (lhs != nullptr && rhs != nullptr)
    {
      vorn_assert (!ftrace_function_switched (lhs, rhs->msym, rhs->sym));

      struct btrace_function *prev = lhs;
      struct btrace_function *next = rhs;

      lhs = ftrace_get_caller (btinfo, lhs);
      rhs = ftrace_get_caller (btinfo, rhs);

      ftrace_connect_bfun (btinfo, prev, next);
    }
}

/* How many callers of LHS and RHS run the same functions, in step.  */
static int
ftrace_match_backtrace (struct btrace_thread_info *btinfo,
			struct btrace_function *lhs,
			struct btrace_function *rhs)
{
  int matches;

  for (matches = 0; lhs != nullptr && rhs != nullptr; ++matches)
    {
      if (ftrace_function_switched (lhs, rhs->msym, rhs->sym))
	return 0;

      lhs = ftrace_get_caller (btinfo, lhs);
      rhs = ftrace_get_caller (btinfo, rhs);
    }

  return matches;
}

static int
ftrace_bridge_gap (struct btrace_thread_info *btinfo,
		   struct btrace_function *lhs, struct btrace_function *rhs,
		   int min_matches)
{
  DEBUG_FTRACE ("checking gap at insn %u (req matches: %d)",
		rhs->insn_offset - 1, min_matches);

  int best_matches = 0;
  struct btrace_function *best_l = nullptr, *best_r = nullptr;

  for (struct btrace_function *cand_l = lhs; cand_l != nullptr;
       cand_l = ftrace_get_caller (btinfo, cand_l))
    for (struct btrace_function *cand_r = rhs; cand_r != nullptr;
	 cand_r = ftrace_get_caller (btinfo, cand_r))
      {
	int matches = ftrace_match_backtrace (btinfo, cand_l, cand_r);
	if (best_matches < matches)
	  {
	    best_matches = matches;
	    best_l = cand_l;
	    best_r = cand_r;
	  }
      }

  if (best_matches < min_matches)
    return 0;

  DEBUG_FTRACE ("..matches: %d", best_matches);

  /* Shifting from RHS rather than from BEST_R also moves the segments
     between them, which connecting alone would leave behind.  */
  ftrace_fixup_level (btinfo, rhs, best_l->level - best_r->level);
  ftrace_connect_backtrace (btinfo, best_l, best_r);

  return best_matches;
}

static void
btrace_bridge_gaps (struct thread_info *tp, std::vector<unsigned int> &gaps)
{
  struct btrace_thread_info *btinfo = &tp->btrace;
  std::vector<unsigned int> remaining;

  DEBUG ("bridge gaps");

  /* Closest matches first, so that a weak match does not claim a gap a
     better one would bridge.  */
  for (int min_matches = 5; min_matches > 0; --min_matches)
    {
      while (!gaps.empty ())
	{
	  for (const unsigned int number : gaps)
	    {
	      struct btrace_function *gap
		= ftrace_find_call_by_number (btinfo, number);

	      /* Only the leftmost gap of a run, never one at the start.  */
	      struct btrace_function *lhs
		= ftrace_find_call_by_number (btinfo, gap->number - 1);
	      if (lhs == nullptr || lhs->errcode != 0)
		continue;

	      struct btrace_function *rhs
		= ftrace_find_call_by_number (btinfo, gap->number + 1);
	      while (rhs != nullptr && rhs->errcode != 0)
		rhs = ftrace_find_call_by_number (btinfo, rhs->number + 1);
	      if (rhs == nullptr)
		continue;

	      if (ftrace_bridge_gap (btinfo, lhs, rhs, min_matches) == 0)
		remaining.push_back (number);
	    }

	  if (remaining.size () == gaps.size ())
	    break;

	  gaps.swap (remaining);
	  remaining.clear ();
	}

      if (gaps.empty ())
	break;

      remaining.clear ();
    }

  ftrace_compute_global_level_offset (btinfo);
}

/* Computing the history.  */

static void
btrace_compute_ftrace_bts (struct thread_info *tp,
			   const struct btrace_data_bts *btrace,
			   std::vector<unsigned int> &gaps)
{
  scoped_restore_current_thread restore_thread;
  switch_to_thread (tp);

  struct btrace_thread_info *btinfo = &tp->btrace;
  struct vornarch *arch = target_vornarch ();
  unsigned int blk = btrace->blocks->size ();
  int level = btinfo->functions.empty () ? INT_MAX : -btinfo->level;

  /* Oldest block first.  */
  while (blk != 0)
    {
      --blk;
      const btrace_block &block = btrace->blocks->at (blk);
      CORE_ADDR pc = block.begin;

      for (;;)
	{
	  if (block.end < pc)
	    {
	      struct btrace_function *bfun
		= ftrace_new_gap (btinfo, BDE_BTS_OVERFLOW, gaps);

	      warning (_("Recorded trace may be corrupted at instruction "
			 "%u (pc = %s)."), bfun->insn_offset - 1,
		       core_addr_to_string_nz (pc));
	      break;
	    }

	  bound_minimal_symbol mfun = lookup_minimal_symbol_by_pc (pc);
	  struct symbol *fun = find_pc_function (pc);
	  if (fun == nullptr && mfun.minsym == nullptr)
	    DEBUG_FTRACE ("no symbol at %s", core_addr_to_string_nz (pc));

	  struct btrace_function *bfun
	    = ftrace_update_function (btinfo, mfun.minsym, fun, pc);

	  /* The newest block ends at the current instruction, which has not
	     run: its level is taken below, before that instruction.  */
	  if (blk != 0)
	    level = std::min (level, bfun->level);

	  int size = 0;
	  try
	    {
	      size = vorn_insn_length (arch, pc);
	    }
	  catch (const vorn_exception_error &)
	    {
	    }

	  struct btrace_insn insn;
	  insn.pc = pc;
	  insn.size = size > 0 ? size : 0;
	  insn.iclass = ftrace_classify_insn (arch, pc);
	  insn.flags = 0;
	  ftrace_update_insns (bfun, insn);

	  if (insn.pc == block.end)
	    break;

	  if (size <= 0)
	    {
	      bfun = ftrace_new_gap (btinfo, BDE_BTS_INSN_SIZE, gaps);

	      warning (_("Recorded trace may be incomplete at instruction %u "
			 "(pc = %s)."), bfun->insn_offset - 1,
		       core_addr_to_string_nz (insn.pc));
	      break;
	    }

	  if (blk == 0)
	    level = std::min (level, bfun->level);

	  pc += size;
	}
    }

  btinfo->level = -level;
}

static void
btrace_compute_ftrace_1 (struct thread_info *tp, struct btrace_data *btrace,
			 const struct btrace_cpu *cpu,
			 std::vector<unsigned int> &gaps)
{
  switch (btrace->format)
    {
    case BTRACE_FORMAT_NONE:
      return;

    case BTRACE_FORMAT_BTS:
      btrace_compute_ftrace_bts (tp, &btrace->variant.bts, gaps);
      return;

    case BTRACE_FORMAT_PT:
      if (cpu != nullptr)
	btrace->variant.pt.config.cpu = *cpu;
      internal_error (_("Unexpected branch trace format."));
    }

  internal_error (_("Unknown branch trace format."));
}

static void
btrace_finalize_ftrace (struct thread_info *tp,
			std::vector<unsigned int> &gaps)
{
  if (!gaps.empty ())
    {
      tp->btrace.ngaps += gaps.size ();
      btrace_bridge_gaps (tp, gaps);
    }
}

void
btrace_compute_ftrace (struct thread_info *tp, struct btrace_data *btrace,
		       const struct btrace_cpu *cpu)
{
  std::vector<unsigned int> gaps;

  DEBUG ("compute ftrace");

  try
    {
      btrace_compute_ftrace_1 (tp, btrace, cpu, gaps);
    }
  catch (const vorn_exception &)
    {
      btrace_finalize_ftrace (tp, gaps);
      throw;
    }

  btrace_finalize_ftrace (tp, gaps);
}

/* Enabling, fetching and clearing.  */

/* Start the history at the thread's current instruction.  */
static void
btrace_add_pc (struct thread_info *tp)
{
  struct regcache *regcache = get_thread_regcache (tp);
  CORE_ADDR pc = regcache_read_pc (regcache);

  btrace_data btrace;
  btrace.format = BTRACE_FORMAT_BTS;
  btrace.variant.bts.blocks = new std::vector<btrace_block>;
  btrace.variant.bts.blocks->emplace_back (pc, pc);

  btrace_compute_ftrace (tp, &btrace, nullptr);
}

void
btrace_enable (struct thread_info *tp, const struct btrace_config *conf)
{
  if (tp->btrace.target != nullptr)
    error (_("Recording already enabled on thread %s (%s)."),
	   print_thread_id (tp), target_pid_to_str (tp->ptid).c_str ());

  if (conf->format == BTRACE_FORMAT_PT)
    error (_("Intel Processor Trace support was disabled at compile time."));

  DEBUG ("enable thread %s (%s)", print_thread_id (tp),
	 tp->ptid.to_string ().c_str ());

  tp->btrace.target = target_enable_btrace (tp, conf);
  if (tp->btrace.target == nullptr)
    error (_("Failed to enable recording on thread %s (%s)."),
	   print_thread_id (tp), target_pid_to_str (tp->ptid).c_str ());

  try
    {
      if (can_access_registers_thread (tp))
	btrace_add_pc (tp);
    }
  catch (const vorn_exception &)
    {
      btrace_disable (tp);
      throw;
    }
}

const struct btrace_config *
btrace_conf (const struct btrace_thread_info *btinfo)
{
  if (btinfo->target == nullptr)
    return nullptr;

  return target_btrace_conf (btinfo->target);
}

void
btrace_disable (struct thread_info *tp)
{
  struct btrace_thread_info *btp = &tp->btrace;

  if (btp->target == nullptr)
    error (_("Recording not enabled on thread %s (%s)."),
	   print_thread_id (tp), target_pid_to_str (tp->ptid).c_str ());

  DEBUG ("disable thread %s (%s)", print_thread_id (tp),
	 tp->ptid.to_string ().c_str ());

  target_disable_btrace (btp->target);
  btp->target = nullptr;

  btrace_clear (tp);
}

void
btrace_teardown (struct thread_info *tp)
{
  struct btrace_thread_info *btp = &tp->btrace;

  if (btp->target == nullptr)
    return;

  DEBUG ("teardown thread %s (%s)", print_thread_id (tp),
	 tp->ptid.to_string ().c_str ());

  target_teardown_btrace (btp->target);
  btp->target = nullptr;

  btrace_clear (tp);
}

static void
btrace_maint_clear (struct btrace_thread_info *btinfo)
{
  btinfo->maint.packet_history.begin = 0;
  btinfo->maint.packet_history.end = 0;
}

/* Glue the delta BTRACE to the history of TP; -1 when it does not fit.  */
static int
btrace_stitch_bts (struct btrace_data_bts *btrace, struct thread_info *tp)
{
  struct btrace_thread_info *btinfo = &tp->btrace;

  vorn_assert (!btinfo->functions.empty ());
  vorn_assert (!btrace->blocks->empty ());

  struct btrace_function *last_bfun = &btinfo->functions.back ();

  /* After a gap the start of the delta's first block does not matter.  */
  if (last_bfun->insn.empty ())
    {
      btrace->blocks->pop_back ();
      return 0;
    }

  btrace_block *first_new_block = &btrace->blocks->back ();
  const btrace_insn last_insn = last_bfun->insn.back ();

  /* The thread made no progress.  */
  if (first_new_block->end == last_insn.pc && btrace->blocks->size () == 1)
    {
      btrace->blocks->pop_back ();
      return 0;
    }

  DEBUG ("stitching %s to %s", ftrace_print_insn_addr (&last_insn),
	 core_addr_to_string_nz (first_new_block->end));

  if (first_new_block->end < last_insn.pc)
    {
      warning (_("Error while trying to read delta trace.  Falling back to "
		 "a full read."));
      return -1;
    }

  vorn_assert (first_new_block->begin == 0);
  first_new_block->begin = last_insn.pc;

  /* The last instruction was the current one; it is decoded again as the
     first of the delta.  Iterators hold indices, so none dangles.  */
  DEBUG ("pruning insn at %s for stitching",
	 ftrace_print_insn_addr (&last_insn));

  last_bfun->insn.pop_back ();

  /* A history must not begin with an empty segment, which could become a
     gap.  */
  if (last_bfun->number == 1 && last_bfun->insn.empty ())
    btrace_clear (tp);

  return 0;
}

static int
btrace_stitch_trace (struct btrace_data *btrace, struct thread_info *tp)
{
  if (btrace->empty ())
    return 0;

  switch (btrace->format)
    {
    case BTRACE_FORMAT_NONE:
      return 0;

    case BTRACE_FORMAT_BTS:
      return btrace_stitch_bts (&btrace->variant.bts, tp);

    case BTRACE_FORMAT_PT:
      /* Processor trace comes whole.  */
      return -1;
    }

  internal_error (_("Unknown branch trace format."));
}

void
btrace_fetch (struct thread_info *tp, const struct btrace_cpu *cpu)
{
  DEBUG ("fetch thread %s (%s)", print_thread_id (tp),
	 tp->ptid.to_string ().c_str ());

  struct btrace_thread_info *btinfo = &tp->btrace;
  struct btrace_target_info *tinfo = btinfo->target;
  if (tinfo == nullptr)
    return;

  /* A delta read would answer from the live position, not the replayed
     one.  */
  if (btrace_is_replaying (tp))
    return;

  scoped_restore_current_thread restore_thread;
  switch_to_thread (tp);

  vorn_assert (can_access_registers_thread (tp));

  btrace_data btrace;
  int errcode;

  if (!btinfo->functions.empty ())
    {
      errcode = target_read_btrace (&btrace, tinfo, BTRACE_READ_DELTA);
      if (errcode == 0)
	errcode = btrace_stitch_trace (&btrace, tp);
      else
	{
	  errcode = target_read_btrace (&btrace, tinfo, BTRACE_READ_NEW);
	  if (errcode == 0 && !btrace.empty ())
	    btrace_clear (tp);
	}

      if (errcode != 0)
	{
	  btrace_clear (tp);
	  errcode = target_read_btrace (&btrace, tinfo, BTRACE_READ_ALL);
	}
    }
  else
    errcode = target_read_btrace (&btrace, tinfo, BTRACE_READ_ALL);

  if (errcode != 0)
    error (_("Failed to read branch trace."));

  if (!btrace.empty ())
    {
      btrace_data_append (&btinfo->data, &btrace);
      btrace_maint_clear (btinfo);
      btrace_clear_history (btinfo);
      btrace_compute_ftrace (tp, &btrace, cpu);
    }
}

void
btrace_clear (struct thread_info *tp)
{
  DEBUG ("clear thread %s (%s)", print_thread_id (tp),
	 tp->ptid.to_string ().c_str ());

  /* Replay frames point into the segments.  */
  reinit_frame_cache ();

  struct btrace_thread_info *btinfo = &tp->btrace;
  btinfo->functions.clear ();
  btinfo->ngaps = 0;

  btrace_maint_clear (btinfo);
  btinfo->data.clear ();
  btrace_clear_history (btinfo);
}

void
btrace_free_objfile (struct objfile *objfile)
{
  DEBUG ("free objfile");

  /* Segments point at the object file's symbols.  */
  for (thread_info *tp : all_non_exited_threads ())
    btrace_clear (tp);
}

const char *
btrace_decode_error (enum btrace_format format, int errcode)
{
  if (format == BTRACE_FORMAT_BTS)
    switch (errcode)
      {
      case BDE_BTS_OVERFLOW:
	return _("instruction overflow");

      case BDE_BTS_INSN_SIZE:
	return _("unknown instruction");

      default:
	break;
      }

  return _("unknown");
}

/* Instruction iterators.  */

void
btrace_insn_begin (struct btrace_insn_iterator *it,
		   const struct btrace_thread_info *btinfo)
{
  if (btinfo->functions.empty ())
    error (_("No trace."));

  it->btinfo = btinfo;
  it->call_index = 0;
  it->insn_index = 0;
}

void
btrace_insn_end (struct btrace_insn_iterator *it,
		 const struct btrace_thread_info *btinfo)
{
  if (btinfo->functions.empty ())
    error (_("No trace."));

  /* The end is the current instruction, one past the executed history.  */
  const btrace_function &bfun = btinfo->functions.back ();
  unsigned int length = bfun.insn.size ();
  if (length > 0)
    length -= 1;

  it->btinfo = btinfo;
  it->call_index = bfun.number - 1;
  it->insn_index = length;
}

const struct btrace_insn *
btrace_insn_get (const struct btrace_insn_iterator *it)
{
  const btrace_function &bfun = it->btinfo->functions[it->call_index];
  if (bfun.errcode != 0)
    return nullptr;

  unsigned int index = it->insn_index;
  unsigned int end = bfun.insn.size ();
  vorn_assert (0 < end);
  vorn_assert (index < end);

  return &bfun.insn[index];
}

int
btrace_insn_get_error (const struct btrace_insn_iterator *it)
{
  return it->btinfo->functions[it->call_index].errcode;
}

unsigned int
btrace_insn_number (const struct btrace_insn_iterator *it)
{
  return it->btinfo->functions[it->call_index].insn_offset + it->insn_index;
}

unsigned int
btrace_insn_next (struct btrace_insn_iterator *it, unsigned int stride)
{
  const struct btrace_function *bfun
    = &it->btinfo->functions[it->call_index];
  unsigned int index = it->insn_index;
  unsigned int steps = 0;

  while (stride != 0)
    {
      unsigned int end = bfun->insn.size ();

      if (end == 0)
	{
	  /* A gap counts as one instruction.  */
	  const struct btrace_function *next
	    = ftrace_find_call_by_number (it->btinfo, bfun->number + 1);
	  if (next == nullptr)
	    break;

	  stride -= 1;
	  steps += 1;

	  bfun = next;
	  index = 0;
	  continue;
	}

      vorn_assert (index < end);

      unsigned int adv = std::min (end - index, stride);
      stride -= adv;
      index += adv;
      steps += adv;

      if (index == end)
	{
	  const struct btrace_function *next
	    = ftrace_find_call_by_number (it->btinfo, bfun->number + 1);
	  if (next == nullptr)
	    {
	      /* Stay on the current instruction.  */
	      index -= 1;
	      steps -= 1;
	      break;
	    }

	  bfun = next;
	  index = 0;
	}
    }

  it->call_index = bfun->number - 1;
  it->insn_index = index;
  return steps;
}

unsigned int
btrace_insn_prev (struct btrace_insn_iterator *it, unsigned int stride)
{
  const struct btrace_function *bfun
    = &it->btinfo->functions[it->call_index];
  unsigned int index = it->insn_index;
  unsigned int steps = 0;

  while (stride != 0)
    {
      if (index == 0)
	{
	  const struct btrace_function *prev
	    = ftrace_find_call_by_number (it->btinfo, bfun->number - 1);
	  if (prev == nullptr)
	    break;

	  bfun = prev;
	  index = bfun->insn.size ();

	  if (index == 0)
	    {
	      stride -= 1;
	      steps += 1;
	      continue;
	    }
	}

      unsigned int adv = std::min (index, stride);
      stride -= adv;
      index -= adv;
      steps += adv;
    }

  it->call_index = bfun->number - 1;
  it->insn_index = index;
  return steps;
}

int
btrace_insn_cmp (const struct btrace_insn_iterator *lhs,
		 const struct btrace_insn_iterator *rhs)
{
  vorn_assert (lhs->btinfo == rhs->btinfo);

  if (lhs->call_index != rhs->call_index)
    return (int) lhs->call_index - (int) rhs->call_index;

  return (int) lhs->insn_index - (int) rhs->insn_index;
}

int
btrace_find_insn_by_number (struct btrace_insn_iterator *it,
			    const struct btrace_thread_info *btinfo,
			    unsigned int number)
{
  if (btinfo->functions.empty ())
    return 0;

  unsigned int lower = 0;
  const struct btrace_function *bfun = &btinfo->functions[lower];
  if (number < bfun->insn_offset)
    return 0;

  unsigned int upper = btinfo->functions.size () - 1;
  bfun = &btinfo->functions[upper];
  if (number >= bfun->insn_offset + ftrace_call_num_insn (bfun))
    return 0;

  for (;;)
    {
      unsigned int average = lower + (upper - lower) / 2;
      bfun = &btinfo->functions[average];

      if (number < bfun->insn_offset)
	{
	  upper = average - 1;
	  continue;
	}

      if (number >= bfun->insn_offset + ftrace_call_num_insn (bfun))
	{
	  lower = average + 1;
	  continue;
	}

      break;
    }

  it->btinfo = btinfo;
  it->call_index = bfun->number - 1;
  it->insn_index = number - bfun->insn_offset;
  return 1;
}

/* Call iterators.  */

void
btrace_call_begin (struct btrace_call_iterator *it,
		   const struct btrace_thread_info *btinfo)
{
  if (btinfo->functions.empty ())
    error (_("No trace."));

  it->btinfo = btinfo;
  it->index = 0;
}

void
btrace_call_end (struct btrace_call_iterator *it,
		 const struct btrace_thread_info *btinfo)
{
  if (btinfo->functions.empty ())
    error (_("No trace."));

  it->btinfo = btinfo;
  it->index = btinfo->functions.size ();
}

const struct btrace_function *
btrace_call_get (const struct btrace_call_iterator *it)
{
  if (it->index >= it->btinfo->functions.size ())
    return nullptr;

  return &it->btinfo->functions[it->index];
}

unsigned int
btrace_call_number (const struct btrace_call_iterator *it)
{
  unsigned int length = it->btinfo->functions.size ();

  /* The last segment is not shown when it holds only the current
     instruction.  */
  if (it->index == length && btrace_ends_with_single_insn (it->btinfo))
    return length;

  return it->index + 1;
}

unsigned int
btrace_call_next (struct btrace_call_iterator *it, unsigned int stride)
{
  unsigned int length = it->btinfo->functions.size ();

  if (it->index + stride < length - 1)
    it->index += stride;
  else if (it->index + stride == length - 1)
    {
      if (btrace_ends_with_single_insn (it->btinfo))
	it->index = length;
      else
	it->index = length - 1;
    }
  else
    {
      if (btrace_ends_with_single_insn (it->btinfo))
	stride = length - it->index - 1;
      else
	stride = length - it->index;

      it->index = length;
    }

  return stride;
}

unsigned int
btrace_call_prev (struct btrace_call_iterator *it, unsigned int stride)
{
  unsigned int length = it->btinfo->functions.size ();
  unsigned int steps = 0;

  vorn_assert (it->index <= length);

  if (stride == 0 || it->index == 0)
    return 0;

  if (it->index == length && length > 1)
    {
      if (btrace_ends_with_single_insn (it->btinfo))
	it->index = length - 2;
      else
	it->index = length - 1;

      steps = 1;
      stride -= 1;
    }

  stride = std::min (stride, it->index);
  it->index -= stride;
  return steps + stride;
}

int
btrace_call_cmp (const struct btrace_call_iterator *lhs,
		 const struct btrace_call_iterator *rhs)
{
  vorn_assert (lhs->btinfo == rhs->btinfo);
  return (int) (lhs->index - rhs->index);
}

int
btrace_find_call_by_number (struct btrace_call_iterator *it,
			    const struct btrace_thread_info *btinfo,
			    unsigned int number)
{
  unsigned int length = btinfo->functions.size ();

  if (number == 0 || number > length)
    return 0;

  it->btinfo = btinfo;
  it->index = number - 1;
  return 1;
}

/* The history of a thread.  */

bool
btrace_ends_with_single_insn (const struct btrace_thread_info *btinfo)
{
  if (btinfo->functions.empty ())
    return false;

  const btrace_function &bfun = btinfo->functions.back ();
  if (bfun.errcode != 0)
    return false;

  return bfun.insn.size () == 1;
}

void
btrace_set_insn_history (struct btrace_thread_info *btinfo,
			 const struct btrace_insn_iterator *begin,
			 const struct btrace_insn_iterator *end)
{
  if (btinfo->insn_history == nullptr)
    btinfo->insn_history.reset (new btrace_insn_history {});

  btinfo->insn_history->begin = *begin;
  btinfo->insn_history->end = *end;
}

void
btrace_set_call_history (struct btrace_thread_info *btinfo,
			 const struct btrace_call_iterator *begin,
			 const struct btrace_call_iterator *end)
{
  vorn_assert (begin->btinfo == end->btinfo);

  if (btinfo->call_history == nullptr)
    btinfo->call_history.reset (new btrace_call_history {});

  btinfo->call_history->begin = *begin;
  btinfo->call_history->end = *end;
}

void
btrace_clear_history (struct btrace_thread_info *btinfo)
{
  btinfo->insn_history.reset ();
  btinfo->call_history.reset ();
  btinfo->replay.reset ();
}

int
btrace_is_replaying (struct thread_info *tp)
{
  return tp->btrace.replay != nullptr;
}

int
btrace_is_empty (struct thread_info *tp)
{
  struct btrace_thread_info *btinfo = &tp->btrace;

  if (btinfo->functions.empty ())
    return 1;

  struct btrace_insn_iterator begin, end;
  btrace_insn_begin (&begin, btinfo);
  btrace_insn_end (&end, btinfo);

  return btrace_insn_cmp (&begin, &end) == 0;
}

/* The maintenance commands.  */

/* An unsigned number of at most 32 bits at *ARG.  */
static unsigned int
get_uint (const char **arg)
{
  ULONGEST number = get_insn_number (arg);
  if (number > UINT_MAX)
    error (_("Number too big."));
  return (unsigned int) number;
}

static struct thread_info *
require_maint_thread ()
{
  if (inferior_ptid == null_ptid)
    error (_("No thread."));
  return inferior_thread ();
}

static void
no_maint_argument (const char *arg)
{
  if (arg != nullptr && *arg != '\0')
    error (_("Invalid argument."));
}

static void
maint_btrace_packet_history_cmd (const char *arg, int from_tty)
{
  struct thread_info *tp = require_maint_thread ();
  struct btrace_thread_info *btinfo = &tp->btrace;

  if (btinfo->data.format != BTRACE_FORMAT_BTS
      || btinfo->data.variant.bts.blocks == nullptr
      || btinfo->data.variant.bts.blocks->empty ())
    {
      vorn_printf (_("No trace.\n"));
      return;
    }

  const std::vector<btrace_block> &blocks = *btinfo->data.variant.bts.blocks;
  unsigned int end = blocks.size ();
  unsigned int from = btinfo->maint.packet_history.begin;
  unsigned int to = btinfo->maint.packet_history.end;

  if (arg == nullptr || *arg == '\0' || strcmp (arg, "+") == 0)
    {
      from = to;
      to = from + std::min (10u, end - from);
    }
  else if (strcmp (arg, "-") == 0)
    {
      to = from;
      from = to - std::min (10u, to);
    }
  else
    {
      from = get_uint (&arg);
      if (from >= end)
	error (_("'%u' is out of range."), from);

      arg = skip_spaces (arg);
      if (*arg == ',')
	{
	  arg = skip_spaces (++arg);

	  if (*arg == '+')
	    {
	      arg += 1;
	      unsigned int size = get_context_size (&arg);
	      to = from + std::min (size, end - from);
	    }
	  else if (*arg == '-')
	    {
	      arg += 1;
	      unsigned int size = get_context_size (&arg);
	      /* The first packet is part of the range.  */
	      to = from + 1;
	      from = to - std::min (size, to);
	    }
	  else
	    {
	      to = get_uint (&arg);
	      to = to < end ? to + 1 : end;
	    }
	}
      else
	to = from + std::min (10u, end - from);

      no_chunk (arg);
      dont_repeat ();
    }

  for (unsigned int i = from; i < to; i++)
    vorn_printf ("%u\tbegin: %s, end: %s\n", i,
		 core_addr_to_string_nz (blocks[i].begin),
		 core_addr_to_string_nz (blocks[i].end));

  btinfo->maint.packet_history.begin = from;
  btinfo->maint.packet_history.end = to;
}

static void
maint_btrace_clear_packet_history_cmd (const char *args, int from_tty)
{
  no_maint_argument (args);
  struct thread_info *tp = require_maint_thread ();
  struct btrace_thread_info *btinfo = &tp->btrace;

  /* The history stays: only the raw trace goes.  */
  btrace_maint_clear (btinfo);
  btinfo->data.clear ();
}

static void
maint_btrace_clear_cmd (const char *args, int from_tty)
{
  no_maint_argument (args);
  btrace_clear (require_maint_thread ());
}

static void
maint_info_btrace_cmd (const char *args, int from_tty)
{
  no_maint_argument (args);
  struct thread_info *tp = require_maint_thread ();
  struct btrace_thread_info *btinfo = &tp->btrace;

  const struct btrace_config *conf = btrace_conf (btinfo);
  if (conf == nullptr)
    error (_("No btrace configuration."));

  vorn_printf (_("Format: %s.\n"), btrace_format_string (conf->format));

  if (conf->format == BTRACE_FORMAT_BTS)
    {
      size_t packets = 0;
      if (btinfo->data.format == BTRACE_FORMAT_BTS
	  && btinfo->data.variant.bts.blocks != nullptr)
	packets = btinfo->data.variant.bts.blocks->size ();
      vorn_printf (_("Number of packets: %zu.\n"), packets);
    }
}

static void
show_maint_btrace_pt_skip_pad (struct ui_file *file, int from_tty,
			       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Skip PAD packets is %s.\n"), value);
}

void _initialize_btrace ();
void
_initialize_btrace ()
{
  add_cmd ("btrace", class_maintenance, maint_info_btrace_cmd,
	   _("Info about branch tracing data."), &maintenanceinfolist);

  add_basic_prefix_cmd ("btrace", class_maintenance,
			_("Branch tracing maintenance commands."),
			&maint_btrace_cmdlist, 0, &maintenancelist);

  add_setshow_prefix_cmd ("btrace", class_maintenance,
			  _("Set branch tracing specific variables."),
			  _("Show branch tracing specific variables."),
			  &maint_btrace_set_cmdlist,
			  &maint_btrace_show_cmdlist,
			  &maintenance_set_cmdlist,
			  &maintenance_show_cmdlist);

  add_setshow_prefix_cmd ("pt", class_maintenance,
			  _("Set Intel Processor Trace specific variables."),
			  _("Show Intel Processor Trace specific variables."),
			  &maint_btrace_pt_set_cmdlist,
			  &maint_btrace_pt_show_cmdlist,
			  &maint_btrace_set_cmdlist,
			  &maint_btrace_show_cmdlist);

  add_setshow_boolean_cmd ("skip-pad", class_maintenance,
			   &maint_btrace_pt_skip_pad, _("\
Set whether PAD packets should be skipped in the btrace packet history."), _("\
Show whether PAD packets should be skipped in the btrace packet history."), _("\
When enabled, PAD packets are ignored in the btrace packet history."),
			   nullptr, show_maint_btrace_pt_skip_pad,
			   &maint_btrace_pt_set_cmdlist,
			   &maint_btrace_pt_show_cmdlist);

  add_cmd ("packet-history", class_maintenance,
	   maint_btrace_packet_history_cmd, _("\
Print the raw branch tracing data.\n\
With no argument, print ten more packets after the previous ten-line print.\n\
With '-' as argument print ten packets before a previous ten-line print.\n\
One argument specifies the starting packet of a ten-line print.\n\
Two arguments with comma between specify starting and ending packets to \
print.\n\
Preceded with '+'/'-' the second argument specifies the distance from the \
first."),
	   &maint_btrace_cmdlist);

  add_cmd ("clear-packet-history", class_maintenance,
	   maint_btrace_clear_packet_history_cmd, _("\
Clears the branch tracing packet history.\n\
Discards the raw branch tracing data but not the execution history data."),
	   &maint_btrace_cmdlist);

  add_cmd ("clear", class_maintenance, maint_btrace_clear_cmd, _("\
Clears the branch tracing data.\n\
Discards the raw branch tracing data and the execution history data.\n\
The next 'record' command will fetch the branch tracing data anew."),
	   &maint_btrace_cmdlist);
}
