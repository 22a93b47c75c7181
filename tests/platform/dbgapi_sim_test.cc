// The device debugger library's stand-in, called as a client would: its
// architectures and their exactly sized queries, the instruction
// decoder, an attach to the calling process with its event and notifier,
// and the test controls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dbgapi/dbgapi.h"
#include "platform/dbgapi/qxsim.h"

namespace {

// Answers every client process id with the calling process, so the 1 that the tests pass to attach
// stands for the test program itself.
amd_dbgapi_status_t OwnPid(amd_dbgapi_client_process_id_t, amd_dbgapi_os_process_id_t *pid) {
  *pid = static_cast<amd_dbgapi_os_process_id_t>(getpid());
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// The entries are positional and must keep the order of the struct's members. With malloc and free
// as the allocator, the tests can release the lists and strings they receive with plain free. The
// breakpoint callbacks report success without doing anything, and log messages are dropped.
amd_dbgapi_callbacks_t callbacks = {
    malloc, free, OwnPid,
    [](amd_dbgapi_client_process_id_t, amd_dbgapi_global_address_t, amd_dbgapi_breakpoint_id_t) {
      return AMD_DBGAPI_STATUS_SUCCESS;
    },
    [](amd_dbgapi_client_process_id_t, amd_dbgapi_breakpoint_id_t) { return AMD_DBGAPI_STATUS_SUCCESS; },
    [](amd_dbgapi_log_level_t, const char *) {},
};

// Puts each test between one initialize and one finalize of the library. The ASSERT in SetUp makes
// GoogleTest skip the test body when initialization fails, so no test runs against a library that
// is not ready.
class DbgapiSim : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(amd_dbgapi_initialize(&callbacks), AMD_DBGAPI_STATUS_SUCCESS); }
  void TearDown() override { EXPECT_EQ(amd_dbgapi_finalize(), AMD_DBGAPI_STATUS_SUCCESS); }

  // Uses EXPECT because ASSERT can only stand in a function returning void. After a failure the
  // caller therefore still gets an id and carries on, with the failure recorded.
  static amd_dbgapi_architecture_id_t Arch(uint32_t machine) {
    amd_dbgapi_architecture_id_t id{};
    EXPECT_EQ(amd_dbgapi_get_architecture(machine, &id), AMD_DBGAPI_STATUS_SUCCESS);
    return id;
  }
};

// Takes two machines through the same queries and compares what differs between them: the
// breakpoint's pc adjustment, and the DWARF number and type of register v0, which has 64 lanes on
// 0x2f and 32 on 0x36.
TEST_F(DbgapiSim, ArchitecturesAndTheirRegisters) {
  struct {
    uint32_t machine;
    uint64_t pc_adjust;
    uint64_t v0_dwarf;
    std::string v0_type;
  } cases[] = {
      {0x2f, 4, 2560, "uint32_t[64]"},
      {0x36, 0, 1536, "uint32_t[32]"},
  };
  for (const auto &c : cases) {
    const amd_dbgapi_architecture_id_t arch = Arch(c.machine);
    // 99 matches neither expected adjustment, so a query that reports success without writing its
    // value fails the comparison below.
    uint64_t adjust = 99;
    EXPECT_EQ(amd_dbgapi_architecture_get_info(arch, AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION_PC_ADJUST,
                                               sizeof adjust, &adjust),
              AMD_DBGAPI_STATUS_SUCCESS);
    EXPECT_EQ(adjust, c.pc_adjust);
    // Every query checks its value's size exactly.
    uint32_t small;
    // Offers a 4-byte value to a query that wants another size. Only the refusal matters; the
    // variable is never read, so it needs no initial value.
    EXPECT_EQ(amd_dbgapi_architecture_get_info(arch, AMD_DBGAPI_ARCHITECTURE_INFO_LARGEST_INSTRUCTION_SIZE,
                                               sizeof small, &small),
              AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT_COMPATIBILITY);

    size_t count = 0;
    amd_dbgapi_register_id_t *regs = nullptr;
    ASSERT_EQ(amd_dbgapi_architecture_register_list(arch, &count, &regs), AMD_DBGAPI_STATUS_SUCCESS);
    // Without this flag, a register list lacking v0 would pass, since the checks on v0 would never
    // run.
    bool found = false;
    for (size_t i = 0; i < count; ++i) {
      char *name = nullptr;
      // The value returned is a char pointer, so the size passed is the pointer's, not the
      // string's. The string belongs to the caller, who frees it in each round. ASSERT stops the
      // test before a null name could reach std::string.
      ASSERT_EQ(amd_dbgapi_register_get_info(regs[i], AMD_DBGAPI_REGISTER_INFO_NAME, sizeof name, &name),
                AMD_DBGAPI_STATUS_SUCCESS);
      if (std::string(name) == "v0") {
        uint64_t dwarf;
        char *type;
        EXPECT_EQ(amd_dbgapi_register_get_info(regs[i], AMD_DBGAPI_REGISTER_INFO_DWARF, sizeof dwarf, &dwarf),
                  AMD_DBGAPI_STATUS_SUCCESS);
        EXPECT_EQ(dwarf, c.v0_dwarf);
        ASSERT_EQ(amd_dbgapi_register_get_info(regs[i], AMD_DBGAPI_REGISTER_INFO_TYPE, sizeof type, &type),
                  AMD_DBGAPI_STATUS_SUCCESS);
        // One side is a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ(type, c.v0_type);
        free(type);
        found = true;
      }
      free(name);
    }
    free(regs);
    EXPECT_TRUE(found);
  }
  // A third machine is refused.
  amd_dbgapi_architecture_id_t id;
  EXPECT_EQ(amd_dbgapi_get_architecture(0x30, &id), AMD_DBGAPI_STATUS_ERROR_INVALID_ELF_AMDGPU_MACHINE);
}

