// What the units of the remote protocol client share: the per-connection
// state, the packet-support table and the remote target class.
#pragma once

#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/process-stratum-target.h"
#include "vorn/remote.h"
#include "vorn/target/waitstatus.h"
#include "vorn/thread.h"
#include "vornsupport/btrace-common.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct serial;

/* The optional packets, in the order of remote_protocol_packets.  */
enum
{
  PACKET_vCont = 0,
  PACKET_X,
  PACKET_qSymbol,
  PACKET_P,
  PACKET_p,
  PACKET_Z0,
  PACKET_Z1,
  PACKET_Z2,
  PACKET_Z3,
  PACKET_Z4,
  PACKET_vFile_setfs,
  PACKET_vFile_open,
  PACKET_vFile_pread,
  PACKET_vFile_pwrite,
  PACKET_vFile_close,
  PACKET_vFile_unlink,
  PACKET_vFile_readlink,
  PACKET_vFile_fstat,
  PACKET_qXfer_auxv,
  PACKET_qXfer_features,
  PACKET_qXfer_exec_file,
  PACKET_qXfer_libraries,
  PACKET_qXfer_libraries_svr4,
  PACKET_qXfer_memory_map,
  PACKET_qXfer_osdata,
  PACKET_qXfer_threads,
  PACKET_qXfer_statictrace_read,
  PACKET_qXfer_traceframe_info,
  PACKET_qXfer_uib,
  PACKET_qGetTIBAddr,
  PACKET_qGetTLSAddr,
  PACKET_qSupported,
  PACKET_qTStatus,
  PACKET_QPassSignals,
  PACKET_QCatchSyscalls,
  PACKET_QProgramSignals,
  PACKET_QSetWorkingDir,
  PACKET_QStartupWithShell,
  PACKET_QEnvironmentHexEncoded,
  PACKET_QEnvironmentReset,
  PACKET_QEnvironmentUnset,
  PACKET_qCRC,
  PACKET_qSearch_memory,
  PACKET_vAttach,
  PACKET_vRun,
  PACKET_QStartNoAckMode,
  PACKET_vKill,
  PACKET_qXfer_siginfo_read,
  PACKET_qXfer_siginfo_write,
  PACKET_qAttached,
  PACKET_ConditionalTracepoints,
  PACKET_ConditionalBreakpoints,
  PACKET_BreakpointCommands,
  PACKET_FastTracepoints,
  PACKET_StaticTracepoints,
  PACKET_InstallInTrace,
  PACKET_bc,
  PACKET_bs,
  PACKET_TracepointSource,
  PACKET_QAllow,
  PACKET_qXfer_fdpic,
  PACKET_QDisableRandomization,
  PACKET_QAgent,
  PACKET_QTBuffer_size,
  PACKET_Qbtrace_off,
  PACKET_Qbtrace_bts,
  PACKET_Qbtrace_pt,
  PACKET_qXfer_btrace,
  PACKET_QNonStop,
  PACKET_QThreadEvents,
  PACKET_multiprocess_feature,
  PACKET_EnableDisableTracepoints_feature,
  PACKET_tracenz_feature,
  PACKET_DisconnectedTracing_feature,
  PACKET_augmented_libraries_svr4_read_feature,
  PACKET_qXfer_btrace_conf,
  PACKET_Qbtrace_conf_bts_size,
  PACKET_swbreak_feature,
  PACKET_hwbreak_feature,
  PACKET_fork_event_feature,
  PACKET_vfork_event_feature,
  PACKET_Qbtrace_conf_pt_size,
  PACKET_exec_event_feature,
  PACKET_vContSupported,
  PACKET_vCtrlC,
  PACKET_no_resumed,
  PACKET_memory_tagging_feature,
  PACKET_MAX
};

enum packet_support
{
  PACKET_SUPPORT_UNKNOWN = 0,
  PACKET_ENABLE,
  PACKET_DISABLE
};

enum packet_result
{
  PACKET_ERROR,
  PACKET_OK,
  PACKET_UNKNOWN
};

struct packet_config
{
  const char *name;
  const char *title;

  /* The user's choice.  */
  enum auto_boolean detect;

  /* The show command of this entry, to find the entry from a command.  */
  cmd_list_element *show_cmd;

  /* What the stub has shown.  */
  enum packet_support support;
};

extern packet_config remote_protocol_packets[PACKET_MAX];

