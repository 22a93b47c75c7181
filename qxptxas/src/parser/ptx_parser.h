// The parse front: runs the scanner and the grammar over PTX text and
// collects the module's statements through the State's operations.
#ifndef QXPTXAS_SRC_PARSER_PTX_PARSER_H_
#define QXPTXAS_SRC_PARSER_PTX_PARSER_H_

#include <array>
#include <cstdint>
#include <exception>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qxptxas/src/driver/ptx_driver.h"
#include "qxptxas/src/huge_pages.h"
#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/parser/ptx_operand.h"
#include "qxptxas/src/parser/ptx_statement.h"
#include "qxptxas/src/parser/ptx_value.h"

namespace parser {

class PTXLexer;

// The names the parser looks up are short ("%r", "%rd12", a parameter's name,
// an opcode word): a byte-wise hash costs a fraction of the library's for
// them.  Transparent, so that a register set is found by the prefix of a
// register's name without copying it.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(hash);
  }
};

class PTXParser {
 public:
  class State {
   public:
    using StatementArray = std::vector<PTXStatement>;
    using StringArray = std::vector<std::string>;
    using CallTargetsMap = std::unordered_map<std::string, StringArray>;
    using OperandArray = std::vector<PTXOperand>;
    using StringVectorMap = std::map<std::string, StringArray>;
    using YYLTYPE = ptx::YYLTYPE;
    using YYSTYPE = ptx::YYSTYPE;

    class FunctionPrototype {
     public:
      enum FunctionType : uint32_t { FuncDeclaration = 0, FuncDefinition = 1, FuncInvalid = 2 };

      void Clear();
      bool Compare(const FunctionPrototype& other) const;
      std::string ToString() const;

      std::vector<PTXOperand::DataType> ret_type_array;
      std::vector<PTXOperand::DataType> arg_type_array;
      std::string name;
      FunctionType fun_type = FuncInvalid;
    };

    class Context {
     public:
      explicit Context(int id) : id(id) {}

      // A parameterized register set "%r<100>": names prefix0 .. prefix99.
      struct RegisterRange {
        PTXOperand base;  // the operand of prefix0, but without a name
        int count;
        // Whether operand_map holds a name of the form prefixN as well, which
        // a lookup then finds first.  Lookups of the many registers of an
        // unshadowed set skip operand_map.
        bool shadowed = false;
      };


      // Adds `name` to operand_map, marking the register set it would shadow.
      void AddOperand(const std::string& name, const PTXOperand& operand);
      // Adds the set "prefix<count>", shadowed by names already declared.
      void AddRegisterRange(const std::string& prefix, const PTXOperand& base, int count);

      int id;
      std::unordered_map<std::string, PTXOperand, NameHash, std::equal_to<>> operand_map;
      std::unordered_map<std::string, FunctionPrototype> prototype_map;
      std::unordered_map<std::string, RegisterRange, NameHash, std::equal_to<>> register_ranges;
      // The set prefixes of the prefixN names in operand_map.
      std::unordered_set<std::string, NameHash, std::equal_to<>> numbered_prefixes;
    };
    using ContextStack = std::vector<Context>;

    explicit State(WaveMode wave_mode = Wave64);