// Writes the address in decimal between angle brackets, so 112 becomes "<112>" and is easy to find
// in the decoded text. strdup allocates with malloc, which matches the allocator in the callbacks
// table.
amd_dbgapi_status_t Symbolize(amd_dbgapi_symbolizer_id_t, amd_dbgapi_global_address_t address, char **text) {
  *text = strdup(("<" + std::to_string(address) + ">").c_str());
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// Each row gives the bytes, the expected status and, for a successful decode, the expected length
// and text. In the failing rows the length and text are placeholders that are not compared.
TEST_F(DbgapiSim, Decoder) {
  struct {
    std::vector<uint8_t> bytes;
    amd_dbgapi_status_t status;
    uint64_t size;
    std::string text;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0xB0}, AMD_DBGAPI_STATUS_SUCCESS, 4, "s_endpgm"},
      {{0x00, 0x30, 0x21, 0xB3}, AMD_DBGAPI_STATUS_SUCCESS, 4, "v_mov_b32 v1, lane_id"},
      {{0x00, 0x21, 0x22, 0xA4, 4, 0, 0, 0}, AMD_DBGAPI_STATUS_SUCCESS, 8, "v_lshl_b32 v2, v1, 0x4"},
      {{0x02, 0x00, 0x00, 0xBF}, AMD_DBGAPI_STATUS_SUCCESS, 4, "s_branch <112>"},
      {{0x00, 0x00, 0x00, 0xAF}, AMD_DBGAPI_STATUS_SUCCESS, 4, "s_brkpt"},
      // An unknown opcode, a bad operand, a long instruction cut short.
      {{0x00, 0x00, 0x00, 0x00}, AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION, 4, ""},
      {{0x00, 0x30, 0x05, 0xB3}, AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION, 4, ""},
      {{0x00, 0x21, 0x22, 0xA4}, AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION, 4, ""},
  };
  const amd_dbgapi_architecture_id_t arch = Arch(0x2f);
  for (const auto &c : cases) {
    // Goes in as the number of bytes available and comes back as the length of the decoded
    // instruction, so each row needs its own variable copy.
    amd_dbgapi_size_t size = c.bytes.size();
    char *text = nullptr;
    // The instruction is said to lie at address 100. For the branch row, Symbolize receives the
    // target address and supplies the "<112>" in the expected text.
    EXPECT_EQ(amd_dbgapi_disassemble_instruction(arch, 100, &size, c.bytes.data(), &text, nullptr, Symbolize),
              c.status)
        << c.text;
    // After a refusal there is no text to compare or free.
    if (c.status != AMD_DBGAPI_STATUS_SUCCESS) continue;
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(text, c.text);
    free(text);
  }
}