/* Z0 to Z4.  */
#define NR_Z_PACKET_TYPES 5

extern cmd_list_element *remote_set_cmdlist;
extern cmd_list_element *remote_show_cmdlist;

/* The current inferior's process target when it is a remote one.  */
class remote_target;
extern remote_target *get_current_remote_target ();

/* "set remote exec-file" of the current program space.  */
extern const char *remote_exec_file ();

extern bool use_range_stepping;

extern enum packet_support packet_config_support (const packet_config *config);
extern enum packet_support packet_support (int packet);
extern enum packet_result packet_check_result (const char *buf);
extern enum packet_result packet_ok (const char *buf, packet_config *config);

/* Forget what the previous stub supported, keeping the user's choices.  */
extern void reset_all_packet_configs_support ();

struct vCont_action_support
{
  bool t = false;
  bool r = false;
  bool s = false;
  bool S = false;
};

/* Where one raw register travels in the register packets.  */
struct packet_reg
{
  /* Byte offset in the data of a "g" packet.  */
  long offset;
  /* The debugger's raw register number, equal to the entry's index.  */
  long regnum;
  /* The stub's number; -1 when the register is never transferred.  */
  long pnum;
  /* Its bytes are part of the "g" data.  */
  int in_g_packet;
};

/* The register layout of one architecture on one connection.  */
struct remote_arch_state
{
  explicit remote_arch_state (struct vornarch *vornarch);

  /* Bytes of "g" data; it only shrinks.  */
  long sizeof_g_packet;

  std::unique_ptr<packet_reg[]> regs;

  /* Characters of the first "g" reply; 0 until then.  */
  long actual_register_packet_size;

  /* The default packet size of the architecture.  */
  long remote_packet_size;
};

struct remote_state;
struct async_event_handler;

/* One expedited register of a stop reply.  */
struct cached_reg_t
{
  int num;
  std::vector<vorn_byte> data;
};

/* An event of a notification; its kind is known to its client.  */
struct notif_event
{
  virtual ~notif_event () = default;
};

typedef std::unique_ptr<notif_event> notif_event_up;

/* An event the stub reported, not yet handed to run control.  */
struct stop_reply : public notif_event
{
  ptid_t ptid = null_ptid;

  /* The connection whose stub sent it.  */
  remote_state *rs = nullptr;

  target_waitstatus ws;

  /* The architecture that decodes REGCACHE.  */
  struct vornarch *arch = nullptr;

  std::vector<cached_reg_t> regcache;

  enum target_stop_reason stop_reason = TARGET_STOPPED_BY_NO_REASON;

  CORE_ADDR watch_data_address = 0;

  int core = -1;
};

typedef std::unique_ptr<stop_reply> stop_reply_up;

/* How far a resumption of a thread got towards the stub.  */
enum class resume_state
{
  NOT_RESUMED,
  RESUMED_PENDING_VCONT,
  RESUMED,
};

/* The remote target's data of one thread.  */
struct remote_thread_info : public private_thread_info
{
  std::string extra;
  std::string name;
  int core = -1;
  std::vector<vorn_byte> thread_handle;

  enum target_stop_reason stop_reason = TARGET_STOPPED_BY_NO_REASON;
  CORE_ADDR watch_data_address = 0;

  resume_state get_resume_state () const { return m_resume_state; }
  void set_not_resumed () { m_resume_state = resume_state::NOT_RESUMED; }
  void set_resumed () { m_resume_state = resume_state::RESUMED; }

  /* A non-stop resumption recorded, to be sent by commit_resumed.  */
  struct resumed_pending_vcont_info
  {
    bool step;
    enum vorn_signal sig;
  };

  void set_resumed_pending_vcont (bool step, enum vorn_signal sig)
  {
    m_resume_state = resume_state::RESUMED_PENDING_VCONT;
    m_resumed_pending_vcont_info.step = step;
    m_resumed_pending_vcont_info.sig = sig;
  }

  const resumed_pending_vcont_info &get_resumed_pending_vcont_info () const
  {
    vorn_assert (m_resume_state == resume_state::RESUMED_PENDING_VCONT);
    return m_resumed_pending_vcont_info;
  }

private:
  resume_state m_resume_state = resume_state::NOT_RESUMED;
  resumed_pending_vcont_info m_resumed_pending_vcont_info
    = { false, VORN_SIGNAL_0 };
};

extern remote_thread_info *get_remote_thread_info (thread_info *thread);