    // Grammar operations, in the order of their table.
    void IdentifierList(const std::string& identifier);
    void IdentifierList2(const std::string& identifier);
    void DecimalListSingle(int64_t value);
    void SymbolListSingle(const std::string& name, bool has_generic);
    void InitializeDataList(YYLTYPE& location, bool is_dim);
    void InitializeDimList(YYLTYPE& location);
    void FloatList(double value);
    void SingleList(float value);
    void DataType(int token);
    void StatementEnd(YYLTYPE& location);
    void Preprocessor(int token, YYLTYPE& location);
    void Version(double version, YYLTYPE& location);
    void TargetId(const std::string& identifier, YYLTYPE& location);
    void Target();
    // An integer constant that a directive takes as an int; one that does
    // not fit is refused rather than cut to its low 32 bits.
    int IntConstant(const YYSTYPE& constant, const YYLTYPE& location);
    void AddressSize(int size, YYLTYPE& location);
    void TimestampSize(int64_t timestamp, int64_t size);
    void FileDefine(int file, const std::string& name);
    void RegisterDefine(const std::string& name, YYLTYPE& location, int count);
    void RegisterSeperator(YYLTYPE& location);
    void VectorType(int token);
    void Alignment(int alignment);
    void ArrayDimensionSet();
    void ArrayDimensionSet(int size, YYLTYPE& location, bool is_more);
    void NoArrayDimensions();
    void ArrayDimensions();
    void Attribute(bool visible, bool external, bool weak, bool common);
    void LocationAddress(int token);
    void InitializableDefine(const std::string& name, YYLTYPE& location, YYLTYPE& end);
    void SamplerDefine(int space, const std::string& name, YYLTYPE& location);
    void SurfaceDefine(int space, const std::string& name, YYLTYPE& location);
    void TextureDefine(int space, const std::string& name, YYLTYPE& location);
    void Assignment();
    void UninitializableDefine(const std::string& name, YYLTYPE& location);
    void ParameterAttribute(int space);
    void ParameterDeclaration(const std::string& name, YYLTYPE& location);
    void ParameterListBegin(YYLTYPE& location);
    void ParameterListEnd(YYLTYPE& location);
    void ReturnParameterListBegin(YYLTYPE& location);
    void ReturnParameterListEnd(YYLTYPE& location);
    void OpenBrace(YYLTYPE& location);
    void CloseBrace(YYLTYPE& location);
    void FunctionBegin(YYLTYPE& location);
    void FunctionName(const std::string& name, YYLTYPE& location);
    void FunctionDeclaration(YYLTYPE& location, bool has_body);
    void Entry(const std::string& name, YYLTYPE& location);
    void EntryDeclaration(YYLTYPE& location, bool has_body);
    void Location(int file, int line, int column);
    void Label(const std::string& name);
    void Pragma(const std::string& text);
    void ReturnType(int token);
    void ParameterType(int token);
    void CallPrototype(const std::string& label, const std::string& name, YYLTYPE& location,
                       int noreturn);
    void CallTargets(const std::string& label, YYLTYPE& location);
    void Guard(const std::string& name, YYLTYPE& location, bool inverted);
    void Guard();
    void EntryStatement(YYLTYPE& location);
    void Instruction();
    void Maxnreg(int count);
    void Maxntid(YYLTYPE& location, int x, int y, int z);
    void Minnctapersm(int count);
    void Maxnctapersm(int count);
    void ConstantOperand(int64_t value);
    void ConstantOperand(uint64_t value);
    void ConstantOperand(double value);
    void ConstantOperand(float value);
    void VectorIndex(int token);
    void SelIndex(int token);
    void NonLabelOperand(std::string_view name, YYLTYPE& location, bool inverted);
    void EmptyOperand(int where);
    void LabelOperand(const std::string& name);
    void AddressableOperand(const std::string& name, int64_t offset, YYLTYPE& location,
                            bool negative);
    void SetDestinationPred();
    void VectorOperand(int64_t value, const std::string& name, YYLTYPE& location);
    void VectorOperand(YYLTYPE& location);
    void ReturnOperand();
    void BoolModifier(int token, YYLTYPE& location);
    void AddressSpace(int token, YYLTYPE& location);
    void RoundModifier(int token, YYLTYPE& location);
    void Instruction(std::string_view opcode, int type);
    void CarryIn();
    void InstructionType(int token);
    void Instruction(std::string_view opcode, YYLTYPE& location);
    void Atomic(int token, YYLTYPE& location);
    void Scope(int token, YYLTYPE& location);
    void SemQualifier(int token, YYLTYPE& location);
    void BarrierOperation(int token, YYLTYPE& location);
    void Reduction(int token, YYLTYPE& location);
    void Instruction(std::string_view opcode);
    void CallPrototypeName(const std::string& name);
    void Call(const std::string& name, YYLTYPE& location);
    void BranchTargets(const std::string& label, YYLTYPE& location);
    void BranchTlist(const std::string& name, YYLTYPE& location);
    void MultiAddressSpace(int token, YYLTYPE& location);
    void CpAsyncModifier(int token);
    void InstrVectorType(int token, YYLTYPE& location);
    void LdMatrixNum(int token, YYLTYPE& location);
    void MbarrierOperation(int token, YYLTYPE& location);
    void Level(int token);
    void MmaLayout(int token, YYLTYPE& location);
    void MmaShape(int token, YYLTYPE& location);
    void IndexedOperand(const std::string& name, YYLTYPE& location, int64_t index);
    void DefaultPermute();
    void Permute(int token);
    void CacheLevel(int token, YYLTYPE& location);
    void OperandCIsAPredicate();
    void Comparison(int token, YYLTYPE& location);
    void Boolean(int token, YYLTYPE& location);
    void Shuffle(int token);
    void Geometry(int token, YYLTYPE& location);
    void CacheOperation(int token, YYLTYPE& location);
    void ClampOperation(int token, YYLTYPE& location);
    void FormatMode(int token, YYLTYPE& location);
    void SurfaceQuery(int token);
    void FloatMode(int token);
    void Mipmaps(int token, YYLTYPE& location);
    void ColorComponent(int token);
    void Tld4(int token);
    void Vote(int token);
    void VshOp2(int token);
    void WmmaMatrixId(int token, YYLTYPE& location);
    void WmmaLayout(int token, YYLTYPE& location);
    void WmmaActionType(int token, YYLTYPE& location);