TEST_F(DbgapiSim, AttachToItselfQueuesOneRuntimeEvent) {
  amd_dbgapi_process_id_t process;
  // The 1 is a client process id, which OwnPid resolves to this process.
  ASSERT_EQ(amd_dbgapi_process_attach(1, &process), AMD_DBGAPI_STATUS_SUCCESS);
  // A second attach to the same process is refused.
  amd_dbgapi_process_id_t again;
  EXPECT_EQ(amd_dbgapi_process_attach(1, &again), AMD_DBGAPI_STATUS_ERROR_ALREADY_ATTACHED);

  amd_dbgapi_notifier_t notifier = -1;
  ASSERT_EQ(amd_dbgapi_process_get_info(process, AMD_DBGAPI_PROCESS_INFO_NOTIFIER, sizeof notifier, &notifier),
            AMD_DBGAPI_STATUS_SUCCESS);
  char byte;
  // The attach has already queued its event, so one byte is waiting before any event is fetched.
  // Reading it only clears the notification: the event itself stays pending and is fetched below.
  EXPECT_EQ(read(notifier, &byte, 1), 1);
  // Empty now, and reading does not block.
  EXPECT_EQ(read(notifier, &byte, 1), -1);

  amd_dbgapi_event_id_t event;
  amd_dbgapi_event_kind_t kind;
  ASSERT_EQ(amd_dbgapi_process_next_pending_event(process, &event, &kind), AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(kind, AMD_DBGAPI_EVENT_KIND_RUNTIME);
  // A fetched event counts as unacknowledged until amd_dbgapi_event_processed is called on it,
  // which brings the count back to 0.
  EXPECT_EQ(qxsim_dbgapi_unacknowledged_events(), 1u);
  amd_dbgapi_runtime_state_t state;
  EXPECT_EQ(amd_dbgapi_event_get_info(event, AMD_DBGAPI_EVENT_INFO_RUNTIME_STATE, sizeof state, &state),
            AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(state, AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS);
  EXPECT_EQ(amd_dbgapi_event_processed(event), AMD_DBGAPI_STATUS_SUCCESS);
  // Acknowledging an event ends the life of its id, so the second call is refused.
  EXPECT_EQ(amd_dbgapi_event_processed(event), AMD_DBGAPI_STATUS_ERROR_INVALID_EVENT_ID);
  EXPECT_EQ(qxsim_dbgapi_unacknowledged_events(), 0u);

  // An empty queue is no error: the call succeeds and reports the kind NONE.
  ASSERT_EQ(amd_dbgapi_process_next_pending_event(process, &event, &kind), AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(kind, AMD_DBGAPI_EVENT_KIND_NONE);
  EXPECT_EQ(amd_dbgapi_process_detach(process), AMD_DBGAPI_STATUS_SUCCESS);
}

// Scripted waves run nothing when resumed, stop where the test says with
// the lanes it says, and answer every query as the device's waves do.
TEST_F(DbgapiSim, ScriptedWavesStopWhereTheTestSays) {
  amd_dbgapi_process_id_t process;
  ASSERT_EQ(amd_dbgapi_process_attach(1, &process), AMD_DBGAPI_STATUS_SUCCESS);
  const int pid = getpid();
  // Returns 0 when the wave is refused: here for a process that is not attached, then for an
  // unknown machine.
  EXPECT_EQ(qxsim_dbgapi_add_wave(pid + 1, 0x2f, 64, 0, 0x1000, 1), 0u);
  EXPECT_EQ(qxsim_dbgapi_add_wave(pid, 0x99, 64, 0, 0x1000, 1), 0u);
  EXPECT_EQ(qxsim_dbgapi_add_wave(pid, 0x2f, 64, 1, 0x1000, 1), 0u);  // outside its group
  // A wave on 0x2f has 64 lanes, so a group of 100 needs two: wave 0 with 64 lanes and wave 1 with
  // the other 36. That makes number 1 valid here, while the group of 64 above has only wave 0. The
  // mask 0x30 turns on lanes 4 and 5.
  const uint64_t wave = qxsim_dbgapi_add_wave(pid, 0x2f, 100, 1, 0x1000, 0x30);
  ASSERT_NE(wave, 0u);
  // The qxsim controls take the bare number, the library calls the same number wrapped in an id.
  const amd_dbgapi_wave_id_t id{wave};

  // Known and stopped already: in the wave list, with no event.
  size_t count = 0;
  amd_dbgapi_wave_id_t *list = nullptr;
  int changed = 0;
  ASSERT_EQ(amd_dbgapi_process_wave_list(process, &count, &list, &changed), AMD_DBGAPI_STATUS_SUCCESS);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(list[0].handle, wave);
  free(list);
  amd_dbgapi_wave_state_t state;
  EXPECT_EQ(amd_dbgapi_wave_get_info(id, AMD_DBGAPI_WAVE_INFO_STATE, sizeof state, &state), AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(state, AMD_DBGAPI_WAVE_STATE_STOP);
  uint64_t exec = 0, pc = 0;
  EXPECT_EQ(amd_dbgapi_wave_get_info(id, AMD_DBGAPI_WAVE_INFO_EXEC_MASK, sizeof exec, &exec), AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(exec, 0x30u);
  // The nines would add up to 27, so a coordinate query that writes nothing cannot pass for the
  // expected 0.
  uint32_t number = 0, group[3] = {9, 9, 9};
  EXPECT_EQ(amd_dbgapi_wave_get_info(id, AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP, sizeof number, &number),
            AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(amd_dbgapi_wave_get_info(id, AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD, sizeof group, &group),
            AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(group[0] + group[1] + group[2], 0u);
  amd_dbgapi_dispatch_id_t dispatch;
  ASSERT_EQ(amd_dbgapi_wave_get_info(id, AMD_DBGAPI_WAVE_INFO_DISPATCH, sizeof dispatch, &dispatch),
            AMD_DBGAPI_STATUS_SUCCESS);
  // Grid sizes are 32-bit and workgroup sizes 16-bit, so the two queries pass 12 and 6 bytes.
  // Swapping the element types would break the exact size match.
  uint32_t grid[3];
  uint16_t sizes[3];
  EXPECT_EQ(amd_dbgapi_dispatch_get_info(dispatch, AMD_DBGAPI_DISPATCH_INFO_GRID_SIZES, sizeof grid, grid),
            AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(amd_dbgapi_dispatch_get_info(dispatch, AMD_DBGAPI_DISPATCH_INFO_WORKGROUP_SIZES, sizeof sizes, sizes),
            AMD_DBGAPI_STATUS_SUCCESS);
  // Both sizes come from the 100 given to qxsim_dbgapi_add_wave, so along this dimension the
  // dispatch is a single group.
  EXPECT_EQ(grid[0], 100u);
  EXPECT_EQ(sizes[0], 100u);

  // A stopped wave cannot be stopped by the script; a resumed one runs
  // nothing, even when forward progress is allowed, and stays resumed.
  EXPECT_EQ(qxsim_dbgapi_stop_wave(wave, 0x1010, 3, AMD_DBGAPI_WAVE_STOP_REASON_TRAP), -1);
  ASSERT_EQ(amd_dbgapi_wave_resume(id, AMD_DBGAPI_RESUME_MODE_SINGLE_STEP, AMD_DBGAPI_EXCEPTION_NONE),
            AMD_DBGAPI_STATUS_SUCCESS);
  ASSERT_EQ(amd_dbgapi_process_set_progress(process, AMD_DBGAPI_PROGRESS_NORMAL), AMD_DBGAPI_STATUS_SUCCESS);
  int mode = -1;
  // One resume has been counted, and mode receives the numeric value of the single-step mode
  // requested above.
  EXPECT_EQ(qxsim_dbgapi_wave_resumes(wave, &mode), 1);
  EXPECT_EQ(mode, 1);
  amd_dbgapi_event_id_t event;
  amd_dbgapi_event_kind_t kind;
  // The runtime event of the attach is still queued, as this test has not fetched it yet. It has
  // to be taken out first, so that the NONE that follows shows that the resume queued nothing.
  ASSERT_EQ(amd_dbgapi_process_next_pending_event(process, &event, &kind), AMD_DBGAPI_STATUS_SUCCESS);
  ASSERT_EQ(kind, AMD_DBGAPI_EVENT_KIND_RUNTIME);
  EXPECT_EQ(amd_dbgapi_event_processed(event), AMD_DBGAPI_STATUS_SUCCESS);
  ASSERT_EQ(amd_dbgapi_process_next_pending_event(process, &event, &kind), AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(kind, AMD_DBGAPI_EVENT_KIND_NONE);

  // The scripted stop: its position, lanes and reason, and one event.
  ASSERT_EQ(qxsim_dbgapi_stop_wave(wave, 0x1010, 3, AMD_DBGAPI_WAVE_STOP_REASON_SINGLE_STEP), 0);
  // The script could stop the wave this time because it had been resumed; the attempt on the
  // stopped wave returned -1.
  ASSERT_EQ(amd_dbgapi_process_next_pending_event(process, &event, &kind), AMD_DBGAPI_STATUS_SUCCESS);
  ASSERT_EQ(kind, AMD_DBGAPI_EVENT_KIND_WAVE_STOP);
  amd_dbgapi_wave_id_t stopped{};
  EXPECT_EQ(amd_dbgapi_event_get_info(event, AMD_DBGAPI_EVENT_INFO_WAVE, sizeof stopped, &stopped),
            AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(stopped.handle, wave);
  EXPECT_EQ(amd_dbgapi_event_processed(event), AMD_DBGAPI_STATUS_SUCCESS);
  // The wave keeps its stop reason, pc and lanes after the event is acknowledged, so they are
  // asked of the wave and not of the event.
  amd_dbgapi_wave_stop_reasons_t reasons;
  EXPECT_EQ(amd_dbgapi_wave_get_info(id, AMD_DBGAPI_WAVE_INFO_STOP_REASON, sizeof reasons, &reasons),
            AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(reasons, AMD_DBGAPI_WAVE_STOP_REASON_SINGLE_STEP);
  EXPECT_EQ(amd_dbgapi_wave_get_info(id, AMD_DBGAPI_WAVE_INFO_PC, sizeof pc, &pc), AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(pc, 0x1010u);
  // The stop replaced the whole mask: 0x30 became 3, which is lanes 0 and 1.
  EXPECT_EQ(amd_dbgapi_wave_get_info(id, AMD_DBGAPI_WAVE_INFO_EXEC_MASK, sizeof exec, &exec), AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(exec, 3u);

  // The wave-creation mode the client asked for.
  EXPECT_EQ(qxsim_dbgapi_wave_creation_stopped(pid), 0);
  // The control answers 0 before this request and 1 after it.
  ASSERT_EQ(amd_dbgapi_process_set_wave_creation(process, AMD_DBGAPI_WAVE_CREATION_STOP), AMD_DBGAPI_STATUS_SUCCESS);
  EXPECT_EQ(qxsim_dbgapi_wave_creation_stopped(pid), 1);
  EXPECT_EQ(amd_dbgapi_process_detach(process), AMD_DBGAPI_STATUS_SUCCESS);
  // Once detached, the process has no mode to report, and -1 keeps that apart from the 0 of an
  // attached process that has not asked for stops.
  EXPECT_EQ(qxsim_dbgapi_wave_creation_stopped(pid), -1);
}

// Forces a status on a library function chosen by its name. Machine 0x2f is otherwise accepted, so
// the error can only come from the control, and setting 0 lets the same call succeed again.
TEST_F(DbgapiSim, ForcedFailures) {
  qxsim_dbgapi_set_failure("amd_dbgapi_get_architecture", AMD_DBGAPI_STATUS_ERROR_NOT_AVAILABLE);
  amd_dbgapi_architecture_id_t id;
  EXPECT_EQ(amd_dbgapi_get_architecture(0x2f, &id), AMD_DBGAPI_STATUS_ERROR_NOT_AVAILABLE);
  qxsim_dbgapi_set_failure("amd_dbgapi_get_architecture", 0);
  EXPECT_EQ(amd_dbgapi_get_architecture(0x2f, &id), AMD_DBGAPI_STATUS_SUCCESS);

  // Every status has a text.
  for (int status = 0; status >= AMD_DBGAPI_STATUS_ERROR_INCOMPATIBLE_PROCESS_STATE; --status) {
    // Error statuses are negative, so the loop counts down from 0 to the lowest one it covers. A
    // status numbered below that bound would go untested until the bound is moved.
    const char *text = nullptr;
    EXPECT_EQ(amd_dbgapi_get_status_string(static_cast<amd_dbgapi_status_t>(status), &text),
              AMD_DBGAPI_STATUS_SUCCESS)
        << status;
  }
}

}  // namespace