/* The remote target's data of one inferior.  */
struct remote_inferior : public private_inferior
{
  bool may_wildcard_vcont = true;
};

extern remote_inferior *get_remote_inferior (inferior *inf);

/* Special thread ids of the protocol.  */
extern const ptid_t magic_null_ptid;
extern const ptid_t any_thread_ptid;
extern const ptid_t not_sent_ptid;

/* Write PTID as packets carry it into BUF, before ENDBUF; returns the
   end of the text.  */
extern char *write_ptid (char *buf, const char *endbuf, ptid_t ptid);
extern std::string write_ptid_string (ptid_t ptid);

/* Read a thread id at BUF; *OBUF, when given, gets the first byte after
   it.  */
extern ptid_t read_ptid (const char *buf, const char **obuf);

/* "set debug notification".  */
extern bool notif_debug;

/* The kinds of notification.  */
enum REMOTE_NOTIF_ID
{
  REMOTE_NOTIF_STOP = 0,
  REMOTE_NOTIF_LAST,
};

/* One kind of notification: how its events are read and acknowledged.  */
struct notif_client
{
  /* The name before the ":" of the notification.  */
  const char *name;

  /* The packet that acknowledges one event and asks for the next.  */
  const char *ack_command;

  /* Parse the text after the name and its ":" into EVENT.  */
  void (*parse) (remote_target *remote, const notif_client *self,
		 const char *buf, notif_event *event);

  /* Acknowledge EVENT, taking it over.  */
  void (*ack) (remote_target *remote, const notif_client *self,
	       const char *buf, notif_event_up event);

  /* Whether remote_notif_process may drain the stub's events itself.  */
  int (*can_get_pending_events) (remote_target *remote,
				 const notif_client *self);

  notif_event_up (*alloc_event) ();

  enum REMOTE_NOTIF_ID id;
};

extern const notif_client notif_client_stop;

/* The notifications of one connection.  */
struct remote_notif_state
{
  explicit remote_notif_state (remote_target *remote);
  ~remote_notif_state ();
  DISABLE_COPY_AND_ASSIGN (remote_notif_state);

  remote_target *remote;

  /* Clients with an event in flight not yet processed, oldest first.  */
  std::deque<const notif_client *> notif_queue;

  /* Marked when the event loop should fetch the events.  */
  struct async_event_handler *get_pending_events_token = nullptr;

  /* Per client, the event received and not yet acknowledged.  */
  notif_event_up pending_event[REMOTE_NOTIF_LAST];
};

extern std::unique_ptr<remote_notif_state>
  remote_notif_state_allocate (remote_target *remote);

/* Take the notification whose payload (between "%" and "#") is BUF.  */
extern void handle_notification (remote_notif_state *state, const char *buf);

extern notif_event_up remote_notif_parse (remote_target *remote,
					  const notif_client *nc,
					  const char *buf);
extern void remote_notif_ack (remote_target *remote, const notif_client *nc,
			      const char *buf);

/* Drain the queue of clients; EXCEPT may not be in it.  */
extern void remote_notif_process (remote_notif_state *state,
				  const notif_client *except);

/* Whether REMOTE runs in non-stop mode.  */
extern bool remote_target_is_non_stop_p (remote_target *remote);

/* What a "qP" reply tells of a thread.  */
struct vorn_ext_thread_info
{
  ULONGEST threadid = 0;
  int active = 0;
  std::string display;
  std::string shortname;
  std::string more_display;
};

/* Read the "qP" reply PKT into INFO: 1 read, 0 not.  */
extern int remote_unpack_thread_info_response (const char *pkt,
					       vorn_ext_thread_info *info);

/* One block of a remote file read ahead.  */
struct readahead_cache
{
  /* -1 when empty.  */
  int fd = -1;
  ULONGEST offset = 0;
  std::vector<vorn_byte> buf;
  ULONGEST hit_count = 0;
  ULONGEST miss_count = 0;
};

/* Split a host I/O reply BUFFER: "F" result [, errno] [; attachment].
   0 when well formed.  */
extern int remote_hostio_parse_result (const char *buffer, int *retcode,
				       fileio_error *remote_errno,
				       const char **attachment);

/* The host stat record of the protocol's FST.  */
struct fio_stat;
extern void remote_fileio_to_host_stat (struct fio_stat *fst,
					struct stat *st);

