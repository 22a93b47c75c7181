// The ECOFF symbolic debugging information (mdebug) of MIPS and Alpha
// tool chains: its records in host form, the converters of their file
// layouts, and the readers that make minimal symbols, partial symbol
// tables and full symbol tables of it.
#pragma once

#include <cstdint>

#include "vorn/defs.h"

struct objfile;
class minimal_symbol_reader;

/* The symbolic header.  */
struct HDRR
{
  int magic, vstamp;
  long ilineMax, cbLine, cbLineOffset, idnMax, cbDnOffset, ipdMax,
    cbPdOffset, isymMax, cbSymOffset, ioptMax, cbOptOffset, iauxMax,
    cbAuxOffset, issMax, cbSsOffset, issExtMax, cbSsExtOffset, ifdMax,
    cbFdOffset, crfd, cbRfdOffset, iextMax, cbExtOffset;
};

/* A file descriptor.  */
struct FDR
{
  CORE_ADDR adr;
  long rss, issBase, cbSs, isymBase, csym, ilineBase, cline, ioptBase, copt;
  int ipdFirst, cpd;
  long iauxBase, caux, rfdBase, crfd;
  unsigned lang : 5;
  unsigned fMerge : 1;
  unsigned fReadin : 1;
  unsigned fBigendian : 1;
  unsigned glevel : 2;
  long cbLineOffset, cbLine;
};

/* A local symbol.  */
struct SYMR
{
  long iss;
  LONGEST value;
  unsigned st : 6;
  unsigned sc : 5;
  unsigned reserved : 1;
  unsigned index : 20;
};

/* An external symbol.  */
struct EXTR
{
  unsigned jmptbl : 1;
  unsigned cobol_main : 1;
  unsigned weakext : 1;
  int ifd;
  SYMR asym;
};

/* A procedure descriptor.  */
struct PDR
{
  CORE_ADDR adr;
  long isym, iline, regmask, regoffset, iopt, fregmask, fregoffset,
    frameoffset;
  short framereg, pcreg;
  long lnLow, lnHigh;
  LONGEST cbLineOffset;
};

/* A type description word.  */
struct TIR
{
  unsigned fBitfield : 1;
  unsigned continued : 1;
  unsigned bt : 6;
  unsigned tq4 : 4, tq5 : 4, tq0 : 4, tq1 : 4, tq2 : 4, tq3 : 4;
};

/* A reference to a symbol of another file.  */
struct RNDXR
{
  unsigned rfd : 12;
  unsigned index : 20;
};

typedef long RFDT;

/* One auxiliary word, in the byte order of its file.  */
union aux_ext
{
  unsigned char a_ti[4];
  unsigned char a_rndx[4];
  unsigned char a_isym[4];
};

/* The numbers of the format.  */
enum
{
  stNil = 0, stGlobal = 1, stStatic = 2, stParam = 3, stLocal = 4,
  stLabel = 5, stProc = 6, stBlock = 7, stEnd = 8, stMember = 9,
  stTypedef = 10, stFile = 11, stRegReloc = 12, stForward = 13,
  stStaticProc = 14, stConstant = 15, stStaParam = 16, stStruct = 26,
  stUnion = 27, stEnum = 28, stIndirect = 34,
};

enum
{
  scNil = 0, scText = 1, scData = 2, scBss = 3, scRegister = 4, scAbs = 5,
  scUndefined = 6, scInfo = 11, scSData = 13, scSBss = 14, scRData = 15,
  scVar = 16, scCommon = 17, scSCommon = 18, scVarRegister = 19,
  scSUndefined = 21, scInit = 22, scXData = 24, scPData = 25, scFini = 26,
  scRConst = 27,
};

enum
{
  btNil = 0, btAdr = 1, btChar = 2, btUChar = 3, btShort = 4, btUShort = 5,
  btInt = 6, btUInt = 7, btLong = 8, btULong = 9, btFloat = 10,
  btDouble = 11, btStruct = 12, btUnion = 13, btEnum = 14, btTypedef = 15,
  btRange = 16, btSet = 17, btComplex = 18, btDComplex = 19,
  btIndirect = 20, btFixedDec = 21, btFloatDec = 22, btString = 23,
  btBit = 24, btPicture = 25, btVoid = 26, btLongLong = 27,
  btULongLong = 28, btLong64 = 30, btULong64 = 31, btLongLong64 = 32,
  btULongLong64 = 33, btAdr64 = 34, btInt64 = 35, btUInt64 = 36,
  btMax = 64,
};

enum { tqNil = 0, tqPtr = 1, tqProc = 2, tqArray = 3, tqVol = 5, tqConst = 6 };

#define indexNil 0xfffff
#define langCplusplusV2 10

/* The debug information of one area, as read from the file.  The
   tables are raw (file layout) except FDR, the host file descriptors.  */
struct ecoff_debug_info
{
  HDRR symbolic_header;
  unsigned char *line;
  void *external_dnr;
  void *external_pdr;
  void *external_sym;
  void *external_opt;
  union aux_ext *external_aux;
  char *ss;
  char *ssext;
  void *external_fdr;
  void *external_rfd;
  void *external_ext;
  FDR *fdr;
  /* The sizes of the tables as read, which no index may pass.  */
  size_t line_size, pdr_size, sym_size, aux_size, ss_size, ssext_size,
    fdr_size, rfd_size, ext_size;
};

/* The record sizes and converters of one file layout.  */
struct ecoff_debug_swap
{
  unsigned int sym_magic;
  bfd_size_type external_hdr_size;
  bfd_size_type external_pdr_size;
  bfd_size_type external_sym_size;
  bfd_size_type external_fdr_size;
  bfd_size_type external_rfd_size;
  bfd_size_type external_ext_size;
  void (*swap_hdr_in) (bfd *, const void *, HDRR *);
  void (*swap_pdr_in) (bfd *, const void *, PDR *);
  void (*swap_sym_in) (bfd *, const void *, SYMR *);
  void (*swap_fdr_in) (bfd *, const void *, FDR *);
  void (*swap_rfd_in) (bfd *, const void *, RFDT *);
  void (*swap_ext_in) (bfd *, const void *, EXTR *);
  void (*swap_tir_in) (int bigend, const unsigned char *, TIR *);
  void (*swap_rndx_in) (int bigend, const unsigned char *, RNDXR *);
  /* Read the debug information of SECTION (the whole file when null)
     into INFO; false on failure.  */
  bool (*read_debug_info) (bfd *, asection *section, ecoff_debug_info *);
};

/* The converters of the 32-bit MIPS layout, in the byte order of the
   BFD they are given.  */
extern const struct ecoff_debug_swap mdebug_mips32_swap;

/* Make OBJFILE own the tables that read_debug_info read into INFO.  */
extern void mdebug_keep_tables (struct objfile *objfile,
				struct ecoff_debug_info *info);

/* The converters of ABFD's layout (32-bit MIPS ECOFF, in the file's byte
   order), or null for a file of another architecture.  */
extern const struct ecoff_debug_swap *mdebug_debug_swap (bfd *abfd);

/* Minimal symbols and partial symbol tables from INFO.  */
extern void mdebug_build_psymtabs (minimal_symbol_reader &reader,
				   struct objfile *objfile,
				   const struct ecoff_debug_swap *swap,
				   struct ecoff_debug_info *info);

/* The same from the ".mdebug" section SEC of an ELF file.  */
extern void elfmdebug_build_psymtabs (struct objfile *objfile,
				      const struct ecoff_debug_swap *swap,
				      asection *sec);
