// The extractor's printers: descriptor setting words, label lines, the
// ordered map and the metadata document's YAML pieces.
#include "qxobjdump/src/kernel_object.h"

#include <gtest/gtest.h>

#include "qxobjdump/src/msgpack_object.h"
#include <string>

namespace {

using qxobjdump::KernelObject;

TEST(KernelDescriptor, Rsrc1RegisterCountsAndModes) {
  // VGPR granule 1, SGPR granule 2, denorm 16/64 mode 3, dx10 clamp, IEEE.
  const uint32_t word = 1 | (2 << 6) | (3 << 18) | (1 << 21) | (1 << 23);
  // The expected word adds up as 0x800000 + 0x200000 + 0xc0000 + 0x80 + 1 = 0xac0081. Register
  // counts are held as granules less one: VGPRs come in fours, so (1 + 1) * 4 = 8, and SGPRs in
  // eights, so (2 + 1) * 8 = 24.
  EXPECT_EQ(KernelObject::GenerateRsrc1(word),
            "    //rsrc1 = 0xac0081\n"
            "    .amdhsa_next_free_vgpr 8\n"
            "    .amdhsa_next_free_sgpr 24\n"
            "    .amdhsa_float_round_mode_32 0\n"
            "    .amdhsa_float_round_mode_16_64 0\n"
            "    .amdhsa_float_denorm_mode_32 0\n"
            "    .amdhsa_float_denorm_mode_16_64 3\n"
            "    .amdhsa_dx10_clamp 1\n"
            "    .amdhsa_ieee_mode 1\n"
            "    .amdhsa_fp16_overflow 0\n");
  // The printed SGPR count is capped at 102: granule 11 gives 12 * 8 = 96, while 12 and 15 would
  // give 104 and 128 and both print 102. VGPR granule 63, the largest that fits below bit 6, gives
  // 64 * 4 = 256.
  struct Case {
    uint32_t vgpr_granule, sgpr_granule;
    const char* vgprs;
    const char* sgprs;
  } cases[] = {{0, 0, "4", "8"}, {63, 11, "256", "96"}, {0, 12, "4", "102"}, {0, 15, "4", "102"}};
  for (const Case& c : cases) {
    const std::string text = KernelObject::GenerateRsrc1(c.vgpr_granule | (c.sgpr_granule << 6));
    // The newline is part of the search, so an expected 4 cannot match the start of a longer
    // number.
    EXPECT_NE(text.find(std::string(".amdhsa_next_free_vgpr ") + c.vgprs + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(".amdhsa_next_free_sgpr ") + c.sgprs + "\n"), std::string::npos) << text;
  }
}

TEST(KernelDescriptor, Rsrc2AndProperties) {
  // The word is 0x1001181. The work-item id is a two-bit field at bit 11, so 2 << 11 must print as
  // 2, not as a flag; the neighbouring bits left clear must print 0.
  const std::string rsrc2 = KernelObject::GenerateRsrc2(1 | (1 << 7) | (1 << 8) | (1 << 24) | (2 << 11));
  for (const char* line : {"private_segment_wavefront_offset 1\n", "workgroup_id_x 1\n", "workgroup_id_y 1\n",
                           "workgroup_id_z 0\n", "workgroup_info 0\n", "vgpr_workitem_id 2\n",
                           "fp_ieee_invalid_op 1\n", "fp_denorm_src 0\n", "int_div_zero 0\n"}) {
    EXPECT_NE(rsrc2.find(line), std::string::npos) << line << rsrc2;
  }
  // rfind with position 0 can match only at the very start, which makes it a prefix check.
  EXPECT_EQ(rsrc2.rfind("    //rsrc2 = 0x1001181\n", 0), 0u) << rsrc2;
  // 0x29 sets bits 0, 3 and 5, and the lines follow bit order, so the first, fourth and sixth
  // settings print 1.
  const std::string properties = KernelObject::GenerateProperties(0x29);
  EXPECT_EQ(properties,
            "    //properties = 0x29\n"
            "    .amdhsa_user_sgpr_private_segment_buffer 1\n"
            "    .amdhsa_user_sgpr_dispatch_ptr 0\n"
            "    .amdhsa_user_sgpr_queue_ptr 0\n"
            "    .amdhsa_user_sgpr_kernarg_segment_ptr 1\n"
            "    .amdhsa_user_sgpr_dispatch_id 0\n"
            "    .amdhsa_user_sgpr_flat_scratch_init 1\n"
            "    .amdhsa_user_sgpr_private_segment_size 0\n");
}

TEST(KernelDescriptor, BlockLayoutAndSignedSizes) {
  qxobjdump::amd_kernel_code_v3_t descriptor{};
  // Sizes print as signed 32-bit numbers, so all bits set comes out as -1.
  descriptor.group_segment_fixed_size = 0xFFFFFFFF;
  descriptor.private_segment_fixed_size = 16;
  descriptor.kernel_code_entry_byte_offset = -256;
  const std::string block = KernelObject::GenerateHeader("k", &descriptor);
  EXPECT_EQ(block.rfind(".section .rodata,#alloc\n.p2align 6\n.amdhsa_kernel k\n"
                        "    .amdhsa_group_segment_fixed_size -1\n"
                        "    .amdhsa_private_segment_fixed_size 16\n"
                        "    //kernel_code_entry_byte_offset = -256\n",
                        0),
            0u)
      << block;
  // The terminator line and the blank line after it are exactly 20 characters long.
  EXPECT_EQ(block.substr(block.size() - 20), ".end_amdhsa_kernel\n\n");
}

TEST(Disassembly, LabelLines) {
  // A label line is a 16-digit address, one space, then the name in angle brackets and a colon;
  // the line end is optional. The refused cases each break one part: a short address, no brackets,
  // an instruction whose address stands in a trailing remark, two spaces, or no name at all.
  struct Case {
    const char* line;
    bool is_label;
    const char* label;
  } cases[] = {
      {"0000000000001000 <_Z3addPfS_>:\n", true, "_Z3addPfS_"},
      {"0000000000001000 <foo>:", true, "foo"},
      {"1000 <foo>:", false, ""},
      {"0000000000001000 foo", false, ""},
      {"\ts_endpgm  // 0000000000001000: <x>:", false, ""},
      {"0000000000001000  <empty>:", false, ""},
      {"0000000000001000", false, ""},
  };
  for (const Case& c : cases) {
    // A fresh string for each case shows that a refused line leaves the label empty.
    std::string label;
    EXPECT_EQ(KernelObject::ExtractLabel(c.line, label), c.is_label) << c.line;
    EXPECT_EQ(label, c.label) << c.line;
  }
}

TEST(Disassembly, OrderedMapKeepsFirstPlaceAndLastValue) {
  qxobjdump::StrStrOMap map;
  // The second insert of "b" replaces its value but does not move it behind "a".
  map.insert("b", "1");
  map.insert("a", "2");
  map.insert("b", "3");
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(std::list<std::string>(map.get_keys()), (std::list<std::string>{"b", "a"}));
  EXPECT_EQ(map.at("b"), "3");
}

// The metadata document of two kernels, packed as a code object stores it.
std::string TwoKernelDocument(bool agpr_first) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  // msgpack containers carry their element count up front and have no end mark, so each count must
  // equal the pairs or items packed after it. Here they are the kernels, the target and the
  // version.
  pk.pack_map(3);
  pk.pack(std::string("amdhsa.kernels"));
  pk.pack_array(2);
  for (const char* name : {"k1", "k2"}) {
    pk.pack_map(agpr_first ? 4 : 3);
    // The extra key goes ahead of .args because pairs are printed in stored order, and the
    // position relative to .args decides which piece receives the line.
    if (agpr_first) {
      pk.pack(std::string(".agpr_count"));
      pk.pack(0);
    }
    pk.pack(std::string(".args"));
    pk.pack_array(1);
    pk.pack_map(2);
    pk.pack(std::string(".offset"));
    pk.pack(0);
    pk.pack(std::string(".value_kind"));
    pk.pack(std::string("global_buffer"));
    pk.pack(std::string(".name"));
    pk.pack(std::string(name));
    pk.pack(std::string(".sgpr_count"));
    pk.pack(-3);
  }
  pk.pack(std::string("amdhsa.target"));
  pk.pack(std::string("amdgcn-amd-amdhsa--gfx906"));
  pk.pack(std::string("amdhsa.version"));
  pk.pack_array(2);
  pk.pack(1);
  pk.pack(1);
  // The size is passed explicitly because the packed integer 0 is a zero byte, which would end a C
  // string early.
  return std::string(buffer.data(), buffer.size());
}