    // Members no grammar action calls.
    void AddSpecialRegisters();
    void FuncEntryDeclaration(YYLTYPE& location, bool has_body);
    void Convert(int token, YYLTYPE& location);
    void ConvertC(int token, YYLTYPE& location);
    void ConvertD(int token, YYLTYPE& location);
    void Tex(int token);

    // Failures inside the grammar are recorded and the parse aborted; the
    // parser throws once the generated code has returned and cleaned up.
    void RecordException(std::exception_ptr exception);
    void RecordSyntaxError(const YYLTYPE& location, const std::string& message);
    bool HasError() const { return exception_ != nullptr || !syntax_error_.empty(); }
    // The position of the token read last: failures of operations that get
    // no location of their own are reported there.
    void SetTokenLocation(int line, int column) {
      token_location_.first_line = line;
      token_location_.first_column = column;
    }
    [[noreturn]] void ThrowError() const;
    void Reset(std::istream* input, const std::string& file_name);

    WaveMode wave_mode;
    StatementArray stmt_array;
    StatementArray multi_stmt_array;
    StringArray id_array;
    CallTargetsMap call_targets_maps;
    ContextStack context_stack;
    PTXOperand operand;
    OperandArray operand_array;
    PTXStatement statement;
    FunctionPrototype prototype;
    PTXStatement::Directive directive;
    std::istream* input;
    std::string file_name;
    // file_name, as the instructions hold it.
    std::shared_ptr<const std::string> shared_file_name;
    // Faults stmt_array's reserved room in ahead of the statements, when set.
    util::PageWarmer* stmt_warmer = nullptr;
    std::string fun_name;
    int context_id;
    int rename_id;
    int ret_operand_count;
    int alignment;
    bool in_entry;
    bool in_argument_list;
    bool in_return_list;
    bool fun_scope_created;
    bool is_dst_pred_exist;
    // Whether an instruction other than a branch has a guard.
    bool guarded_instructions = false;
    static const StringVectorMap ptx_target_table;

