// Per-kernel translation: the walk over the data-flow blocks (labels, phis,
// fall-through branches, returns), the register-initializer block and the
// dispatch of every PTX instruction to its family routine.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"

#include <iterator>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/text_ahead.h"
#include "qxptxas/src/logger.h"
#include "qxptxas/src/utils.h"

namespace translator {

namespace {

// Written without "%", as block labels are; references from phi nodes add the "%" themselves. The
// phis and the block pushed by InitializeRegisters must use this same label.
constexpr const char* kInitializerBlock = "$RegisterInitializerBlock";

// Kernels of at least this many instructions have their comment lines and
// text memory made ahead on a thread of their own; for smaller ones starting
// the thread costs more than it saves.
constexpr std::size_t kTextAhead = 4096;
// Bytes of text per PTX instruction that a kernel's text is sure to reach
// (mostly 125 to 160), so that the pieces made ahead are used.
constexpr std::size_t kTextPerInstruction = 120;

using DataflowGraph = transforms::DataflowGraph;

}  // namespace

// The analysis named here is the one Translate later asks for by the same string. The module is
// kept by reference and must outlive the translator.
PTXToLLVMTranslator::PTXToLLVMTranslator(WaveMode wave_mode, const std::string& arch_name,
                                         const parser::Module& module)
    : Translator("PTXToLLVMTranslator", {"DataflowGraphAnalysis"}),
      wave_mode_(wave_mode),
      arch_name_(arch_name),
      module_(module),
      dfg_(nullptr),
      llvm_kernel_(nullptr),
      temp_register_count_(0),
      translating_instr_(nullptr) {}

PTXToLLVMTranslator::~PTXToLLVMTranslator() = default;

// Builds the body first and the parts before it afterwards: which registers need an initial value
// is known only once TranslateInstructions has met the phis, so InitializeRegisters has to follow
// it, and both add to the same kernel.
parser::Kernel* PTXToLLVMTranslator::Translate(const parser::Kernel* kernel) {
  PTX_LOG_DEBUG("Translating PTX kernel " << kernel->GetName());
  // State of the previous kernel is dropped here, also when that translation failed halfway. The
  // maps of used declarations and global variables are not among the members reset.
  dfg_ = nullptr;
  uninitialized_array_.clear();
  llvm_kernel_prefix_.clear();
  local_variables_.clear();
  parameter_statements_.clear();
  decl_added_.clear();
  temp_register_count_ = 0;
  translating_instr_ = nullptr;
  first_block_targeted_ = false;
  llvm_kernel_ = nullptr;

  // The kernel under construction is owned here until it is complete, so a
  // failure at any step releases it.
  auto built = std::make_unique<LLVMKernel>(kernel);
  llvm_kernel_ = built.get();
  try {
    dfg_ = static_cast<transforms::DataflowGraph*>(GetAnalysis("DataflowGraphAnalysis"));
    PTX_ASSERT_MSG(dfg_ != nullptr, "The data-flow graph of " << kernel->GetName() << " is missing");
    // The SSA form supplies the phis that TranslateInstructions turns into text, so the conversion
    // has to precede the walk.
    dfg_->ConvertToSSAType(DataflowGraph::Default);

    AddLLVMIntrinsics();
    AddDeviceLibrarys();
    AddUtilityFunctions();
    TranslateInstructions();
    InitializeRegisters();
    AddKernelPrefix();
    llvm_kernel_->PushBack(LLVMStatement(LLVMStatement::EndFunctionBody));
    AddLocalsDeclaration();
    AddGlobalsDeclaration();
  } catch (...) {
    // Unwinding destroys the partial kernel, so the member must not keep pointing at it;
    // GetTranslatedKernel then returns null.
    llvm_kernel_ = nullptr;
    throw;
  }
  // Ownership passes to the caller while llvm_kernel_ keeps the bare pointer, which is valid only
  // as long as the caller keeps the kernel.
  return built.release();
}

// The common way into the body for instructions. An invalid one throws before it reaches the
// kernel. The branch is noted before the push because a settled statement is already text and
// can't be examined afterwards.
void PTXToLLVMTranslator::Add(const LLVMInstruction& instruction) {
  const std::string reason = instruction.Valid();
  TRANSLATOR_CHECK(reason.empty(), "i.Valid() == \"\"",
                   "Instruction " << instruction.ToString() << " is not valid: " << reason);
  PTX_LOG_DEBUG("    Added instruction '" << instruction.ToString() << "'");
  NoteBranchToFirstBlock(instruction);
  llvm_kernel_->PushBack(instruction);
}

// Shares its counter with NewTemp, so names from the two never collide within a kernel; the
// counter starts again at 0 for the next one.
std::string PTXToLLVMTranslator::GetTempRegister() { return NumberedName("%rt", temp_register_count_++); }

// Gives an empty string outside the translation of a single instruction, so messages can append it
// without a test.
std::string PTXToLLVMTranslator::GetInstrLocation() const {
  if (translating_instr_ == nullptr) return "";
  return " at " + translating_instr_->FileName() + "(" + std::to_string(translating_instr_->line) + ", " +
         std::to_string(translating_instr_->column) + ")";
}

// A label is a statement but not an instruction, so it goes to the kernel directly and not through
// the validity check in Add.
void PTXToLLVMTranslator::NewBlock(const std::string& label) {
  PTX_LOG_DEBUG(" Translating basic block: " << label);
  llvm_kernel_->PushBack(LLVMStatement(label));
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::NewTemp(const Type& type) {
  // The name is made in the operand's own string, not copied into it.
  Operand temp;
  temp.type = type;
  AssignNumberedName(temp.name, "%rt", temp_register_count_++);
  return temp;
}

// The caller passes the concrete instruction, with any flags already set; only the operands are
// filled in here. Taking it by reference keeps its concrete type on the way to Add.
void PTXToLLVMTranslator::AddUnary(LLVMUnaryInstruction&& op, const Operand& d, const Operand& a) {
  op.d = d;
  op.a = a;
  Add(op);
}

void PTXToLLVMTranslator::AddBinary(LLVMBinaryInstruction&& op, const Operand& d, const Operand& a,
                                    const Operand& b) {
  op.d = d;
  op.a = a;
  op.b = b;
  Add(op);
}

// The comparison is set before AddBinary because that call validates and appends the instruction
// at once. The move is only a cast, so op is still the same object.
void PTXToLLVMTranslator::AddCompare(LLVMComparisonInstruction&& op, LLVMInstruction::Comparison comparison,
                                     const Operand& d, const Operand& a, const Operand& b) {
  op.comparison = comparison;
  AddBinary(std::move(op), d, a, b);
}

void PTXToLLVMTranslator::AddSelect(const Operand& d, const Operand& condition, const Operand& a,
                                    const Operand& b) {
  LLVMSelect select;
  select.d = d;
  select.condition = condition;
  select.a = a;
  select.b = b;
  Add(select);
}

// LLVM values are assigned once, so d needs a name other than that of vector. Filling several
// lanes means a chain in which each d is the next call's vector.
void PTXToLLVMTranslator::AddInsertElement(const Operand& d, const Operand& vector, const Operand& element,
                                           int index) {
  LLVMInsertelement insert;
  insert.d = d;
  insert.a = vector;
  insert.b = element;
  insert.c = Operand(static_cast<LLVMI32>(index));
  Add(insert);
}

void PTXToLLVMTranslator::ExtractValue(const Operand& d, const Operand& aggregate, int index) {
  LLVMExtractvalue extract;
  extract.d = d;
  extract.a = aggregate;
  extract.indices = {index};
  Add(extract);
}

// The sideeffect flag keeps LLVM from deleting the assembly when its result is not used.
void PTXToLLVMTranslator::AddAsm(const std::string& text, const std::string& constraints, const Operand& d,
                                 const LLVMInstruction::ParameterVector& parameters) {
  LLVMAsmCall call;
  call.name = text;
  call.flags = "sideeffect";
  call.constraints = constraints;
  call.d = d;
  call.parameters = parameters;
  Add(call);
}

// Declarations in the body are searched before the header's parameters. A returned parameter
// statement lives in parameter_statements_, so the pointer holds until the next Translate clears
// that map; an unknown name gives null.
const parser::PTXStatement* PTXToLLVMTranslator::FindLocalVariable(const std::string& name) {
  const parser::PTXKernel* kernel = llvm_kernel_->GetPtxKernel();
  const auto& locals = kernel->GetLocals();
  const auto local = locals.find(name);
  if (local != locals.end()) return &local->second;
  // The parameters are turned into statements on the first lookup that needs them and then reused.
  // A kernel without parameters leaves the map empty and merely repeats an empty loop.
  if (parameter_statements_.empty()) {
    for (const parser::Parameter& argument : kernel->GetArguments()) {
      parser::PTXStatement statement(parser::PTXStatement::Param);
      statement.type = argument.type;
      statement.name = argument.name;
      statement.alignment = argument.alignment;
      statement.array().vec = argument.vector;
      statement.array().stride_array = argument.stride_array;
      statement.address_mode = argument.address_mode;
      statement.ptr_address_space = argument.ptr_address_space;
      // A return parameter is storage of the function, not an incoming value.
      statement.in_parameter_list = argument.is_argument;
      statement.in_return_list = argument.is_return_argument;
      parameter_statements_.emplace(argument.name, statement);
    }
  }
  const auto parameter = parameter_statements_.find(name);
  return parameter == parameter_statements_.end() ? nullptr : &parameter->second;
}

// Counts the instructions of all blocks first, since both the decision and the number of pieces
// depend on the total. A kernel with exactly kTextAhead instructions already gets the thread.
std::unique_ptr<TextAhead> PTXToLLVMTranslator::StartTextAhead() const {
  std::size_t count = 0;
  for (auto block = dfg_->begin(); block != dfg_->end(); ++block) count += block->Instructions().size();
  if (count < kTextAhead) return nullptr;
  // The kernel starts its text in a small piece of its own, until the first
  // piece made ahead is ready; the last one made ahead is mostly used.
  const std::size_t pieces =
      (count * kTextPerInstruction + LLVMKernel::kSettledPiece / 2) / LLVMKernel::kSettledPiece;
  // Adding half a piece before the division rounds to the nearest whole number: text expected to
  // fill 2.4 pieces asks for 2, and 2.6 asks for 3.
  auto ahead = std::make_unique<TextAhead>(count, pieces);
  // The instructions must be added in the order in which TranslateInstructions visits them,
  // because the finished lines are fetched by a running index.
  for (auto block = dfg_->begin(); block != dfg_->end(); ++block) {
    for (const DataflowGraph::Instruction& instruction : block->Instructions()) {
      ahead->Add(*static_cast<const parser::PTXInstruction*>(instruction.i));
    }
  }
  ahead->Start();
  return ahead;
}

// Walks the blocks in graph order and writes for each its label, its phis, its instructions and,
// where no branch has closed it, a terminator. On the way it collects the registers that
// InitializeRegisters must define.
void PTXToLLVMTranslator::TranslateInstructions() {
  // The registers already put into uninitialized_array_. Several phis may read the same initial
  // value, but it may be defined only once.
  std::set<std::tuple<int32_t, uint32_t, std::string>> recorded;
  // The blocks' statements are not looked at again once added (what the
  // prologue needs of them is noted as they come), so they go straight
  // into text.
  first_block_label_ = FirstBlockLabel();
  llvm_kernel_->SettleAsAppended(true);
  // The text is made ahead only while the blocks are translated, when
  // nothing changes the PTX instructions.
  const std::unique_ptr<TextAhead> ahead = StartTextAhead();
  // Clears the two borrowed pointers on every way out, a throw included. It is declared after
  // `ahead` and so destroyed before it, which means neither pointer outlives the object.
  struct TextAheadInUse {
    PTXToLLVMTranslator& translator;
    ~TextAheadInUse() {
      translator.text_ahead_ = nullptr;
      translator.llvm_kernel_->SetPieceSource(nullptr);
    }
  } in_use{*this};
  text_ahead_ = ahead.get();
  llvm_kernel_->SetPieceSource(text_ahead_);
  comment_index_ = 0;
  const std::string initializer_label = std::string("%") + kInitializerBlock;
  LLVMPhi llvm_phi;
  // The block (null: the initializer block) and register type that each
  // node of llvm_phi was last filled from.
  struct NodeSource {
    bool filled = false;
    const Block* block = nullptr;
    DataType type = DataType::DataTypeInvalid;
  };
  std::vector<NodeSource> node_sources;
  for (auto block = dfg_->begin(); block != dfg_->end(); ++block) {
    // A translated block's phis and instruction records are not read again;
    // their memory serves the text that grows meanwhile.
    if (block != dfg_->begin()) dfg_->ReleaseBlockRecords(std::prev(block));
    NewBlock(block->GetLabel());
    PTX_LOG_DEBUG("  Translating Phi Instructions");
    for (const DataflowGraph::PhiInstruction& phi : block->Phis()) {
      // Each phi becomes text when added, so one phi object is refilled
      // for all of them.  A node keeps its label and type from the phi
      // before when its block and register type are the same
      // (`node_sources`), as they mostly are.
      llvm_phi.nodes.resize(phi.s.size());
      // Kept at the same length as the nodes, so entry k describes node k. When a short phi is
      // followed by a longer one, the regrown entries start with filled false and their nodes are
      // filled afresh.
      node_sources.resize(phi.s.size());
      for (std::size_t k = 0; k < phi.s.size(); ++k) {
        const DataflowGraph::Register& reg = phi.s[k];
        LLVMPhi::Node& node = llvm_phi.nodes[k];
        NodeSource& source = node_sources[k];
        const auto producer = block->Producer(reg);
        // The end of the graph as producer means that no block supplies the value: it is the
        // register's value on entry, and the edge comes from the initializer block.
        const bool initial = producer == dfg_->end();
        const Block* from = initial ? nullptr : &*producer;
        // A null source.block also stands for the initializer block, so `filled` is needed to tell
        // that case from a node never filled.
        if (!source.filled || from != source.block) {
          if (initial) {
            node.label.assign(initializer_label);
          } else {
            node.label.assign(1, '%');
            node.label.append(producer->GetLabel());
          }
          source.block = from;
        }
        if (initial) {
          // The register is copied, so it stays usable after the records of this block have been
          // released.
          if (recorded.emplace(reg.id, reg.type, reg.name).second) uninitialized_array_.push_back(reg);
          // The two prefixes keep the initial value apart from later definitions: register 7 is
          // read as %ri7 when it comes from the initializer block and as %r7 when a block produced
          // it.
          AssignNumberedName(node.operand.name, "%ri", reg.id);
        } else {
          AssignNumberedName(node.operand.name, "%r", reg.id);
        }
        if (!source.filled || reg.type != source.type) {
          node.operand.type = Translate(reg.type);
          source.type = reg.type;
        }
        source.filled = true;
        node.reg = static_cast<uint32_t>(reg.id);
      }
      AssignNumberedName(llvm_phi.d.name, "%r", phi.d.id);
      llvm_phi.d.type = Translate(phi.d.type);
      // All phis are added before the first instruction of the block, as LLVM requires them at the
      // head of a block.
      Add(llvm_phi);
    }

    PTX_LOG_DEBUG("  Translating Instructions");
    for (const DataflowGraph::Instruction& instruction : block->Instructions()) {
      Translate(instruction, *block);
    }

    // A block with branch targets counts as closed by the translation of its own branch, and a
    // second terminator would make the block invalid.
    if (!block->Targets().empty()) continue;
    // PTX simply runs on into the next block, but an LLVM block must end in a terminator, so the
    // step is written as an explicit branch.
    if (block->Fallthrough() != dfg_->end()) {
      LLVMBr branch;
      branch.true_target = "%" + block->Fallthrough()->GetLabel();
      Add(branch);
      continue;
    }

    // The block ends the function.
    const parser::PTXKernel* kernel = llvm_kernel_->GetPtxKernel();
    // Only the first return parameter is considered. Without one the function returns nothing and
    // a bare ret closes the block.
    const parser::Parameter* result = nullptr;
    for (const parser::Parameter& argument : kernel->GetArguments()) {
      if (argument.is_return_argument) {
        result = &argument;
        break;
      }
    }
    if (result == nullptr) {
      Add(LLVMRet());
      continue;
    }
    if (result->address_mode == parser::PTXOperand::Register) {
      // Values in registers are returned by the translation of `ret`, which
      // must therefore have closed this block.
      const bool closed = llvm_kernel_->EndsWithValueReturn();
      PTX_ASSERT_MSG(closed, "The function " << kernel->GetName() << " ends block " << block->GetLabel()
                                             << " without returning its registers");
      continue;
    }
    // A return parameter outside registers has storage of its own, which must be in
    // local_variables_ by now. Its content is loaded in one piece and returned as a value.
    const std::string key = "%" + result->name;
    const auto it = local_variables_.find(key);
    PTX_ASSERT_MSG(it != local_variables_.end(), "Can't find variable " << key);
    const Operand& storage = it->second;
    const int count = result->GetElementsNum();
    Type element = Translate(result->type);
    Operand loaded;
    // Several elements are returned as one array value. With a vector type the array is made of
    // vectors: 8 elements declared as v4 become 2 members of 4 lanes each.
    if (count > 1) {
      Type array = element;
      array.category = Type::Array;
      array.vector = count;
      if (result->vector != parser::PTXOperand::v1) {
        Type lanes = element;
        lanes.category = Type::Vector;
        lanes.vector = static_cast<LLVMI32>(result->vector);
        array.members = {lanes};
        array.vector = count / static_cast<int>(result->vector);
      }
      LLVMLoad load;
      load.d = NewTemp(array);
      load.a = storage;
      Add(load);
      loaded = load.d;
    } else if (!storage.type.members.empty() || storage.type.vector != 1) {
      // One element kept in storage of aggregate or vector type: the pointer is cast to the
      // element type first, within the same address space, so that the load yields a scalar.
      LLVMBitcast cast;
      cast.a = storage;
      Type pointer(element.type, Type::Pointer, 1, storage.type.address_space);
      cast.d = NewTemp(pointer);
      Add(cast);
      LLVMLoad load;
      load.d = NewTemp(Type(element.type, Type::Element, 1, LLVMInstruction::InvalidAddrSpace));
      load.a = cast.d;
      Add(load);
      loaded = load.d;
    } else {
      LLVMLoad load;
      load.d = NewTemp(Type(element.type, Type::Element, 1, LLVMInstruction::InvalidAddrSpace));
      load.a = storage;
      Add(load);
      loaded = load.d;
    }
    LLVMRet ret;
    ret.d = loaded;
    Add(ret);
  }
  // Settling ends with the blocks; the steps that follow also push statements to the front of the
  // kernel. After a throw this line is skipped, but then the kernel is discarded.
  llvm_kernel_->SettleAsAppended(false);
}

// Builds its block back to front, as every statement is pushed to the front: the branch first,
// then the casts, then the label, which therefore read label, casts, branch. Without recorded
// registers there is no such block and the body starts with the first data-flow block.
void PTXToLLVMTranslator::InitializeRegisters() {
  PTX_LOG_DEBUG(" Adding initialization instructions.");
  if (uninitialized_array_.empty()) return;
  LLVMBr branch;
  branch.true_target = "%" + dfg_->begin()->GetLabel();
  llvm_kernel_->PushFront(LLVMStatement(branch));
  const parser::PTXKernel* kernel = llvm_kernel_->GetPtxKernel();
  for (const DataflowGraph::Register& reg : uninitialized_array_) {
    // The cast changes no type; it serves as a copy that gives the initial value the %ri name the
    // phis refer to.
    LLVMBitcast cast;
    cast.d.name = NumberedName("%ri", reg.id);
    cast.d.type = Translate(reg.type);
    const parser::Parameter* argument = nullptr;
    // A register that carries the name of a parameter starts with the incoming value; the others
    // start at zero.
    if (!reg.name.empty()) {
      for (const parser::Parameter& candidate : kernel->GetArguments()) {
        if (candidate.name == reg.name) {
          argument = &candidate;
          break;
        }
      }
    }
    if (argument != nullptr) {
      // The argument is copied without conversion, so a difference in type has to be refused.
      TRANSLATOR_CHECK(argument->type == reg.type, "arg.type == reg->type",
                     "%r" << reg.id << " is incompatible with " << argument->name << "'s type");
      cast.a = Operand("%" + reg.name, Translate(reg.type));
    } else {
      // Starts from the destination to take over its type, then becomes a nameless constant zero.
      cast.a = cast.d;
      cast.a.name.clear();
      cast.a.constant = true;
      cast.a.i64 = 0;
      // A vector constant needs one value per lane: a type of 4 lanes gets four zeros, whereas a
      // scalar uses the single i64 set above.
      if (cast.a.type.vector > 1) cast.a.values.assign(cast.a.type.vector, LLVMInstruction::Value{});
      for (LLVMInstruction::Value& value : cast.a.values) value.i64 = 0;
    }
    PTX_LOG_DEBUG("  Adding instruction '" << cast.ToString() << "'");
    // Add can't be used here because it appends at the end, so its validity check is repeated
    // before the push to the front.
    const std::string reason = cast.Valid();
    TRANSLATOR_CHECK(reason.empty(), "i.Valid() == \"\"",
                     "Instruction " << cast.ToString() << " is not valid: " << reason);
    llvm_kernel_->PushFront(LLVMStatement(cast));
  }
  llvm_kernel_->PushFront(LLVMStatement(std::string(kInitializerBlock)));
}

void PTXToLLVMTranslator::Translate(const transforms::DataflowGraph::Instruction& instruction,
                                    const Block& block) {
  // The cast is unchecked and relies on the graph having been built from PTX instructions, as
  // StartTextAhead does too.
  Translate(*static_cast<const parser::PTXInstruction*>(instruction.i), block);
}

void PTXToLLVMTranslator::NotSupported(const parser::PTXInstruction& i) {
  PTX_FAIL("Opcode " << parser::PTXInstruction::ToString(i.opcode) << " not supported" << GetInstrLocation());
}

// Writes the PTX instruction as a comment line, validates it and hands it to the routine of its
// family, so each group of LLVM instructions follows the source line it came from.
void PTXToLLVMTranslator::Translate(const parser::PTXInstruction& i, const Block& block) {
  using P = parser::PTXInstruction;
  PTX_LOG_DEBUG("   Translating: " << i.ToString());
  // Set before the validation so that GetInstrLocation can name the source position in that
  // message and in those of the family routines.
  translating_instr_ = &i;
  // The index advances once per instruction, in step with the order in which StartTextAhead added
  // them. An empty line means there is none made ahead, and the comment is then formatted here.
  const std::string_view comment =
      text_ahead_ != nullptr ? text_ahead_->Line(comment_index_++, i) : std::string_view();
  if (comment.empty()) {
    llvm_kernel_->PushBackComment(i);
  } else {
    llvm_kernel_->PushBackCommentLine(comment);
  }
  const std::string reason = i.Valid();
  TRANSLATOR_CHECK(reason.empty(), "i.Valid() == \"\"",
                   "Instruction " << i.ToString() << " is not valid: " << reason << GetInstrLocation());
  // A new opcode needs a case here as well as its routine. The block is passed on only to bra,
  // brx, call, mul and ret.
  switch (i.opcode) {
    case P::Abs: TranslateAbs(i); break;
    case P::Activemask: TranslateActivemask(i); break;
    case P::Add: TranslateAdd(i); break;
    case P::AddC: TranslateAddC(i); break;
    case P::And: TranslateAnd(i); break;
    case P::Atom: TranslateAtom(i); break;
    case P::Bar:
    case P::Barrier: TranslateBar(i); break;
    case P::BarWarp: TranslateBarWarp(i); break;
    case P::Bfe: TranslateBfe(i); break;
    case P::Bfi: TranslateBfi(i); break;
    case P::Bfind: TranslateBfind(i); break;
    case P::Bra: TranslateBra(i, block); break;
    case P::Brev: TranslateBrev(i); break;
    case P::Brkpt: TranslateBrkpt(i); break;
    case P::Brx: TranslateBrx(i, block); break;
    case P::Call: TranslateCall(i, block); break;
    case P::Clz: TranslateClz(i); break;
    case P::CNot: TranslateCNot(i); break;
    case P::CopySign: TranslateCopySign(i); break;
    case P::Cos: TranslateCos(i); break;
    case P::Cp: TranslateCp(i); break;
    case P::Cvt: TranslateCvt(i); break;
    case P::Cvta: TranslateCvta(i); break;
    case P::Div: TranslateDiv(i); break;
    case P::Dp2a: TranslateDp2a(i); break;
    case P::Dp4a: TranslateDp4a(i); break;
    case P::Ex2: TranslateEx2(i); break;
    case P::Exit: TranslateExit(i); break;
    case P::Fence: TranslateFence(i); break;
    case P::Fma: TranslateFma(i); break;
    case P::Fns: TranslateFns(i); break;
    case P::Isspacep: TranslateIsspacep(i); break;
    case P::Ld: TranslateLd(i); break;
    case P::LdMatrix: TranslateLdMatrix(i); break;
    case P::Ldu: TranslateLdu(i); break;
    case P::Lg2: TranslateLg2(i); break;
    case P::Lop3: TranslateLop3(i); break;
    case P::Mad24: TranslateMad24(i); break;
    case P::Mad: TranslateMad(i); break;
    case P::MadC: TranslateMadC(i); break;
    case P::Match: TranslateMatch(i); break;
    case P::Max: TranslateMax(i); break;
    case P::Mbarrier: TranslateMbarrier(i); break;
    case P::Membar: TranslateMembar(i); break;
    case P::Min: TranslateMin(i); break;
    case P::Mma: TranslateMma(i); break;
    case P::Mov: TranslateMov(i); break;
    case P::Mul24: TranslateMul24(i); break;
    case P::Mul: TranslateMul(i, block); break;
    case P::Nanosleep: TranslateNanosleep(i); break;
    case P::Neg: TranslateNeg(i); break;
    case P::Not: TranslateNot(i); break;
    case P::Or: TranslateOr(i); break;
    case P::Popc: TranslatePopc(i); break;
    case P::Prefetch: TranslatePrefetch(i); break;
    case P::Prefetchu: TranslatePrefetchu(i); break;
    case P::Prmt: TranslatePrmt(i); break;
    case P::Rcp: TranslateRcp(i); break;
    case P::Red: TranslateRed(i); break;
    case P::Redux: TranslateRedux(i); break;
    case P::Rem: TranslateRem(i); break;
    case P::Ret: TranslateRet(i, block); break;
    case P::Rsqrt: TranslateRsqrt(i); break;
    case P::Sad: TranslateSad(i); break;
    case P::SelP: TranslateSelP(i); break;
    case P::Set: TranslateSet(i); break;
    case P::SetP: TranslateSetP(i); break;
    case P::Shf: TranslateShf(i); break;
    case P::Shfl: TranslateShfl(i); break;
    case P::Shl: TranslateShl(i); break;
    case P::Shr: TranslateShr(i); break;
    case P::Sin: TranslateSin(i); break;
    case P::SlCt: TranslateSlCt(i); break;
    case P::Sqrt: TranslateSqrt(i); break;
    case P::St: TranslateSt(i); break;
    case P::Sub: TranslateSub(i); break;
    case P::SubC: TranslateSubC(i); break;
    case P::Suld: TranslateSuld(i); break;
    case P::Sured: TranslateSured(i); break;
    case P::Sust: TranslateSust(i); break;
    case P::Suq: TranslateSuq(i); break;
    case P::Tanh: TranslateTanh(i); break;
    case P::TestP: TranslateTestP(i); break;
    case P::Tex: TranslateTex(i); break;
    case P::Txq: TranslateTxq(i); break;
    case P::Trap: TranslateTrap(i); break;
    case P::Vshr: TranslateVshr(i); break;
    case P::Vote: TranslateVote(i); break;
    case P::Wmma: TranslateWmma(i); break;
    case P::Xor: TranslateXor(i); break;
    // Does not return, so an opcode without a case ends the translation of the kernel with its
    // name and position.
    default: NotSupported(i);
  }
  // Reached only on success. After a throw the pointer stays set until the next kernel's Translate
  // resets it.
  translating_instr_ = nullptr;
}

}  // namespace translator