/* The per-connection state.  */
struct remote_state
{
  remote_state ();
  ~remote_state ();
  DISABLE_COPY_AND_ASSIGN (remote_state);

  /* The shared packet buffer; it only grows.  */
  std::vector<char> buf;

  bool starting_up = false;

  /* The stub's PacketSize, 0 when it gave none.  */
  long explicit_packet_size = 0;

  bool noack_mode = false;
  bool extended = false;
  bool waiting_for_stop_reply = false;

  vCont_action_support supports_vCont;
  bool supports_vCont_probed = false;

  bool ctrlc_pending_p = false;
  bool got_ctrlc_during_io = false;

  struct serial *remote_desc = nullptr;

  ptid_t general_thread = null_ptid;
  ptid_t continue_thread = null_ptid;

  int remote_traceframe_number = -1;

  /* The branch-trace buffer sizes last sent.  */
  struct btrace_config btrace_config {};

  std::string last_pass_packet;
  std::string last_program_signals_packet;

  enum vorn_signal last_sent_signal = VORN_SIGNAL_0;
  bool last_sent_step = false;
  enum exec_direction_kind last_resume_exec_dir = EXEC_FORWARD;

  bool use_threadinfo_query = false;
  bool use_threadextra_query = false;

  /* The qXfer object read to its end, for the read at its end.  */
  std::string finished_object;
  std::string finished_annex;
  ULONGEST finished_offset = 0;

  int fs_pid = -1;

  readahead_cache readahead;

  bool wait_forever_enabled_p = true;

  /* Stop replies not yet handed to run control, oldest first.  */
  std::vector<stop_reply_up> stop_reply_queue;

  /* Marked when the event loop should call wait.  */
  async_event_handler *remote_async_inferior_event_token = nullptr;

  /* Created when the connection opens.  */
  std::unique_ptr<remote_notif_state> notif_state;

  /* Finds or creates ARCH's layout; it may grow BUF.  */
  remote_arch_state *get_remote_arch_state (struct vornarch *arch);

private:
  std::unordered_map<struct vornarch *, std::unique_ptr<remote_arch_state>>
    m_arch_states;
};

/* The remote target: one connection to a stub.  */
class remote_target : public process_stratum_target
{
public:
  remote_target () = default;
  ~remote_target () override;

  const target_info &info () const override;
  const char *connection_string () override;

  void log_command (const char *cmd) override;

  /* The framing layer.  */
  int readchar (int timeout);
  void remote_serial_write (const char *str, int len);
  int putpkt_binary (const char *buf, int cnt);
  int putpkt (const char *buf);
  int putpkt (const std::vector<char> &buf) { return putpkt (buf.data ()); }
  long read_frame (std::vector<char> *buf_p);
  int skip_frame ();
  int getpkt_or_notif_sane_1 (std::vector<char> *buf, int forever,
			      int expecting_notif, int *is_notif);
  void getpkt (std::vector<char> *buf, int forever);
  int getpkt_sane (std::vector<char> *buf, int forever);
  int getpkt_or_notif_sane (std::vector<char> *buf, int forever,
			    int *is_notif);
  void remote_get_noisy_reply ();
  void send_interrupt_sequence ();
  void interrupt_query ();

  remote_state *get_remote_state ();
  long get_remote_packet_size ();

  /* Whether the stub steps ranges itself ("vCont;r").  */
  bool vcont_r_supported ();

  /* Registers.  */
  void fetch_registers (struct regcache *, int) override;
  void store_registers (struct regcache *, int) override;
  void prepare_to_store (struct regcache *) override;
  const struct target_desc *read_description () override;
  int send_g_packet ();
  void process_g_packet (struct regcache *regcache);
  void fetch_registers_using_g (struct regcache *regcache);
  bool fetch_register_using_p (struct regcache *regcache, packet_reg *reg);
  bool store_register_using_P (const struct regcache *regcache,
			       packet_reg *reg);
  void store_registers_using_G (const struct regcache *regcache);
  bool register_guesses_p ();
  void set_remote_traceframe ();