   protected:
    void SetImmediateOperandType();
    void CheckVersionExist(YYLTYPE& location);
    std::string ConvertOverlongId(const std::string& identifier);
    PTXOperand::SpecialRegister GetEnvReg(int index);
    PTXOperand* GetOperand(const std::string& name);
    PTXOperand* GetOperandInScope(const std::string& name);
    FunctionPrototype* GetPrototype(const std::string& name);
    PTXOperand::AddressSpace ToAddressSpace(PTXStatement::Directive directive);

   private:
    void Push(PTXStatement&& statement, const YYLTYPE* location = nullptr);
    // Tells stmt_warmer how far stmt_array is filled.
    void StatementAdded() {
      if (stmt_warmer != nullptr) stmt_warmer->Reached(stmt_array.data() + stmt_array.size());
    }
    // The statement the grammar's operations fill: the instruction being
    // built at the end of stmt_array, else `statement`.
    PTXStatement& Current() { return building_instruction_ ? stmt_array.back() : statement; }
    void ResetStatement();
    void BeginInstruction();
    void CheckUndeclared(const std::string& name, const YYLTYPE& location);
    void Declare(const std::string& name, const PTXOperand& operand, const YYLTYPE& location);
    void DeclareAddress(const std::string& name, PTXOperand::DataType type,
                        PTXOperand::VectorType vec, PTXOperand::AddressSpace space,
                        const YYLTYPE& location);
    void DefineReference(PTXStatement::Directive d, int space, const std::string& name,
                         const YYLTYPE& location);
    void ParameterListMark(PTXStatement::Directive mark, bool& in_list, const YYLTYPE& location);
    PTXOperand LookUp(const std::string& name, const YYLTYPE* location);
    // LookUp into `result`.
    void LookUpInto(std::string_view name, const YYLTYPE* location, PTXOperand* result);
    bool FindOperand(std::string_view name, PTXOperand* result);
    PTXOperand MakeRegisterOperand(PTXOperand::DataType type, PTXOperand::VectorType vec,
                                   const std::string& name, int id);
    PTXOperand CarryRegister();
    void FinishInstruction(PTXInstruction::Opcode opcode, PTXOperand::DataType type);
    void AddInitialValue(PTXStatement::Data data);
    void PushFunctionScope();
    void PopFunctionScope();
    void RegisterPrototype(const YYLTYPE& location);
    [[noreturn]] void Fail(const YYLTYPE* location, const std::string& message);

    bool statement_pending_ = false;
    bool building_instruction_ = false;
    int body_depth_ = 0;
    int function_context_depth_ = 0;
    int mma_layout_count_ = 0;
    bool initializer_ = false;
    PTXOperand::VectorIndex pending_index_ = PTXOperand::iAll;
    PTXOperand::SelIndex pending_sel_ = PTXOperand::SelIndexNone;
    PTXOperand pending_pq_;
    PTXOperand branch_list_;
    std::string prototype_name_;
    OperandArray return_operands_;
    std::vector<PTXOperand::DataType> pending_ret_types_;
    std::vector<PTXOperand::DataType> pending_arg_types_;
    std::vector<PTXStatement> return_parameters_;
    int carry_register_id_ = -1;
    // The register sets of the innermost scope found last, by prefix, so
    // that the many lookups of a kernel's registers skip the hash tables.
    // Only unshadowed sets of the innermost scope are kept, which decide a
    // lookup alone; any change of the scopes or their names empties it.
    struct FoundSet {
      std::string_view prefix;  // the set's key in register_ranges
      const Context::RegisterRange* range = nullptr;
    };
    static constexpr std::size_t kFoundSets = 4;
    std::array<FoundSet, kFoundSets> found_sets_{};
    std::size_t next_found_set_ = 0;
    void ForgetFoundSets() { found_sets_ = {}; }
    YYLTYPE token_location_ = {0, 0, 0, 0};
    std::exception_ptr exception_;
    std::string syntax_error_;
  };

  explicit PTXParser(WaveMode wave_mode);
  ~PTXParser();