// The pieces are keyed by kernel name, next to md_prefix and md_postfix for the text around the
// kernels.
struct Printed {
  qxobjdump::StrStrMap pieces;
};

Printed Print(const std::string& document) {
  KernelObject object(qxobjdump::OBJTYPE_ELF, "unused");
  // The handle owns the memory the unpacked object refers to, so it has to live until
  // GenerateMetadata has returned.
  const msgpack::object_handle handle = msgpack::unpack(document.data(), document.size());
  Printed printed;
  // Both outer pieces exist, empty, before the walk starts.
  printed.pieces = {{"md_prefix", ""}, {"md_postfix", ""}};
  std::string name, result;
  object.GenerateMetadata(KernelObject::MsgpackObject{handle.get()}, 0, name, result, printed.pieces);
  return printed;
}

TEST(Metadata, PiecesPerKernel) {
  const Printed printed = Print(TwoKernelDocument(false));
  EXPECT_EQ(printed.pieces.at("md_prefix"), "amdhsa.kernels:  \n");
  // The dash belongs to the first key of an array item; its later keys are indented to line up
  // behind the dash.
  EXPECT_EQ(printed.pieces.at("k1"),
            "  - .args:  \n"
            "      - .offset:  0\n"
            "        .value_kind:  global_buffer\n"
            "    .name:  k1\n"
            "    .sgpr_count:  -3\n");
  EXPECT_EQ(printed.pieces.at("md_postfix"),
            "amdhsa.target:  amdgcn-amd-amdhsa--gfx906\n"
            "amdhsa.version:  \n"
            "  - 1\n"
            "  - 1\n");
  // The four pieces are the two seeded ones plus k1 and k2, so the walk left no extra piece
  // behind.
  EXPECT_EQ(printed.pieces.size(), 4u);
}