  /* Stop replies.  */
  void remote_parse_stop_reply (const char *buf, stop_reply *event);
  ptid_t select_thread_for_ambiguous_stop_reply
    (const target_waitstatus &status);
  ptid_t process_stop_reply (stop_reply_up stop_reply,
			     struct target_waitstatus *status);
  void push_stop_reply (stop_reply_up new_event);
  stop_reply_up remote_notif_remove_queued_reply (ptid_t ptid);
  stop_reply_up queued_stop_reply (ptid_t ptid);
  bool peek_stop_reply (ptid_t ptid);
  int stop_reply_queue_length ();
  void discard_pending_stop_replies (inferior *inf);
  void discard_pending_stop_replies_in_queue ();
  bool has_pending_events () override;

  /* Resuming, waiting, stopping.  */
  char *append_resumption (char *p, char *endp, ptid_t ptid, int step,
			   vorn_signal siggnal);
  char *append_pending_thread_resumptions (char *p, char *endp,
					   ptid_t ptid);
  void remote_resume_with_hc (ptid_t ptid, int step, vorn_signal siggnal);
  int remote_resume_with_vcont (ptid_t scope_ptid, int step,
				vorn_signal siggnal);
  void resume (ptid_t, int, enum vorn_signal) override;
  ptid_t wait_as (ptid_t ptid, target_waitstatus *status,
		  target_wait_flags options);
  ptid_t wait_ns (ptid_t ptid, target_waitstatus *status,
		  target_wait_flags options);
  void commit_resumed () override;
  void check_pending_events_prevent_wildcard_vcont
    (bool *may_global_wildcard);
  void remote_stop_ns (ptid_t ptid);
  void remote_interrupt_ns ();
  bool supports_non_stop () override;
  ptid_t wait (ptid_t, struct target_waitstatus *, target_wait_flags) override;
  void record_currthread (remote_state *rs, ptid_t currthread);
  void remote_interrupt_as ();
  void stop (ptid_t) override;
  void interrupt () override;
  void pass_ctrlc () override;

  /* Connecting and leaving.  */
  static void open_1 (const char *name, int from_tty, int extended_p);
  void start_remote (int from_tty, int extended_p);
  bool start_remote_1 (int from_tty, int extended_p);
  bool start_remote_non_stop (int from_tty, int extended_p);
  void check_symbols_of_inferiors ();
  void finish_remote_start ();
  void process_initial_stop_replies (int from_tty);
  void print_one_stopped_thread (thread_info *thread);
  void get_offsets ();
  void remote_check_symbols ();
  void set_permissions () override;
  int remote_query_attached (int pid);
  void add_current_inferior_and_thread (const char *wait_status);
  bool can_async_p () override;
  bool is_async_p () override;
  int async_wait_fd () override;
  void async (bool) override;
  void close () override;
  void disconnect (const char *, int) override;

  /* Feature negotiation.  */
  void remote_query_supported ();
  void remote_vcont_probe ();

  /* Memory and objects.  */
  long get_memory_packet_size (struct memory_packet_config *config);
  long get_memory_write_packet_size ();
  long get_memory_read_packet_size ();
  ULONGEST get_memory_xfer_limit () override;
  CORE_ADDR remote_address_masked (CORE_ADDR addr);
  void check_binary_download (CORE_ADDR addr);
  target_xfer_status remote_write_bytes_aux (const char *header,
					     CORE_ADDR memaddr,
					     const vorn_byte *myaddr,
					     ULONGEST len_units, int unit_size,
					     ULONGEST *xfered_len_units,
					     char packet_format,
					     int use_length);
  target_xfer_status remote_write_bytes (CORE_ADDR memaddr,
					 const vorn_byte *myaddr, ULONGEST len,
					 int unit_size, ULONGEST *xfered_len);
  target_xfer_status remote_read_bytes_1 (CORE_ADDR memaddr,
					  vorn_byte *myaddr, ULONGEST len_units,
					  int unit_size,
					  ULONGEST *xfered_len_units);
  target_xfer_status remote_read_bytes (CORE_ADDR memaddr, vorn_byte *myaddr,
					ULONGEST len, int unit_size,
					ULONGEST *xfered_len);
  target_xfer_status remote_xfer_live_readonly_partial
    (vorn_byte *readbuf, CORE_ADDR memaddr, ULONGEST len, int unit_size,
     ULONGEST *xfered_len);
  target_xfer_status remote_read_qxfer (const char *object_name,
					const char *annex, vorn_byte *readbuf,
					ULONGEST offset, LONGEST len,
					ULONGEST *xfered_len,
					packet_config *packet);
  target_xfer_status remote_write_qxfer (const char *object_name,
					 const char *annex,
					 const vorn_byte *writebuf,
					 ULONGEST offset, LONGEST len,
					 ULONGEST *xfered_len,
					 packet_config *packet);
  target_xfer_status remote_query_raw (const char *annex, vorn_byte *readbuf,
				       ULONGEST len, ULONGEST *xfered_len);
  void flash_erase (ULONGEST address, LONGEST length) override;
  void flash_done () override;
  target_xfer_status remote_flash_write (ULONGEST address, ULONGEST length,
					 ULONGEST *xfered_len,
					 const vorn_byte *data);
  std::vector<mem_region> memory_map () override;
  int verify_memory (const vorn_byte *data, CORE_ADDR memaddr,
		     ULONGEST size) override;
  int search_memory (CORE_ADDR start_addr, ULONGEST search_space_len,
		     const vorn_byte *pattern, ULONGEST pattern_len,
		     CORE_ADDR *found_addrp) override;
  bool fetch_memtags (CORE_ADDR address, size_t len,
		      vorn::byte_vector &tags, int type) override;
  bool store_memtags (CORE_ADDR address, size_t len,
		      const vorn::byte_vector &tags, int type) override;
  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex, vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;

