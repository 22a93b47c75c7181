// CoreDumpInfo code objects: the fault-PC windows and the whole-object
// disassembly on worker threads, both through the toolchain's disassembler.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "qxcoredump/src/core_dump_info.h"
#include "qxcoredump/src/file_manager.h"
#include "qxcoredump/src/logger.h"
#include "qxcoredump/src/utils.h"

// Runs llvm-objdump on extracted code-object files and turns its output into text.
// DisFaultCodeObject maps a PC to a loaded object, records that object and disassembles a small
// window round the PC. DisAllCodeObject writes whole-object listings on worker threads, for either
// the loaded objects or just the recorded ones, so in the second case the fault lookups must come
// first. Both go through DisCodeObject, which needs the object's file to be in the dump code
// directory already.
extern char **environ;

using utils::kLogDebug;
using utils::kLogError;

namespace {

// Holds its own copies of the names, so the workers do not touch the CoreDumpInfo lists.
struct DisCode {
  std::string agent_name;
  std::string code_name;
};

struct DisCodeObjectArgs {
  int id = 0;
  int thread_count = 0;
  int code_count = 0;
  std::string vede_dir;
  std::string dump_code_dir;
};

// A worker runs one child at a time, so this also caps the number of llvm-objdump processes
// running at once.
constexpr int kMaxDisassemblyThreads = 128;

// The device generation number starts at index 9 of names that carry the
// maker's word and at index 7 of the others.
long GenerationOf(const std::string &agent_name) {
  const size_t at = agent_name.find("MARAVEL") != std::string::npos ? 9 : 7;
  // A name too short to hold a number counts as generation 0.
  if (at >= agent_name.size())
    return 0;
  // Parsing stops at the first character that is no decimal digit, so a tail of "906-x" gives 906.
  return std::strtol(agent_name.c_str() + at, nullptr, 10);
}

void thread_disassemble(const std::vector<DisCode> &list, const DisCodeObjectArgs &args) {
  if (utils::GetLogLevel() >= kLogDebug)
    utils::Print(kLogDebug, "thread_disassemble id: %d\n", args.id);
  // Workers take every thread_count-th entry from their id on: with 3 workers and 8 objects,
  // worker 1 takes 1, 4 and 7. The shares never overlap and the list is only read, so no lock is
  // needed.
  for (int i = args.id; i < args.code_count; i += args.thread_count) {
    std::string text;
    DisCodeObject(list[i].agent_name, list[i].code_name, -1, text, args.vede_dir,
                  args.dump_code_dir);
    WriteTextFile(args.dump_code_dir, list[i].code_name + ".asm", text, false);
  }
}

}  // namespace

int ProcessorCount() {
  // sysconf returns -1 on failure; falling back to 1 keeps DisAllCodeObject from starting no
  // worker at all.
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n >= 1 ? static_cast<int>(n) : 1;
}

