// MiniDebugInfo sections: a callback-driven file whose reads decompress,
// through the xz index, only the block that holds the requested bytes.
// Sizes come from the file and are checked against the section before
// anything is allocated.

#include "vorn/defs.h"
#include "vorn/minidebug.h"

#include <lzma.h>

#include "vorn/objfiles.h"
#include "vorn/target.h"
#include "vorn/utils.h"

/* The xz stream footer's size.  */
static const size_t xz_footer_size = LZMA_STREAM_HEADER_SIZE;

/* The decompressed file of a parent BFD.  */
static const registry<bfd>::key<vorn_bfd_ref_ptr> gnu_debug_key;

/* liblzma allocates through plain malloc: an allocation failure must come
   back as an lzma error, not as an exception through liblzma.  */

static void *
alloc_lzma (void *opaque, size_t nmemb, size_t size)
{
  // Dividing avoids forming a product that could wrap and make malloc return less memory than
  // liblzma counts on. A zero SIZE skips the division.
  if (size != 0 && nmemb > SIZE_MAX / size)
    return nullptr;
  return malloc (nmemb * size);
}

static void
free_lzma (void *opaque, void *ptr)
{
  free (ptr);
}

// Memory that liblzma allocates through this table must be released through it too, so the same
// table is passed to the decode and end calls.
static const lzma_allocator vorn_lzma_allocator = { alloc_lzma, free_lzma,
						    nullptr };

/* The largest amount liblzma may use, and the largest block decoded, for
   a section of SIZE bytes: a small section cannot ask for much.  */

static uint64_t
lzma_limit (bfd_size_type size)
{
  const uint64_t cap = (uint64_t) 1 << 30;
  // Testing against cap / 64 first keeps 64 * size from passing the cap. A 1000-byte section gives
  // 64000, raised to 1048576; a 100 KiB one gives 6553600; one above 16 MiB gets the full 1 GiB.
  if (size > cap / 64)
    return cap;
  return std::max<uint64_t> (64 * size, 1 << 20);
}

// State of one open file: the decoded index, kept until lzma_close, and at most one decompressed
// block. DATA stands for the uncompressed offsets from data_start up to but not including
// data_end, and is null until a block has been decoded.
struct vorn_lzma_stream
{
  asection *section;
  lzma_index *index;
  bfd_size_type data_start;
  bfd_size_type data_end;
  vorn_byte *data;
};

// Works backwards from the end of the section: the footer gives the size of the index, which lies
// just before it. No block is decompressed yet. On failure the result is null and the BFD error is
// set.
static void *
lzma_open (struct bfd *nbfd, void *open_closure)
{
  asection *section = (asection *) open_closure;
  bfd *parent = section->owner;
  bfd_size_type size = bfd_section_size (section);
  lzma_stream_flags options;
  vorn_byte footer[xz_footer_size];

  // The size test must come first, as the unsigned subtraction below would wrap for a section
  // shorter than a footer. The last test bounds backward_size before it becomes an allocation
  // size.
  if (size < xz_footer_size
      || !bfd_get_section_contents (parent, section, footer,
				    size - xz_footer_size, xz_footer_size)
      || lzma_stream_footer_decode (&options, footer) != LZMA_OK
      || size - xz_footer_size < options.backward_size)
    {
      bfd_set_error (bfd_error_wrong_format);
      return nullptr;
    }

  std::vector<vorn_byte> indexdata (options.backward_size);
  lzma_index *index = nullptr;
  size_t pos = 0;
  uint64_t memlimit = lzma_limit (size);
  // The index must take up exactly the backward_size bytes that the footer announced. Storing the
  // footer's flags in it is what lets lzma_decode_block find the check type through the iterator.
  if (!bfd_get_section_contents (parent, section, indexdata.data (),
				 size - xz_footer_size
				 - options.backward_size,
				 options.backward_size)
      || lzma_index_buffer_decode (&index, &memlimit, &vorn_lzma_allocator,
				   indexdata.data (), &pos,
				   options.backward_size) != LZMA_OK
      || lzma_index_size (index) != options.backward_size
      || lzma_index_stream_flags (index, &options) != LZMA_OK)
    {
      if (index != nullptr)
	lzma_index_end (index, &vorn_lzma_allocator);
      bfd_set_error (bfd_error_wrong_format);
      return nullptr;
    }

  vorn_lzma_stream *lstream = XCNEW (vorn_lzma_stream);
  lstream->section = section;
  lstream->index = index;
  return lstream;
}

/* Decode the block of STREAM that holds OFFSET into a new buffer; false
   when there is none or it cannot be decoded.  */