  /* Breakpoints and watchpoints.  */
  packet_result send_z_packet (const std::string &packet, int type);
  int insert_breakpoint (struct vornarch *, struct bp_target_info *) override;
  int remove_breakpoint (struct vornarch *, struct bp_target_info *,
			 enum remove_bp_reason) override;
  int insert_hw_breakpoint (struct vornarch *,
			    struct bp_target_info *) override;
  int remove_hw_breakpoint (struct vornarch *,
			    struct bp_target_info *) override;
  int insert_watchpoint (CORE_ADDR, int, enum target_hw_bp_type,
			 struct expression *) override;
  int remove_watchpoint (CORE_ADDR, int, enum target_hw_bp_type,
			 struct expression *) override;
  bool watchpoint_addr_within_range (CORE_ADDR, CORE_ADDR, int) override;
  int region_ok_for_hw_watchpoint (CORE_ADDR, int) override;
  int can_use_hw_breakpoint (enum bptype, int, int) override;
  bool stopped_by_sw_breakpoint () override;
  bool supports_stopped_by_sw_breakpoint () override;
  bool stopped_by_hw_breakpoint () override;
  bool supports_stopped_by_hw_breakpoint () override;
  bool stopped_by_watchpoint () override;
  bool stopped_data_address (CORE_ADDR *) override;
  bool supports_evaluation_of_breakpoint_conditions () override;
  bool can_run_breakpoint_commands () override;

  /* The program's life.  */
  void remote_detach_pid (int pid);
  void remote_detach_1 (inferior *inf, int from_tty);
  void detach (inferior *, int) override;
  int remote_vkill (int pid);
  void remote_kill_k ();
  void kill () override;
  void mourn_inferior () override;

  /* Raw exchanges.  */
  void rcmd (const char *command, struct ui_file *outbuf) override;
  packet_result remote_send_printf (const char *format, ...)
    ATTRIBUTE_PRINTF (2, 3);

  /* Host files.  */
  int remote_hostio_send_command (const std::string &packet,
				  int which_packet,
				  fileio_error *remote_errno,
				  const char **attachment,
				  int *attachment_len);
  int remote_hostio_set_filesystem (inferior *inf,
				    fileio_error *remote_errno);
  int remote_hostio_pread_vFile (int fd, vorn_byte *read_buf, int len,
				 ULONGEST offset, fileio_error *remote_errno);
  void readahead_cache_invalidate_fd (int fd);
  int fileio_open (inferior *inf, const char *filename, int flags, int mode,
		   int warn_if_slow, fileio_error *target_errno) override;
  int fileio_pwrite (int fd, const vorn_byte *write_buf, int len,
		     ULONGEST offset, fileio_error *target_errno) override;
  int fileio_pread (int fd, vorn_byte *read_buf, int len, ULONGEST offset,
		    fileio_error *target_errno) override;
  int fileio_fstat (int fd, struct stat *sb,
		    fileio_error *target_errno) override;
  int fileio_close (int fd, fileio_error *target_errno) override;
  int fileio_unlink (inferior *inf, const char *filename,
		     fileio_error *target_errno) override;
  vorn::optional<std::string> fileio_readlink (inferior *inf,
					       const char *filename,
					       fileio_error *target_errno)
    override;
  bool filesystem_is_local () override;
  void remote_file_put (const char *local_file, const char *remote_file,
			int from_tty);
  void remote_file_get (const char *remote_file, const char *local_file,
			int from_tty);