  void ParseText(const std::string& text);
  void ParseFile(const std::string& path);
  State::StatementArray&& GetStatements();
  // Whether an instruction of the statements other than a branch has a guard.
  bool HasGuardedInstructions() const { return state_.guarded_instructions; }

  // The position part of a syntax-error message: "<file>:<line>:<column>: ".
  static std::string ToString(ptx::YYLTYPE& location, State& state);
  // The message with the source lines around the location.
  static std::string GetPrettyMsg(std::istream* input, ptx::YYLTYPE* location,
                                  const std::string& message);
  static std::string GetSourceLine(std::istream* input, ptx::YYLTYPE* location);

  // Token code to enumerator.
  static PTXOperand::DataType TokenToDataType(int token);
  static PTXOperand::VectorIndex TokenToVectorIndex(int token);
  static PTXOperand::SelIndex TokenToSelIndex(int token);
  static PTXInstruction::VectorType TokenToVector(int token);
  static PTXInstruction::BoolModifier TokenToBoolModifier(int token);
  static PTXInstruction::RoundModifier TokenToRoundModifier(int token);
  static PTXOperand::AddressSpace TokenToAddressSpace(int token);
  static PTXStatement::Directive TokenToDirective(int token);
  static PTXInstruction::ReductionOperation TokenToReductionOperation(int token);
  static PTXInstruction::Atomic TokenToAtomic(int token);
  static PTXInstruction::CmpOperation TokenToCmpOperation(int token);
  static PTXInstruction::BarrierOperation TokenToBarrierOp(int token);
  static PTXInstruction::MbarrierOperation TokenToMbarrierOp(int token);
  static PTXInstruction::CacheOperation TokenToCacheOperation(int token);
  static PTXInstruction::CpAsyncModifier TokenToCpModfier(int token);
  static PTXInstruction::CacheLevel TokenToCacheLevel(int token);
  static PTXInstruction::ClampOperation TokenToClampOperation(int token);
  static PTXInstruction::FormatMode TokenToFormatMode(int token);
  static PTXInstruction::SurfaceQuery TokenToSurfaceQuery(int token);
  static PTXInstruction::ColorComponent TokenToColorComponent(int token);
  static PTXInstruction::BoolOperation TokenToBoolOperation(int token);
  static PTXInstruction::Geometry TokenToGeometry(int token);
  static PTXInstruction::Mipmaps TokenToMipmaps(int token);
  static PTXInstruction::VoteMode TokenToVoteMode(int token);
  static PTXInstruction::VshOp2Mode TokenToVshOp2Mode(int token);
  static PTXInstruction::ShuffleMode TokenToShuffleMode(int token);
  static PTXInstruction::Level TokenToLevel(int token);
  static PTXInstruction::Scope TokenToScope(int token);
  static PTXInstruction::SemQualifier TokenToSemQualifier(int token);
  static PTXInstruction::PermuteMode TokenToPermuteMode(int token);
  static PTXInstruction::FloatMode TokenToFloatMode(int token);
  static PTXStatement::TextureSpace TokenToTextureSpace(int token);
  static PTXInstruction::MmaShape TokenToMmaShape(int token);
  static PTXInstruction::MmaLayout TokenToMmaLayout(int token);
  static PTXInstruction::LdMatrixNum TokenToLdMatrixNum(int token);
  static PTXInstruction::WmmaMatrixId TokenToWmmaMatrixId(int token);
  static PTXInstruction::WmmaActionType TokenToWmmaActionType(int token);
  static PTXStatement::PerformanceTuning TokenToPerformanceTuning(int token);
  static PTXInstruction::Opcode StringToOpcode(const std::string& text);

 protected:
  void Parse(std::istream& input);
  void Reset(std::istream& input);
  void CheckLabels();
  static std::string AddLineNumbers(const std::string& text, int first_line);
  static std::string GetLinesNearCurrentLocation(std::istream& input, int line);

 private:
  State state_;
  std::string file_;
  WaveMode wave_mode_;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_PTX_PARSER_H_
