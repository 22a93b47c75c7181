/* Raw branch trace: format names, release and appending.  */

#include "vornsupport/btrace-common.h"

#include <cstring>

#include "vornsupport/errors.h"

const char *
btrace_format_string (enum btrace_format format)
{
  switch (format)
    {
    case BTRACE_FORMAT_NONE:
      return "No or unknown format";

    case BTRACE_FORMAT_BTS:
      return "Branch Trace Store";

    case BTRACE_FORMAT_PT:
      return "Intel Processor Trace";
    }

  internal_error ("Unknown branch trace format");
}

const char *
btrace_format_short_string (enum btrace_format format)
{
  switch (format)
    {
    case BTRACE_FORMAT_NONE:
      return "unknown";

    case BTRACE_FORMAT_BTS:
      return "bts";

    case BTRACE_FORMAT_PT:
      return "pt";
    }

  internal_error ("Unknown branch trace format");
}

void
btrace_data::fini ()
{
  switch (format)
    {
    case BTRACE_FORMAT_NONE:
      /* Nothing to do.  */
      return;

    case BTRACE_FORMAT_BTS:
      delete variant.bts.blocks;
      variant.bts.blocks = nullptr;
      return;

    case BTRACE_FORMAT_PT:
      delete[] variant.pt.data;
      variant.pt.data = nullptr;
      return;
    }

  internal_error ("Unkown branch trace format.");
}

void
btrace_data::clear ()
{
  fini ();
  format = BTRACE_FORMAT_NONE;
}

bool
btrace_data::empty () const
{
  switch (format)
    {
    case BTRACE_FORMAT_NONE:
      return true;

    case BTRACE_FORMAT_BTS:
      return variant.bts.blocks->empty ();

    case BTRACE_FORMAT_PT:
      return (variant.pt.size == 0);
    }

  internal_error ("Unkown branch trace format.");
}

int
btrace_data_append (struct btrace_data *dst, const struct btrace_data *src)
{
  switch (src->format)
    {
    case BTRACE_FORMAT_NONE:
      return 0;

    case BTRACE_FORMAT_BTS:
      switch (dst->format)
	{
	default:
	  return -1;

	case BTRACE_FORMAT_NONE:
	  dst->format = BTRACE_FORMAT_BTS;
	  dst->variant.bts.blocks = new std::vector<btrace_block>;
	  [[fallthrough]];

	case BTRACE_FORMAT_BTS:
	  {
	    /* The source's oldest block goes first, so that the newest
	       block of both ends up last, after the older trace.  */
	    for (auto it = src->variant.bts.blocks->rbegin ();
		 it != src->variant.bts.blocks->rend (); ++it)
	      dst->variant.bts.blocks->push_back (*it);
	  }
	}
      return 0;

    case BTRACE_FORMAT_PT:
      switch (dst->format)
	{
	default:
	  return -1;

	case BTRACE_FORMAT_NONE:
	  dst->format = BTRACE_FORMAT_PT;
	  dst->variant.pt.data = nullptr;
	  dst->variant.pt.size = 0;
	  [[fallthrough]];

	case BTRACE_FORMAT_PT:
	  {
	    size_t size = src->variant.pt.size + dst->variant.pt.size;
	    uint8_t *data = new uint8_t[size];

	    if (dst->variant.pt.size > 0)
	      memcpy (data, dst->variant.pt.data, dst->variant.pt.size);
	    if (src->variant.pt.size > 0)
	      memcpy (data + dst->variant.pt.size, src->variant.pt.data,
		      src->variant.pt.size);

	    delete[] dst->variant.pt.data;

	    dst->variant.pt.data = data;
	    dst->variant.pt.size = size;
	  }
	}
      return 0;
    }

  internal_error ("Unkown branch trace format.");
}