  /* What the stub is told about the program.  */
  void send_environment_packet (const char *action, const char *packet,
				const char *value);
  void extended_remote_environment_support ();
  void extended_remote_set_inferior_cwd ();
  void extended_remote_disable_randomization (int val);
  int insert_fork_catchpoint (int) override;
  int remove_fork_catchpoint (int) override;
  int insert_vfork_catchpoint (int) override;
  int remove_vfork_catchpoint (int) override;
  int insert_exec_catchpoint (int) override;
  int remove_exec_catchpoint (int) override;
  int set_syscall_catchpoint (int, bool, int,
			      vorn::array_view<const int>) override;
  void send_signal_list (int which_packet, const char *prefix,
			 vorn::array_view<const unsigned char> signals,
			 std::string *last);
  void pass_signals (vorn::array_view<const unsigned char>) override;
  void program_signals (vorn::array_view<const unsigned char>) override;
  void thread_events (int) override;
  CORE_ADDR get_thread_local_address (ptid_t ptid, CORE_ADDR load_module_addr,
				      CORE_ADDR offset) override;
  bool get_tib_address (ptid_t ptid, CORE_ADDR *addr) override;
  int can_do_single_step () override;
  void load (const char *, int) override;

  /* Tracing.  */
  void remote_trace_command (const char *packet);
  void remote_enable_disable_tracepoint (bp_location *location, bool enable);
  void remote_download_source (int num, CORE_ADDR addr, const char *kind,
			       const char *text);
  void remote_download_command_source (int num, ULONGEST addr,
				       struct command_line *cmds);
  void trace_init () override;
  void download_tracepoint (struct bp_location *location) override;
  bool can_download_tracepoint () override;
  void download_trace_state_variable (const trace_state_variable &tsv)
    override;
  void enable_tracepoint (struct bp_location *location) override;
  void disable_tracepoint (struct bp_location *location) override;
  bool supports_enable_disable_tracepoint () override;
  void trace_set_readonly_regions () override;
  void trace_start () override;
  int get_trace_status (struct trace_status *ts) override;
  void get_tracepoint_status (struct breakpoint *tp, struct uploaded_tp *utp)
    override;
  void trace_stop () override;
  int trace_find (enum trace_find_type type, int num, CORE_ADDR addr1,
		  CORE_ADDR addr2, int *tpp) override;
  bool get_trace_state_variable_value (int tsv, LONGEST *val) override;
  int save_trace_data (const char *filename) override;
  int upload_tracepoints (struct uploaded_tp **utpp) override;
  int upload_trace_state_variables (struct uploaded_tsv **utsvp) override;
  LONGEST get_raw_trace_data (vorn_byte *buf, ULONGEST offset, LONGEST len)
    override;
  int get_min_fast_tracepoint_insn_len () override;
  void set_disconnected_tracing (int val) override;
  void set_circular_trace_buffer (int val) override;
  void set_trace_buffer_size (LONGEST val) override;
  bool set_trace_notes (const char *user, const char *notes,
			const char *stopnotes) override;
  bool use_agent (bool use) override;
  bool can_use_agent () override;
  bool static_tracepoint_marker_at
    (CORE_ADDR addr, struct static_tracepoint_marker *marker) override;
  std::vector<static_tracepoint_marker> static_tracepoint_markers_by_strid
    (const char *id) override;
  traceframe_info_up traceframe_info () override;

  /* Branch tracing.  */
  void btrace_sync_conf (const btrace_config *conf);
  void btrace_read_config (thread_info *tp, btrace_config *conf);
  struct btrace_target_info *enable_btrace
    (thread_info *tp, const struct btrace_config *conf) override;
  void disable_btrace (struct btrace_target_info *tinfo) override;
  void teardown_btrace (struct btrace_target_info *tinfo) override;
  enum btrace_error read_btrace (struct btrace_data *data,
				 struct btrace_target_info *btinfo,
				 enum btrace_read_type type) override;
  const struct btrace_config *btrace_conf
    (const struct btrace_target_info *) override;
  void remote_btrace_maybe_reopen ();

