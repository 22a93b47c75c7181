// The x86 XSAVE feature mask (the processor's XCR0 bits) and the
// register-description pieces that the 32- and 64-bit builders share.
#pragma once

#include <cstdint>

struct target_desc;
struct tdesc_feature;

/* XCR0 bits of the state components the debugger knows.  */
constexpr uint64_t X86_XSTATE_X87 = 0x1;
constexpr uint64_t X86_XSTATE_SSE = 0x2;
constexpr uint64_t X86_XSTATE_AVX = 0x4;
constexpr uint64_t X86_XSTATE_BNDREGS = 0x8;
constexpr uint64_t X86_XSTATE_BNDCFG = 0x10;
constexpr uint64_t X86_XSTATE_K = 0x20;
constexpr uint64_t X86_XSTATE_ZMM_H = 0x40;
constexpr uint64_t X86_XSTATE_ZMM = 0x80;
constexpr uint64_t X86_XSTATE_PKRU = 0x200;

/* Groups of bits that make one feature of a description.  */
constexpr uint64_t X86_XSTATE_MPX = X86_XSTATE_BNDREGS | X86_XSTATE_BNDCFG;
constexpr uint64_t X86_XSTATE_AVX512
  = X86_XSTATE_K | X86_XSTATE_ZMM_H | X86_XSTATE_ZMM;

/* Combinations.  */
constexpr uint64_t X86_XSTATE_X87_MASK = X86_XSTATE_X87;
constexpr uint64_t X86_XSTATE_SSE_MASK = X86_XSTATE_X87 | X86_XSTATE_SSE;
constexpr uint64_t X86_XSTATE_AVX_MASK = X86_XSTATE_SSE_MASK | X86_XSTATE_AVX;
constexpr uint64_t X86_XSTATE_AVX_AVX512_MASK
  = X86_XSTATE_AVX_MASK | X86_XSTATE_AVX512;

/* Every bit of the components above: what a mask from a process or a
   core is reduced to.  */
constexpr uint64_t X86_XSTATE_ALL_MASK
  = X86_XSTATE_AVX_AVX512_MASK | X86_XSTATE_MPX | X86_XSTATE_PKRU;

/* The mask read from a process or a core, reduced to the components the
   debugger knows and to combinations a processor can have: SSE needs the
   x87 state, AVX needs SSE, and the AVX-512 components come all together
   or not at all, on top of AVX.  A component whose prerequisite is
   missing is dropped with what depends on it.  */
extern uint64_t x86_sanitize_xcr0 (uint64_t xcr0);

/* Feature pieces both builders use.  Each defines its types in FEATURE,
   since a register's type is looked up in its own feature.  */

/* The flags type "i386_eflags".  */
extern void x86_create_eflags_type (tdesc_feature *feature);

/* The vector types of the SSE registers and the union "vec128".  */
extern void x86_create_vec128_types (tdesc_feature *feature);

/* The flags type "i386_mxcsr".  */
extern void x86_create_mxcsr_type (tdesc_feature *feature);

/* The bound-register types; BITS (32 or 64) is the address width that
   the configuration and status fields span.  */
extern void x86_create_mpx_types (tdesc_feature *feature, int bits);

/* The feature "org.tolv.vorn.i386.pkeys" with pkru as register REGNUM;
   the next free number.  */
extern int x86_create_feature_pkeys (target_desc *tdesc, int regnum);
