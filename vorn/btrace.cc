// Branch tracing: the branch-trace and configuration documents that
// remote stubs send.

#include "vorn/defs.h"
#include "vorn/btrace.h"

#include "vorn/utils.h"
#include "vorn/xml-support.h"
#include "vornsupport/rsp-low.h"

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