  /* Threads.  */
  bool thread_alive (ptid_t ptid) override;
  const char *thread_name (thread_info *) override;
  int core_of_thread (ptid_t ptid) override;
  std::string pid_to_str (ptid_t) override;
  ptid_t get_ada_task_ptid (long lwp, ULONGEST thread) override;
  ptid_t remote_current_thread (ptid_t oldpid);
  ptid_t get_current_thread (const char *wait_status);
  thread_info *remote_add_thread (ptid_t ptid, bool running, bool executing,
				  bool silent_p);
  void remote_notice_new_inferior (ptid_t currthread, bool executing);
  inferior *remote_add_inferior (bool fake_pid_p, int pid, int attached,
				 int try_open_exec);
  void update_thread_list () override;
  const char *extra_thread_info (thread_info *) override;
  bool remote_get_threads_with_qthreadinfo
    (struct threads_listing_context *context);
  bool remote_get_threads_with_qxfer
    (struct threads_listing_context *context);
  bool remote_get_threads_with_ql (struct threads_listing_context *context);
  int remote_get_threadlist (int startflag, ULONGEST nextthread, int max,
			     int *done, std::vector<ULONGEST> *ids);
  int remote_threadlist_iterator (bool (*stepfunction) (int id,
							void *context),
				  void *context, int looplimit);
  int remote_get_threadinfo (ptid_t ptid, struct vorn_ext_thread_info *info);
  void set_thread (ptid_t ptid, int gen);
  void set_general_thread (ptid_t ptid);
  void set_continue_thread (ptid_t ptid);
  void set_general_process ();

  /* Called for a notification packet ("%") whose body is in BUF.  */
  void handle_notification (const char *buf);

  /* Acknowledge NC's event in flight and fetch the stub's further
     events.  */
  void remote_notif_get_pending_events (const notif_client *nc);

  /* Turn the in-flight stop of INF's process into one to drop.  */
  void discard_pending_notif_event (inferior *inf);

  remote_state m_remote_state;
};

class extended_remote_target final : public remote_target
{
public:
  const target_info &info () const override;

  bool can_create_inferior () override { return true; }
  void create_inferior (const char *, const std::string &, char **,
			int) override;
  void detach (inferior *, int) override;
  bool can_attach () override { return true; }
  void attach (const char *, int) override;
  void post_attach (int) override;
  bool supports_disable_randomization () override;

  int extended_remote_run (const std::string &args);
};

/* Serve the File-I/O request BUF of the program; IS_CTRLC_PENDING tells
   whether the user interrupted meanwhile.  */
extern void remote_fileio_request (remote_target *remote, char *buf,
				   int is_ctrlc_pending);

/* Forget the File-I/O state of the previous connection.  */
extern void remote_fileio_reset ();

/* Unpush TARGET and raise TARGET_CLOSE_ERROR with STRING and errno's
   text.  */
extern void unpush_and_perror (remote_target *target, const char *string)
  ATTRIBUTE_NORETURN;

/* The connection is lost: unpush TARGET from every inferior using it.  */
extern void remote_unpush_target (remote_target *target);

/* The qSupported item naming the register sets we describe, or null.  */
extern const char *remote_support_xml_text ();

/* Settings of the framing layer.  */
extern int watchdog;
extern bool remote_debug;
extern int remote_packet_max_chars;
extern const char *const interrupt_sequence_modes[];
extern const char *interrupt_sequence_mode;
extern bool interrupt_on_connect;

/* A debug line of "set debug remote".  */
#define remote_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (remote_debug, "remote", fmt, ##__VA_ARGS__)

/* The same without the function name.  */
#define remote_debug_printf_nofunc(fmt, ...)				\
  do									\
    {									\
      if (remote_debug)							\
	debug_prefixed_printf ("remote", nullptr, fmt, ##__VA_ARGS__);	\
    }									\
  while (0)

/* BUF's first N bytes as debug text, backslash-escaped.  */
extern std::string escape_buffer (const char *buf, int n);

/* Write the hex digits of the bytes of MSG to the target output.  */
extern void remote_console_output (const char *msg);

/* Lower-case hex digits of NUM without leading zeros into BUF; returns
   the digit count.  */
extern int hexnumstr (char *buf, ULONGEST num);

extern void remote_buffer_add_string (char **buffer, int *left,
				      const char *string);
extern void remote_buffer_add_bytes (char **buffer, int *left,
				     const vorn_byte *bytes, int len);
extern void remote_buffer_add_int (char **buffer, int *left, ULONGEST value);