// Returns false, with dis_code unchanged, when the tool, the object file or the pipe cannot be
// had. A tool that fails to start or exits with an error still gives true, with a placeholder text
// in dis_code.
bool DisCodeObject(const std::string &agent_name, const std::string &code_object_name,
                   long dis_offset, std::string &dis_code, std::string vede_dir,
                   std::string dump_code_dir) {
  const std::string tool = vede_dir + "/llvm/bin/llvm-objdump";
  if (!IsFileExist(tool)) {
    utils::Print(kLogError, "Can't find llvm-objdump in path: %s", vede_dir.c_str());
    return false;
  }
  if (utils::GetLogLevel() >= kLogDebug)
    utils::Print(kLogDebug, "DisCodeObject agent name:%s code object name: %s\n",
                 agent_name.c_str(), code_object_name.c_str());
  const std::string path = dump_code_dir + "/" + code_object_name;
  if (!IsFileExist(path)) {
    utils::Print(kLogError, "Can't find file: %s", path.c_str());
    return false;
  }
  // Everything the child needs is built before it starts: the process has
  // worker threads, so the child must not allocate.
  std::vector<std::string> args = {
      "llvm-objdump", "--triple=amdgcn-amd-amdhsa",
      "--mcpu=gfx" + std::to_string(GenerationOf(agent_name)),
      "--disassemble", "--source", "--line-numbers"};
  // -1 stands for the whole object. Otherwise the window is 32 bytes either side: offset 0x100
  // gives 0XE0 to 0X120.
  if (dis_offset != -1) {
    args.push_back(StrFormat("--start-address=0X%lX", dis_offset - 32));
    args.push_back(StrFormat("--stop-address=0X%lX", dis_offset + 32));
  }
  args.push_back(path);
  // These pointers lead into the strings of `args`, which must not change until the child has been
  // spawned.
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  // Close-on-exec keeps one worker's pipe out of the others' children, whose
  // copies would hold the pipe open past this child's end.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    utils::Print(kLogError, "Failed to create pipe");
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicated descriptors do not inherit close-on-exec, so they survive into the tool. Both
  // streams share one pipe, which puts the tool's messages into the text too.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading, or the loop below would never see the
  // end of the pipe.
  close(fds[1]);
  std::string output;
  if (spawned == 0) {
    char chunk[4096];
    // The pipe is drained before the wait: a child blocked on a full pipe would never exit.
    for (;;) {
      const ssize_t n = read(fds[0], chunk, sizeof chunk);
      if (n > 0)
        output.append(chunk, static_cast<size_t>(n));
      else if (n < 0 && errno == EINTR)
        continue;
      else
        break;
    }
  }
  close(fds[0]);
  int status = -1;
  bool ok = spawned == 0;
  if (ok) {
    pid_t waited;
    do
      waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    // A zero status means a normal exit with code 0; after a signal or an error code the collected
    // output is dropped.
    ok = waited == pid && status == 0;
  }
  if (!ok) {
    dis_code = "Code Object:\n" + path + "\n\n(Disassembly unavailable - " +
               "is amdgcn-capable llvm-objdump available ?)\n\n";
    return true;
  }
  dis_code = "Code Object:\n" + output;
  if (dis_offset != -1)
    dis_code += StrFormat("\nPC offset: 0X%lX\n\n", dis_offset);
  return true;
}

void CoreDumpInfo::AddErrorCodeObject(_CodeObjectInfo *code) {
  if (code == nullptr)
    return;
  // Objects with the same load address and size count as one, so repeated faults in an object list
  // it once. The pointers are borrowed from code_object_lists.
  for (_CodeObjectInfo *known : err_code_lists)
    if (known->addr_loaded == code->addr_loaded && known->size_loaded == code->size_loaded)
      return;
  err_code_lists.push_back(code);
}

bool CoreDumpInfo::DisFaultCodeObject(_CoreDumpAgent *agent, uint64_t fault_pc,
                                      std::string &dis_code) {
  _CodeObjectInfo *code = GetCodeObjectByPC(fault_pc);
  // A PC outside the loaded objects is an expected result, reported as text and not as a failure.
  if (code == nullptr) {
    dis_code = "(Cannot match PC to a loaded code object)\n\n";
    return true;
  }
  // The lookup has established that fault_pc is not below addr_loaded, so the difference cannot
  // wrap.
  const long dis_offset = static_cast<long>(fault_pc - code->addr_loaded);
  AddErrorCodeObject(code);
  return DisCodeObject(agent != nullptr ? agent->name : "", code->name, dis_offset, dis_code,
                       vede_dir_, dump_code_dir_);
}

void CoreDumpInfo::DisAllCodeObject() {
  const int processors = ProcessorCount();
  std::vector<DisCode> list;
  auto add = [&list](const _CodeObjectInfo *code) {
    // A code object whose agent is unknown is disassembled for generation 0.
    list.push_back({code->AgentInfo != nullptr ? code->AgentInfo->name : "", code->name});
  };
  if (dis_all_code_object)
    for (auto &code : code_object_lists)
      add(code.get());
  else
    for (_CodeObjectInfo *code : err_code_lists)
      add(code);
  const int code_count = static_cast<int>(list.size());
  if (code_count == 0)
    return;
  int threads = processors;
  if (threads > kMaxDisassemblyThreads)
    threads = kMaxDisassemblyThreads;
  // No more workers than objects, so none starts without work.
  if (threads > code_count)
    threads = code_count;
  if (utils::GetLogLevel() >= kLogDebug)
    utils::Print(kLogDebug, "CoreDump disassemble thread count: %d\n", threads);
  // Sized before the first thread starts, because the workers hold references to its elements and
  // growth would move them. The joins below keep `list` and `args` alive for as long as they are
  // used.
  std::vector<DisCodeObjectArgs> args(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int k = 0; k < threads; ++k) {
    args[k] = {k, threads, code_count, vede_dir_, dump_code_dir_};
    workers.emplace_back(thread_disassemble, std::cref(list), std::cref(args[k]));
  }
  for (std::thread &worker : workers)
    worker.join();
}