static bool
lzma_decode_block (vorn_lzma_stream *lstream, file_ptr offset)
{
  asection *section = lstream->section;
  bfd *parent = section->owner;
  bfd_size_type section_size = bfd_section_size (section);
  uint64_t limit = lzma_limit (section_size);
  lzma_index_iter iter;
  lzma_block block;
  lzma_filter filters[LZMA_FILTERS_MAX + 1];

  lzma_index_iter_init (&iter, lstream->index);
  // A true result means that no block holds OFFSET, as at the end of the file.
  if (lzma_index_iter_locate (&iter, offset))
    return false;

  /* The block must lie in the section and decompress to a plausible
     size.  */
  lzma_vli compressed_offset = iter.block.compressed_file_offset;
  lzma_vli total_size = iter.block.total_size;
  lzma_vli uncompressed_size = iter.block.uncompressed_size;
  if (compressed_offset > section_size
      || total_size > section_size - compressed_offset
      || total_size == 0
      || uncompressed_size > limit)
    return false;

  std::vector<vorn_byte> compressed (total_size);
  if (!bfd_get_section_contents (parent, section, compressed.data (),
				 compressed_offset, total_size))
    return false;

  if (iter.stream.flags == nullptr)
    return false;
  block.version = 0;
  block.check = iter.stream.flags->check;
  block.filters = filters;
  // The first byte of a block encodes the header's size, and liblzma wants that size set before it
  // decodes the header.
  block.header_size = lzma_block_header_size_decode (compressed[0]);
  if (block.header_size > total_size
      || lzma_block_header_decode (&block, &vorn_lzma_allocator,
				   compressed.data ()) != LZMA_OK)
    return false;

  vorn_byte *uncompressed = (vorn_byte *) malloc (uncompressed_size + 1);
  if (uncompressed == nullptr)
    return false;

  size_t compressed_pos = block.header_size;
  size_t uncompressed_pos = 0;
  lzma_ret ret = lzma_block_buffer_decode (&block, &vorn_lzma_allocator,
					   compressed.data (), &compressed_pos,
					   total_size, uncompressed,
					   &uncompressed_pos,
					   uncompressed_size);
  // Decoding the header allocated these options. They are freed before RET is tested, so both
  // outcomes release them.
  for (int i = 0; filters[i].id != LZMA_VLI_UNKNOWN; i++)
    vorn_lzma_allocator.free (nullptr, filters[i].options);
  if (ret != LZMA_OK)
    {
      free (uncompressed);
      return false;
    }

  // The old block is dropped only here, so a failed decode leaves it and its range usable.
  free (lstream->data);
  lstream->data = uncompressed;
  lstream->data_start = iter.block.uncompressed_file_offset;
  lstream->data_end = iter.block.uncompressed_file_offset
		      + uncompressed_size;
  return true;
}

// Copies from the cached block and loads another when OFFSET leaves its range. With a block
// covering 0 to 1000, a read of 100 bytes at 950 takes 50 from it, then offset 1000 loads the next
// block for the other 50. The result is the count copied, short or 0 when a block cannot be had.
static file_ptr
lzma_pread (struct bfd *nbfd, void *stream, void *buf, file_ptr nbytes,
	    file_ptr offset)
{
  vorn_lzma_stream *lstream = (vorn_lzma_stream *) stream;
  file_ptr res = 0;

  while (nbytes > 0)
    {
      if (lstream->data == nullptr
	  || (bfd_size_type) offset < lstream->data_start
	  || (bfd_size_type) offset >= lstream->data_end)
	{
	  if (!lzma_decode_block (lstream, offset))
	    break;
	}

      file_ptr avail = lstream->data_end - offset;
      file_ptr count = nbytes < avail ? nbytes : avail;
      memcpy ((vorn_byte *) buf + res,
	      lstream->data + offset - lstream->data_start, count);
      res += count;
      nbytes -= count;
      offset += count;
    }

  return res;
}

static int
lzma_close (struct bfd *nbfd, void *stream)
{
  vorn_lzma_stream *lstream = (vorn_lzma_stream *) stream;

  lzma_index_end (lstream->index, &vorn_lzma_allocator);
  free (lstream->data);
  xfree (lstream);

  return 0;
}

static int
lzma_stat (struct bfd *abfd, void *stream, struct stat *sb)
{
  vorn_lzma_stream *lstream = (vorn_lzma_stream *) stream;

  memset (sb, 0, sizeof (struct stat));
  sb->st_size = lzma_index_uncompressed_size (lstream->index);
  return 0;
}

vorn_bfd_ref_ptr
find_separate_debug_file_in_section (struct objfile *objfile)
{
  if (objfile->obfd == nullptr)
    return {};

  asection *section = bfd_get_section_by_name (objfile->obfd.get (),
					       ".gnu_debugdata");
  if (section == nullptr)
    return {};

  vorn_bfd_ref_ptr *shared = gnu_debug_key.get (objfile->obfd.get ());
  if (shared != nullptr)
    return *shared;

  std::string filename = string_printf (_(".gnu_debugdata for %s"),
					objfile_name (objfile));

  // SECTION reaches lzma_open as its closure. Later reads still fetch compressed bytes through
  // section->owner, so the parent BFD must stay open as long as this file is read.
  vorn_bfd_ref_ptr abfd (vorn_bfd_openr_iovec (filename.c_str (), tolvtarget,
					       lzma_open, section,
					       lzma_pread, lzma_close,
					       lzma_stat));
  if (abfd == nullptr)
    return {};

  bool is_object = bfd_check_format (abfd.get (), bfd_object);
  vorn_bfd_rethrow_pending ();
  if (!is_object)
    {
      warning (_("Cannot parse .gnu_debugdata section; not a BFD object"));
      return {};
    }

  // Only a file that passed the format check is remembered; after a failure the next call tries
  // again.
  gnu_debug_key.emplace (objfile->obfd.get (), abfd);
  return abfd;
}