TEST(Metadata, KeysBeforeArgsGoToThePieceBefore) {
  const Printed printed = Print(TwoKernelDocument(true));
  // A kernel's piece starts at its .args line. What k1 stores before that still lands in the
  // prefix, including the dash that opens the array item.
  EXPECT_EQ(printed.pieces.at("md_prefix"), "amdhsa.kernels:  \n  - .agpr_count:  0\n");
  // k1's piece ends with the line of k2's first key.
  const std::string& k1 = printed.pieces.at("k1");
  EXPECT_EQ(k1.substr(k1.size() - 20), "  - .agpr_count:  0\n") << k1;
}

TEST(Metadata, UnknownTypesLeaveALine) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_map(2);
  pk.pack(std::string("flags"));
  pk.pack_array(1);
  pk.pack(true);
  pk.pack(std::string("ratio"));
  pk.pack(1.5);
  const Printed printed = Print(std::string(buffer.data(), buffer.size()));
  // 1 and 4 are msgpack-c's type tags for a boolean and a double. The line takes the place of the
  // value, and the walk goes on to the next key. Without kernels the whole document ends up in
  // md_postfix.
  EXPECT_EQ(printed.pieces.at("md_postfix"), "flags:  \nunknown msgpack type: 1\nratio:  \nunknown msgpack type: 4\n");
}

}  // namespace
