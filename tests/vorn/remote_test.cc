// The remote protocol client without a stub: framing, acknowledgements and
// retries on a socket pair whose far end the test plays, reply
// classification, thread ids, stop replies and feature negotiation.

#include "vorn/remote-internal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vorn/serial.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/common-debug.h"
#include "tests/vorn/test_console.h"
#include "tests/vorn/test_errors.h"

// Drives the remote protocol client from a single thread: a test queues the stub's bytes on one
// end of a socket pair, calls a client method that reads them from the other end, then compares
// what the client wrote back. Because the far end cannot react, replies must be queued before the
// call that needs them, and each row of a table must use up its bytes exactly or the next row
// reads the rest. What the client learns about the stub sits in a global packet table and in the
// target's state, so many loops reset one or both before a row. Errors are checked as text through
// error_of, and console output through temporary files.
void _initialize_cli_interp ();
void _initialize_serial ();
void _initialize_ser_hardwire ();
void _initialize_remote ();

namespace {

// Wraps BODY as it stands, without escaping or run-length encoding it, so a test can pass bytes
// that are already encoded and the checksum covers them in that form. For "g" the sum is 0x67,
// giving "$g#67".
std::string
frame (const std::string &body)
{
  unsigned sum = 0;
  for (unsigned char c : body)
    sum += c;
  // Two hex digits and the terminator. The mask on the sum keeps the text to two digits, so
  // snprintf never cuts it: "m0,4" adds up to 253 and gives "fd".
  char digits[3];
  snprintf (digits, sizeof digits, "%02x", sum & 0xff);
  return "$" + body + "#" + digits;
}

class RemoteTest : public ::testing::Test
{
protected:
  // Runs once before the first test, not before each one. What these calls set up is global and
  // shared by the whole suite, so a test that changes global state must have it put back, by
  // itself or in TearDown.
  static void SetUpTestSuite ()
  {
    _initialize_cli_interp ();
    _initialize_serial ();
    _initialize_ser_hardwire ();
    _initialize_remote ();
  }

  // Builds a connected client without the usual opening steps: one end of the socket pair is
  // wrapped as a serial and stored straight into the target's state. No handshake takes place, so
  // the packet table starts out reset and acknowledgements are in use until a test sets
  // noack_mode.
  void SetUp () override
  {
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    install_test_console (m_in, m_out, m_err);
    m_saved_pre_print = warning_pre_print;
    warning_pre_print = "warning: ";

    int sv[2];
    ASSERT_EQ (socketpair (AF_UNIX, SOCK_STREAM, 0, sv), 0);
    m_peer = sv[1];
    m_remote = new remote_target ();
    m_remote->m_remote_state.remote_desc = serial_fdopen (sv[0]);
    reset_all_packet_configs_support ();
    // Keeps the wait short when a test expects the client to read and no bytes are queued.
    remote_timeout = 1;
  }

  // Takes the connection apart by hand. The descriptor number is read before serial_un_fdopen
  // gives up the serial, the target's pointer is cleared before the target is deleted, and the
  // descriptor is then closed here.
  void TearDown () override
  {
    serial *desc = m_remote->m_remote_state.remote_desc;
    int fd = desc->fd;
    serial_un_fdopen (desc);
    m_remote->m_remote_state.remote_desc = nullptr;
    close (fd);
    close (m_peer);
    delete m_remote;
    remote_timeout = 2;
    reset_all_packet_configs_support ();
    // Detection settings are a separate field from the learned support. Tests force them on or off
    // in the global table, so without this loop a packet switched off in one test would stay off
    // in the next.
    for (packet_config &config : remote_protocol_packets)
      config.detect = AUTO_BOOLEAN_AUTO;
    warning_pre_print = m_saved_pre_print;
    // The global UI pointers are dropped before the streams beneath that UI are closed, so nothing
    // global still leads to a closed FILE.
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
  }

  /* What the far end says next.  */
  void peer_says (const std::string &bytes)
  {
    // The write happens before the client reads, so the text has to fit in the socket's buffers or
    // this call would block for good. A failed ASSERT here only leaves this helper; the calling
    // test goes on.
    ASSERT_EQ (write (m_peer, bytes.data (), bytes.size ()),
	       (ssize_t) bytes.size ());
  }

  /* Everything the client wrote so far.  */
  std::string peer_heard ()
  {
    std::string text;
    char buf[4096];
    for (;;)
      {
	struct pollfd p = { m_peer, POLLIN, 0 };
	// A zero timeout takes just what is already queued. That is enough because the client call has
	// returned by then and its writes are in the socket. Reading also empties the queue, so a
	// second call yields "" until the client writes again.
	if (poll (&p, 1, 0) != 1)
	  break;
	ssize_t n = read (m_peer, buf, sizeof buf);
	if (n <= 0)
	  break;
	text.append (buf, n);
      }
    return text;
  }

  // The flush pushes text still held by the stream object into the temporary file; without it the
  // file could lack the latest output. Callers in loops rely on getting only the text printed
  // since the last call.
  std::string take_stdout ()
  {
    vorn_stdout->flush ();
    return take_stream (m_out);
  }

  std::string take_stderr ()
  {
    vorn_stderr->flush ();
    return take_stream (m_err);
  }

  remote_state *rs () { return &m_remote->m_remote_state; }

  FILE *m_in, *m_out, *m_err;
  // The global warning prefix as it was before SetUp, written back by TearDown. Tests compare
  // whole warnings, so the prefix has to be a fixed one while they run.
  const char *m_saved_pre_print = nullptr;
  // The stub's end of the pair. It must hold an open descriptor when TearDown runs, because
  // TearDown closes it without a check.
  int m_peer = -1;
  remote_target *m_remote = nullptr;
};

// With acknowledgements on, putpkt returns 1 once a "+" arrives and 0 when it gives up. The "-+"
// row shows one repeat, hence two frames; the "----" row uses up all four transmissions.
TEST_F (RemoteTest, PacketsAreFramedAndRetransmittedUntilAcknowledged)
{
  struct
  {
    const char *body;
    const char *peer;		/* The stub's bytes, sent up front.  */
    int result;
    int transmissions;
    const char *extra;		/* What the client sends besides frames.  */
  } cases[] = {
    { "g", "+", 1, 1, "" },
    { "m0,4", "+", 1, 1, "" },
    /* A Nak asks for the frame again.  */
    { "g", "-+", 1, 2, "" },
    /* Junk between frames is skipped.  */
    { "g", "xyz+", 1, 1, "" },
    /* A resent reply instead of the Ack is answered and skipped.  */
    { "g", "$OK#9a+", 1, 1, "+" },
    /* A notification while waiting is taken, and the wait goes on.  */
    { "vCont;c", "%Stop:T05#d4+", 1, 1, "" },
    /* Four failures give up.  */
    { "g", "----", 0, 4, "" },
  };

  for (const auto &c : cases)
    {
      peer_says (c.peer);
      EXPECT_EQ (m_remote->putpkt (c.body), c.result) << c.body;
      std::string expected;
      for (int i = 0; i < c.transmissions; i++)
	expected += frame (c.body);
      // Extra bytes are expected after all the frames. That order holds for these rows because the
      // one with extra output sends its frame just once, before it answers the resent reply.
      expected += c.extra;
      EXPECT_EQ (peer_heard (), expected) << c.body << " with " << c.peer;
    }
}

TEST_F (RemoteTest, SentBodiesCarryLowerCaseChecksums)
{
  peer_says ("+");
  m_remote->putpkt ("m0,4");
  EXPECT_EQ (peer_heard (), "$m0,4#fd");
}

// Lengths and bodies are those after expansion. The byte after a star stands for its code minus 29
// further copies: in "ab*\"c" the quote is 34, so five more b's follow the first, making eight
// bytes in all. The checksum is taken over the unexpanded text.
TEST_F (RemoteTest, RepliesAreCheckedExpandedAndAcknowledged)
{
  struct
  {
    std::string peer;
    int length;
    std::string body;
    std::string heard;		/* Acknowledgements sent.  */
    std::string out;		/* Printed on standard output.  */
  } cases[] = {
    { frame ("OK"), 2, "OK", "+", "" },
    /* Either case of checksum digits is accepted.  */
    { "$m0,4#FD", 4, "m0,4", "+", "" },
    { "junk" + frame ("OK"), 2, "OK", "+", "" },
    /* A star repeats the byte before it: ' ' is 32, 3 more.  */
    { frame ("0* "), 4, "0000", "+", "" },
    { frame ("ab*\"c"), 8, "abbbbbbc", "+", "" },
    /* A bad checksum is refused and the resend taken.  */
    { "$OK#00" + frame ("OK"), 2, "OK", "-+", "" },
    /* A run cannot come first.  */
    { frame ("* x") + frame ("OK"), 2, "OK", "-+",
      "Invalid run length encoding: \n" },
    /* A new start inside a frame drops the old one; the resend after
       the Nak is taken.  */
    { "$O" + frame ("OK") + frame ("OK"), 2, "OK", "-+", "" },
  };

  for (const auto &c : cases)
    {
      peer_says (c.peer);
      int len = m_remote->getpkt_sane (&rs ()->buf, 0);
      EXPECT_EQ (len, c.length) << c.peer;
      // A failed read returns a negative length, which would turn into a huge size in the string
      // constructor and throw instead of giving a plain test failure.
      if (len >= 0)
	{
	  EXPECT_EQ (std::string (rs ()->buf.data (), len), c.body) << c.peer;
	}
      EXPECT_EQ (peer_heard (), c.heard) << c.peer;
      EXPECT_EQ (take_stdout (), c.out) << c.peer;
    }
}

// Each bad frame gets a "-", and after the third the client stops asking: it sends a "+" so the
// stub moves on, prints the message and returns -1. The last body is still left in the buffer, so
// callers must go by the return value and not by the contents.
TEST_F (RemoteTest, ThreeBadFramesAreIgnoredWithAMessage)
{
  peer_says ("$OK#00$OK#00$OK#00");
  EXPECT_EQ (m_remote->getpkt_sane (&rs ()->buf, 0), -1);
  EXPECT_EQ (peer_heard (), "---+");
  EXPECT_EQ (take_stdout (), "Ignoring packet error, continuing...\n");
  EXPECT_STREQ (rs ()->buf.data (), "OK");
}

// The correct checksum of "OK" is 9a, so 00 would be refused in the normal mode. Here the packet
// is taken and no "+" goes out. Note that putpkt returns 0 in this mode although the frame was
// sent, the same value it gives after four failures otherwise.
TEST_F (RemoteTest, WithoutAcknowledgementsChecksumsAreTrusted)
{
  rs ()->noack_mode = true;
  peer_says ("$OK#00");
  EXPECT_EQ (m_remote->getpkt_sane (&rs ()->buf, 0), 2);
  EXPECT_EQ (m_remote->putpkt ("g"), 0);
  EXPECT_EQ (peer_heard (), "$g#67");
}

TEST_F (RemoteTest, LongFramesGrowTheBuffer)
{
  std::string body (5000, 'a');
  peer_says (frame (body));
  EXPECT_EQ (m_remote->getpkt_sane (&rs ()->buf, 0), 5000);
  EXPECT_EQ (std::string (rs ()->buf.data (), 5000), body);

  /* 255 repeats at once, at the end of a full buffer.  */
  std::string runs = "x";
  // Byte 255 stands for 255 - 29 = 226 copies, the largest run there is. Forty such runs after the
  // first "x" make 1 + 40 * 226 = 9041 bytes out of an 81-byte body, so room must be made for the
  // expanded text and not just for the bytes received.
  for (int i = 0; i < 40; i++)
    runs += std::string ("*") + (char) (255);
  peer_says (frame (runs));
  EXPECT_EQ (m_remote->getpkt_sane (&rs ()->buf, 0), 1 + 40 * 226);
}

/* The serial hands over what it buffered in blocks: frames that span
   several reads keep their runs, escapes and checksums at every
   block edge.  */
TEST_F (RemoteTest, FramesLongerThanTheSerialBufferSpanItsReads)
{
  // Everything is written before anything is read, so the pair is asked for buffers that can hold
  // two frames of nearly three serial blocks each.
  int big = 1 << 22;
  setsockopt (m_peer, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  setsockopt (rs ()->remote_desc->fd, SOL_SOCKET, SO_RCVBUF, &big,
	      sizeof big);

  // The pattern has seven bytes on the wire and nine when expanded: '!' is 33, which adds four y's
  // to the first. The "}]" pair stays as it is, since this layer expands runs but leaves escapes
  // to its callers.
  std::string body, expanded;
  for (int i = 0; i < 3 * SERIAL_BUFSIZ / 7; i++)
    {
      body += "x}]y*!z";
      expanded += "x}]yyyyyz";
    }
  // This frame is bad only while the true checksum is not 00. Each copy of the pattern adds 656,
  // or 144 modulo 256, so a number of copies divisible by 16 would make the checksum right and the
  // expected "-" would not come.
  std::string bad = "$" + body + "#00";

  peer_says (bad + frame (body));
  EXPECT_EQ (m_remote->getpkt_sane (&rs ()->buf, 0), (int) expanded.size ());
  EXPECT_EQ (std::string (rs ()->buf.data (), expanded.size ()), expanded);
  EXPECT_EQ (peer_heard (), "-+");

  /* A start in mid-frame beyond the first block drops the frame; the
     resend after the Nak is taken.  */
  peer_says (bad.substr (0, SERIAL_BUFSIZ + 5) + frame ("OK") + frame ("OK"));
  // The cut keeps the "$" and more than one block of body but no "#", so the next "$" arrives
  // while the frame is still open, after the reader has already refilled once.
  EXPECT_EQ (m_remote->getpkt_sane (&rs ()->buf, 0), 2);
  EXPECT_EQ (peer_heard (), "-+");
}

TEST_F (RemoteTest, AClosedConnectionIsATargetCloseError)
{
  peer_says ("$O");
  // The client first gets an unfinished frame and then end of file, so the close is noticed in the
  // middle of a packet and not while waiting for one.
  close (m_peer);
  // Gives TearDown a valid descriptor to close in place of the one closed above. Otherwise it
  // would close a number that is no longer in use, or one since handed to something else.
  m_peer = open ("/dev/null", O_RDONLY);
  try
    {
      m_remote->getpkt_sane (&rs ()->buf, 0);
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (ex.error, TARGET_CLOSE_ERROR);
      EXPECT_STREQ (ex.what (), "Remote connection closed");
    }
}

// An error is "E" with exactly two hex digits, or anything starting with "E.". One digit, three
// digits or non-hex letters after the "E" count as an ordinary reply, so "E012" is data and not
// error 01. Only the empty reply means an unknown packet.
TEST_F (RemoteTest, RepliesAreClassified)
{
  struct
  {
    const char *reply;
    packet_result result;
  } cases[] = {
    { "", PACKET_UNKNOWN },
    { "E01", PACKET_ERROR },
    { "E.no such thing", PACKET_ERROR },
    { "E.", PACKET_ERROR },
    { "E1", PACKET_OK },
    { "E012", PACKET_OK },
    { "EZZ", PACKET_OK },
    { "OK", PACKET_OK },
  };
  for (const auto &c : cases)
    EXPECT_EQ (packet_check_result (c.reply), c.result) << c.reply;
}

// packet_ok both classifies a reply and records the result in the row it is given. A filled reply
// turns the packet on and an empty one turns it off; an empty reply after it was on is a
// contradiction and throws. Each part uses its own row because the recorded state stays.
TEST_F (RemoteTest, RepliesTeachWhatTheStubSupports)
{
  packet_config *x = &remote_protocol_packets[PACKET_X];

  EXPECT_EQ (packet_ok ("OK", x), PACKET_OK);
  EXPECT_EQ (x->support, PACKET_ENABLE);
  EXPECT_EQ (error_of ([&] { packet_ok ("", x); }),
	     "Protocol error: X (binary-download) conflicting enabled "
	     "responses.");

  packet_config *p = &remote_protocol_packets[PACKET_p];
  EXPECT_EQ (packet_ok ("", p), PACKET_UNKNOWN);
  EXPECT_EQ (p->support, PACKET_DISABLE);

  packet_config *z0 = &remote_protocol_packets[PACKET_Z0];
  // With the packet forced on, the stub's empty reply cannot switch it off quietly, so it becomes
  // an error even though nothing was learned before.
  z0->detect = AUTO_BOOLEAN_TRUE;
  EXPECT_EQ (error_of ([&] { packet_ok ("", z0); }),
	     "Enabled packet Z0 (software-breakpoint) not recognized by stub");
}

// Numbers are hexadecimal both ways, but -1 is written as "-1". Without the multiprocess feature
// the process part is left out on writing, so ptid_t (1, 2) becomes just "2".
TEST_F (RemoteTest, ThreadIdsAreWrittenAndRead)
{
  struct
  {
    bool multiprocess;
    ptid_t ptid;
    const char *text;
  } written[] = {
    { true, ptid_t (1, 2), "p1.2" },
    { true, ptid_t (1, -1), "p1.-1" },
    { true, ptid_t (0x1234, 0x5678), "p1234.5678" },
    { false, ptid_t (1, 2), "2" },
  };
  for (const auto &c : written)
    {
      remote_protocol_packets[PACKET_multiprocess_feature].support
	= c.multiprocess ? PACKET_ENABLE : PACKET_DISABLE;
      EXPECT_EQ (write_ptid_string (c.ptid), c.text);
    }

  const char *end;
  EXPECT_EQ (read_ptid ("p1a.1b", &end), ptid_t (26, 27));
  EXPECT_STREQ (end, "");
  ptid_t bare = read_ptid ("1b;", &end);
  // The text "1b" names no process, so only the thread part, 27, is compared. The end pointer
  // stops at the first byte that is not part of the id, which lets a caller carry on with the next
  // field.
  EXPECT_EQ (bare.lwp (), 27);
  EXPECT_STREQ (end, ";");
  EXPECT_EQ (read_ptid ("", &end), null_ptid);
  EXPECT_EQ (error_of ([] { read_ptid ("p1a", nullptr); }),
	     "invalid remote ptid: 1a");
}

// Signals, exit codes and system call numbers are hexadecimal: "T0b" is signal 11 and "W2a" is
// status 42. Signal 0x97 (151) is still passed on as such, while 0x9a (154) becomes
// VORN_SIGNAL_UNKNOWN. The swbreak row fails because that feature was not negotiated here.
TEST_F (RemoteTest, StopRepliesAreParsed)
{
  remote_protocol_packets[PACKET_multiprocess_feature].support
    = PACKET_ENABLE;

  struct
  {
    const char *reply;
    const char *error;		/* Null when it parses.  */
    target_waitkind kind;
    ptid_t ptid;
    int value;			/* Signal or exit status.  */
  } cases[] = {
    { "S05", nullptr, TARGET_WAITKIND_STOPPED, null_ptid, 5 },
    { "T0bthread:p1.2;", nullptr, TARGET_WAITKIND_STOPPED, ptid_t (1, 2),
      11 },
    { "T05thread:p1.2;library:;", nullptr, TARGET_WAITKIND_LOADED,
      ptid_t (1, 2), 0 },
    { "T05thread:p1.2;create:;", nullptr, TARGET_WAITKIND_THREAD_CREATED,
      ptid_t (1, 2), 0 },
    { "T05syscall_entry:e7;thread:p1.2;", nullptr,
      TARGET_WAITKIND_SYSCALL_ENTRY, ptid_t (1, 2), 0xe7 },
    /* Unknown keys with other characters are skipped.  */
    { "T05frob:1;thread:p3.4;", nullptr, TARGET_WAITKIND_STOPPED,
      ptid_t (3, 4), 5 },
    /* An unknown last field without its separator ends the reply.  */
    { "T05thread:p3.4;frob:1", nullptr, TARGET_WAITKIND_STOPPED,
      ptid_t (3, 4), 5 },
    { "W00;process:a", nullptr, TARGET_WAITKIND_EXITED, ptid_t (10), 0 },
    { "W2a", nullptr, TARGET_WAITKIND_EXITED, null_ptid, 42 },
    { "W00;", nullptr, TARGET_WAITKIND_EXITED, null_ptid, 0 },
    { "X9a", nullptr, TARGET_WAITKIND_SIGNALLED, null_ptid,
      VORN_SIGNAL_UNKNOWN },
    { "X97", nullptr, TARGET_WAITKIND_SIGNALLED, null_ptid, 151 },
    { "w1;p1.2", nullptr, TARGET_WAITKIND_THREAD_EXITED, ptid_t (1, 2), 1 },
    { "N", nullptr, TARGET_WAITKIND_NO_RESUMED, minus_one_ptid, 0 },
    { "O48", nullptr, TARGET_WAITKIND_IGNORE, null_ptid, 0 },
    { "W00;pid:1", "unknown stop reply packet: W00;pid:1",
      TARGET_WAITKIND_IGNORE, null_ptid, 0 },
    { "T05thread:p1.2", "Remote register badly formatted: T05thread:p1.2\n"
      "here: ", TARGET_WAITKIND_IGNORE, null_ptid, 0 },
    { "T05thread", "Malformed packet(a) (missing colon): thread\n"
      "Packet: 'T05thread'\n", TARGET_WAITKIND_IGNORE, null_ptid, 0 },
    { "T05:1;", "Malformed packet(a) (missing register number): :1;\n"
      "Packet: 'T05:1;'\n", TARGET_WAITKIND_IGNORE, null_ptid, 0 },
    { "T05swbreak:;", "Unexpected swbreak stop reason",
      TARGET_WAITKIND_IGNORE, null_ptid, 0 },
    { "w1", "stop reply packet badly formatted: w1",
      TARGET_WAITKIND_IGNORE, null_ptid, 0 },
    { "Sx5", "Invalid hex digit 120", TARGET_WAITKIND_IGNORE, null_ptid, 0 },
  };

  for (const auto &c : cases)
    {
      stop_reply event;
      std::string err = error_of ([&] {
	m_remote->remote_parse_stop_reply (c.reply, &event);
      });
      if (c.error != nullptr)
	{
	  // Rows with an error compare the message and nothing else; their kind, thread and value
	  // columns are fillers.
	  EXPECT_EQ (err, c.error) << c.reply;
	  continue;
	}
      EXPECT_EQ (err, "") << c.reply;
      EXPECT_EQ (event.ws.kind (), c.kind) << c.reply;
      EXPECT_EQ (event.ptid, c.ptid) << c.reply;
      // Which accessor may be read depends on the kind. For kinds that fall to the default, such
      // as a loaded library or a created thread, the value column is not looked at.
      switch (c.kind)
	{
	case TARGET_WAITKIND_STOPPED:
	case TARGET_WAITKIND_SIGNALLED:
	  EXPECT_EQ ((int) event.ws.sig (), c.value) << c.reply;
	  break;
	case TARGET_WAITKIND_EXITED:
	case TARGET_WAITKIND_THREAD_EXITED:
	  EXPECT_EQ (event.ws.exit_status (), c.value) << c.reply;
	  break;
	case TARGET_WAITKIND_SYSCALL_ENTRY:
	  EXPECT_EQ (event.ws.syscall_number (), c.value) << c.reply;
	  break;
	default:
	  break;
	}
    }

  stop_reply watch;
  // The watch field carries the data address in hexadecimal, and the stop reason is set along with
  // it. The thread field after it must still be parsed.
  m_remote->remote_parse_stop_reply ("T05watch:601040;thread:p1.2;", &watch);
  EXPECT_EQ (watch.stop_reason, TARGET_STOPPED_BY_WATCHPOINT);
  EXPECT_EQ (watch.watch_data_address, 0x601040u);
}

TEST_F (RemoteTest, FeatureNegotiation)
{
  struct
  {
    std::string reply;
    long packet_size;
    std::vector<int> enabled;
    const char *warning;
  } cases[] = {
    { "PacketSize=3fff;qXfer:features:read+;QStartNoAckMode+;multiprocess+",
      0x3fff,
      { PACKET_qXfer_features, PACKET_QStartNoAckMode,
	PACKET_multiprocess_feature }, "" },
    /* A stub cannot make us allocate without bound.  */
    { "PacketSize=7fffffff", 1024 * 1024, {},
      "warning: limiting remote suggested packet size (2147483647 bytes) "
      "to 1048576\n" },
    { "PacketSize=zz", 0, {},
      "warning: Remote target reported \"PacketSize\" with a bad size: "
      "\"zz\".\n" },
    { "PacketSize=", 0, {},
      "warning: Remote target reported \"PacketSize\" without a size.\n" },
    /* The row counts as seen, so nothing is recorded for it.  */
    { "qXfer:auxv:read=1;frob+", 0, {},
      "warning: Remote qSupported response supplied an unexpected value "
      "for \"qXfer:auxv:read\".\n" },
    { "swbreak-;hwbreak+;;junk", 0, { PACKET_hwbreak_feature },
      "warning: empty item in \"qSupported\" response\n"
      "warning: unrecognized item \"junk\" in \"qSupported\" response\n" },
  };

  for (const auto &c : cases)
    {
      // Support bits and the packet size outlive a query, so both are cleared here; otherwise a
      // row whose reply names no size would see the one from the row before.
      reset_all_packet_configs_support ();
      rs ()->explicit_packet_size = 0;
      peer_says ("+" + frame (c.reply));
      try
	{
	  // A throw is turned into a failure that names the reply, so the remaining rows still run.
	  m_remote->remote_query_supported ();
	}
      catch (const vorn_exception &ex)
	{
	  ADD_FAILURE () << c.reply << ": " << ex.what ();
	}
      std::string query = peer_heard ();
      // Searching backwards from position 0 finds the text only at the very start, so this checks
      // a prefix. More features and the client's "+" for the reply may follow.
      EXPECT_EQ (query.rfind ("$qSupported:multiprocess+;swbreak+;hwbreak+;"
			      "qRelocInsn+;", 0), 0u) << query;
      EXPECT_EQ (rs ()->explicit_packet_size, c.packet_size) << c.reply;
      EXPECT_EQ (take_stderr (), c.warning) << c.reply;
      for (int packet : { PACKET_qXfer_features, PACKET_QStartNoAckMode,
			  PACKET_multiprocess_feature, PACKET_qXfer_auxv,
			  PACKET_swbreak_feature, PACKET_hwbreak_feature })
	{
	  bool want = std::find (c.enabled.begin (), c.enabled.end (),
				 packet) != c.enabled.end ();
	  // A feature the reply does not mention ends up disabled, not unknown, so every packet in the
	  // list has a definite state after the query.
	  enum packet_support expected = want ? PACKET_ENABLE : PACKET_DISABLE;
	  // The first letter picks out the auxv row, the only reply starting with 'q'. A new row that
	  // starts with the same letter would get this exception too.
	  if (packet == PACKET_qXfer_auxv && c.reply[0] == 'q')
	    expected = PACKET_SUPPORT_UNKNOWN;
	  EXPECT_EQ (packet_support (packet), expected)
	    << c.reply << " packet " << packet;
	}
      // The buffer has to hold a packet of the agreed size, for instance at least 16383 bytes for
      // "3fff".
      EXPECT_GE ((long) rs ()->buf.size (), c.packet_size);
    }

  /* A feature the user forced off is not offered.  */
  reset_all_packet_configs_support ();
  remote_protocol_packets[PACKET_swbreak_feature].detect = AUTO_BOOLEAN_FALSE;
  peer_says ("+" + frame (""));
  m_remote->remote_query_supported ();
  EXPECT_EQ (peer_heard ().find ("swbreak+"), std::string::npos);
}

// The packet counts as usable only if both "c" and "C" are listed, which is why "vCont;c;s" turns
// it off. The trailing "+" in the expected traffic acknowledges the stub's reply.
TEST_F (RemoteTest, VContProbeReadsTheActions)
{
  struct
  {
    const char *reply;
    enum packet_support support;
    bool s, S, t, r;
  } cases[] = {
    { "vCont;c;C;s;S", PACKET_ENABLE, true, true, false, false },
    { "vCont;c;C;t;r", PACKET_ENABLE, false, false, true, true },
    /* Without continuing vCont is no use.  */
    { "vCont;c;s", PACKET_DISABLE, false, false, false, false },
    { "", PACKET_DISABLE, false, false, false, false },
  };
  for (const auto &c : cases)
    {
      reset_all_packet_configs_support ();
      peer_says ("+" + frame (c.reply));
      m_remote->remote_vcont_probe ();
      EXPECT_EQ (peer_heard (), "$vCont?#49+") << c.reply;
      EXPECT_EQ (packet_support (PACKET_vCont), c.support) << c.reply;
      // The action flags are compared only when the packet is on, so the false entries in the
      // disabled rows say nothing about what the flags hold then.
      if (c.support == PACKET_ENABLE)
	{
	  EXPECT_EQ (rs ()->supports_vCont.s, c.s) << c.reply;
	  EXPECT_EQ (rs ()->supports_vCont.S, c.S) << c.reply;
	  EXPECT_EQ (rs ()->supports_vCont.t, c.t) << c.reply;
	  EXPECT_EQ (rs ()->supports_vCont.r, c.r) << c.reply;
	}
    }
}

TEST_F (RemoteTest, PacketBuildersRefuseTooLongText)
{
  char buf[8];
  char *p = buf;
  // LEFT is the space still free and shrinks as text is added: 6 - 3 for "abc", then - 2 for "1f",
  // leaves 1. "xy" needs two and throws. The array is larger than LEFT, so there is room for a
  // terminator.
  int left = 6;
  remote_buffer_add_string (&p, &left, "abc");
  remote_buffer_add_int (&p, &left, 0x1f);
  EXPECT_EQ (std::string (buf, p - buf), "abc1f");
  EXPECT_EQ (left, 1);
  EXPECT_EQ (error_of ([&] { remote_buffer_add_string (&p, &left, "xy"); }),
	     "Packet too long for target.");

  char digits[32];
  EXPECT_EQ (hexnumstr (digits, 0), 1);
  EXPECT_STREQ (digits, "0");
  EXPECT_EQ (hexnumstr (digits, 0xdeadbeef), 8);
  EXPECT_STREQ (digits, "deadbeef");
}

/* The debug lines of the notification layer.  */
static std::string notif_log;

// Collects the debug text so that a test can compare it. It only appends, so a test clears
// notif_log before the part it wants to check.
static void
capture_debug (const char *fmt, va_list args)
{
  notif_log += string_vprintf (fmt, args);
}

TEST_F (RemoteTest, StopNotificationsAreCapturedOnceAndDrainedInOrder)
{
  remote_protocol_packets[PACKET_multiprocess_feature].support
    = PACKET_ENABLE;
  rs ()->noack_mode = true;
  rs ()->notif_state = remote_notif_state_allocate (m_remote);
  remote_notif_state *state = rs ()->notif_state.get ();

  auto saved_hook = debug_vprintf_hook;
  debug_vprintf_hook = capture_debug;
  notif_debug = true;
  notif_log.clear ();

  // The first event is parsed and held as pending; while it is, the same notification again counts
  // as a resend. "Foo" has no client and "Stopped" only begins like "Stop", so both are passed
  // over without a log line.
  handle_notification (state, "Stop:T05thread:p1.2;");
  handle_notification (state, "Stop:T05thread:p1.2;");
  handle_notification (state, "Foo:bar");
  handle_notification (state, "Stopped:T05thread:p1.2;");
  EXPECT_EQ (notif_log, "notif: parse 'Stop'\n"
			"notif: Notification 'Stop' captured\n"
			"notif: ignoring resent notification\n");
  EXPECT_EQ (state->notif_queue.size (), 1u);

  /* Two more events, then the stub has none.  */
  peer_says (frame ("T05thread:p1.3;") + frame ("T0bthread:p1.4;")
	     + frame ("OK"));
  // Each vStopped acknowledges one event and asks for the next. One event is held and two more
  // come back, so three are sent, and the "OK" answering the third ends the loop.
  m_remote->remote_notif_get_pending_events (&notif_client_stop);
  EXPECT_EQ (peer_heard (), "$vStopped#55$vStopped#55$vStopped#55");
  EXPECT_EQ (state->pending_event[REMOTE_NOTIF_STOP], nullptr);

  ASSERT_EQ (rs ()->stop_reply_queue.size (), 3u);
  EXPECT_EQ (rs ()->stop_reply_queue[0]->ptid, ptid_t (1, 2));
  EXPECT_EQ (rs ()->stop_reply_queue[1]->ptid, ptid_t (1, 3));
  EXPECT_EQ (rs ()->stop_reply_queue[2]->ptid, ptid_t (1, 4));
  EXPECT_EQ (rs ()->stop_reply_queue[2]->ws.sig (), VORN_SIGNAL_SEGV);

  /* Nothing in flight: nothing is sent.  */
  notif_log.clear ();
  m_remote->remote_notif_get_pending_events (&notif_client_stop);
  EXPECT_EQ (notif_log, "notif: process: 'Stop' no pending reply\n");
  EXPECT_EQ (peer_heard (), "");

  // The debug switch and the hook are global and TearDown does not touch them, so they are put
  // back here.
  notif_debug = false;
  debug_vprintf_hook = saved_hook;
  rs ()->stop_reply_queue.clear ();
  rs ()->notif_state.reset ();
}

// Covers an event that fails to parse on arrival, one discarded before it is drained, and one that
// fails during draining. In the last case the earlier event stays queued.
TEST_F (RemoteTest, DroppedAndUnparsableStopNotificationsAreNotQueued)
{
  remote_protocol_packets[PACKET_multiprocess_feature].support
    = PACKET_ENABLE;
  rs ()->noack_mode = true;
  rs ()->notif_state = remote_notif_state_allocate (m_remote);
  remote_notif_state *state = rs ()->notif_state.get ();

  /* A stop reply the parser rejects leaves nothing to acknowledge.  */
  EXPECT_NE (error_of ([&] { handle_notification (state, "Stop:T"); }), "");
  EXPECT_EQ (state->pending_event[REMOTE_NOTIF_STOP], nullptr);
  EXPECT_TRUE (state->notif_queue.empty ());

  /* The event of a process that went meanwhile is acknowledged, and
     dropped.  */
  handle_notification (state, "Stop:T05thread:p1.2;");
  ((stop_reply *) state->pending_event[REMOTE_NOTIF_STOP].get ())
    ->ws.set_ignore ();
  peer_says (frame ("OK"));
  m_remote->remote_notif_get_pending_events (&notif_client_stop);
  EXPECT_EQ (peer_heard (), "$vStopped#55");
  EXPECT_TRUE (rs ()->stop_reply_queue.empty ());

  /* A bad event in the vStopped loop is not acknowledged.  */
  handle_notification (state, "Stop:T05thread:p1.2;");
  peer_says (frame ("T"));
  EXPECT_NE (error_of ([&] {
	       m_remote->remote_notif_get_pending_events (&notif_client_stop);
	     }), "");
  EXPECT_EQ (peer_heard (), "$vStopped#55");
  // The first event was acknowledged and queued before the bad reply was read. The throw then
  // comes before a second vStopped, which is why just one is on the wire.
  EXPECT_EQ (rs ()->stop_reply_queue.size (), 1u);

  rs ()->stop_reply_queue.clear ();
  rs ()->notif_state.reset ();
}

TEST_F (RemoteTest, NonStopInterruptNeedsTheStubsConsent)
{
  rs ()->noack_mode = true;
  struct
  {
    const char *reply;
    const char *error;
  } cases[] = {
    { "OK", "" },
    { "", "No support for interrupting the remote target." },
    { "E01", "Interrupting target failed: E01" },
  };
  for (const auto &c : cases)
    {
      // Each reply teaches the table something, so the state goes back to unknown; after the empty
      // reply the packet would otherwise be off for the next row.
      remote_protocol_packets[PACKET_vCtrlC].support
	= PACKET_SUPPORT_UNKNOWN;
      peer_says (frame (c.reply));
      EXPECT_EQ (error_of ([&] { m_remote->remote_interrupt_ns (); }),
		 c.error) << c.reply;
      EXPECT_EQ (peer_heard (), frame ("vCtrlC")) << c.reply;
    }
}

// Entries 14 and 23 are set, sent in hexadecimal as "e;17". The rows depend on their order, since
// each is compared with the list sent before it. An empty list still goes out when it replaces a
// filled one, because the stub has to forget the old signals.
TEST_F (RemoteTest, SignalListsAreSentOnlyWhenTheyChange)
{
  rs ()->noack_mode = true;

  std::vector<unsigned char> none (VORN_SIGNAL_LAST, 0);
  std::vector<unsigned char> alrm_io = none;
  alrm_io[14] = alrm_io[23] = 1;

  struct
  {
    const std::vector<unsigned char> *pass;
    const char *sent;		/* Null when nothing goes out.  */
  } cases[] = {
    { &alrm_io, "QPassSignals:e;17" },
    { &alrm_io, nullptr },
    { &none, "QPassSignals:" },
    { &none, nullptr },
  };
  for (const auto &c : cases)
    {
      if (c.sent != nullptr)
	peer_says (frame ("OK"));
      m_remote->pass_signals (*c.pass);
      EXPECT_EQ (peer_heard (), c.sent != nullptr ? frame (c.sent) : "");
    }

  /* The other list keeps its own memory.  */
  peer_says (frame ("OK"));
  m_remote->program_signals (alrm_io);
  EXPECT_EQ (peer_heard (), frame ("QProgramSignals:e;17"));

  /* A stub that does not know the packet gets no more.  */
  rs ()->last_pass_packet.clear ();
  remote_protocol_packets[PACKET_QPassSignals].support
    = PACKET_SUPPORT_UNKNOWN;
  peer_says (frame (""));
  m_remote->pass_signals (alrm_io);
  EXPECT_EQ (peer_heard (), frame ("QPassSignals:e;17"));
  // This list differs from the one just tried, so the silence comes from the packet being switched
  // off and not from the check for changes.
  m_remote->pass_signals (none);
  EXPECT_EQ (peer_heard (), "");
}

// After "qQ" come an eight-digit mask and a sixteen-digit thread reference, then fields made of an
// eight-digit tag, a two-digit hexadecimal length and the value. In the first row "28" announces
// 40 name bytes, which are cut to fit. A tag outside the mask fails the reply; one inside it but
// unknown ends the reading and still returns 1.
TEST_F (RemoteTest, OldThreadInfoRepliesAreReadFieldByField)
{
  const std::string ref = "0000000000000007";
  const std::string name40 (40, 'n');
  struct
  {
    std::string reply;
    int result;
    int active;
    const char *shortname, *display;
    const char *warning;
  } cases[] = {
    { "qQ0000001f" + ref + "00000001" "10" + ref + "00000002" "01" "1"
      + "00000008" "28" + name40 + "00000004" "07" "Running",
      1, 1, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "Running", "" },
    { "qQ00000000" + ref, 1, 0, "", "",
      "warning: Incomplete response to threadinfo request.\n" },
    { "qQ00000002" + ref + "00000004" "01" "x", 0, 0, "", "",
      "warning: ERROR RMT: threadinfo tag mismatch.\n" },
    { "qQ00000001" + ref + "00000001" "08" "00000007", 0, 0, "", "",
      "warning: ERROR RMT: length of threadid is not 16.\n" },
    { "qQ00000002" + ref + "00000002" "09" "000000001", 0, 0, "", "",
      "warning: ERROR RMT: 'exists' length too long.\n" },
    { "qQ00000022" + ref + "00000020" "01" "x" "00000002" "01" "1",
      1, 0, "", "", "warning: ERROR RMT: unknown thread info tag.\n" },
  };
  for (const auto &c : cases)
    {
      // A new object for each row, so fields the reply never reached show their initial values:
      // not active, with empty names.
      vorn_ext_thread_info info;
      EXPECT_EQ (remote_unpack_thread_info_response (c.reply.c_str (),
						     &info), c.result)
	<< c.reply;
      EXPECT_EQ (info.active, c.active) << c.reply;
      EXPECT_EQ (info.shortname, c.shortname) << c.reply;
      EXPECT_EQ (info.display, c.display) << c.reply;
      EXPECT_EQ (take_stderr (), c.warning) << c.reply;
    }
}

// TLS failures carry their own error code, so that one is caught and checked by code as well as
// text. The empty traffic at the end shows that both calls gave up before sending.
TEST_F (RemoteTest, SwitchedOffAddressQueriesFailWithoutAPacket)
{
  remote_protocol_packets[PACKET_qGetTLSAddr].detect = AUTO_BOOLEAN_FALSE;
  remote_protocol_packets[PACKET_qGetTIBAddr].detect = AUTO_BOOLEAN_FALSE;

  try
    {
      m_remote->get_thread_local_address (ptid_t (1, 2), 0x1000, 8);
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_EQ (ex.error, TLS_GENERIC_ERROR);
      EXPECT_STREQ (ex.what (),
		    "TLS not supported or disabled on this target");
    }
  EXPECT_EQ (error_of ([&] {
	       m_remote->get_tib_address (ptid_t (1, 2), nullptr);
	     }), "qGetTIBAddr not supported or disabled on this target");
  EXPECT_EQ (peer_heard (), "");
}

// Two conditions are checked in turn: vContSupported must be on, and only then is "vCont?" sent.
// The answer must list both "s" and "S"; with "s" alone the result is 0.
TEST_F (RemoteTest, OnlyAStubWithCompleteVContActionsSingleSteps)
{
  rs ()->noack_mode = true;
  struct
  {
    enum packet_support vcont_supported;
    const char *probe_reply;	/* Null when no probe is expected.  */
    int result;
  } cases[] = {
    { PACKET_DISABLE, nullptr, 0 },
    { PACKET_ENABLE, "vCont;c;C;s", 0 },
    { PACKET_ENABLE, "vCont;c;C;s;S", 1 },
  };
  for (const auto &c : cases)
    {
      reset_all_packet_configs_support ();
      remote_protocol_packets[PACKET_vContSupported].support
	= c.vcont_supported;
      if (c.probe_reply != nullptr)
	peer_says (frame (c.probe_reply));
      EXPECT_EQ (m_remote->can_do_single_step (), c.result);
      EXPECT_EQ (peer_heard (),
		 c.probe_reply != nullptr ? frame ("vCont?") : "");
    }
}

TEST_F (RemoteTest, TraceFrameRepliesAreReadPartByPart)
{
  rs ()->noack_mode = true;
  struct
  {
    const char *reply;
    int frame, tracepoint;	/* Frame -1: the search found none.  */
    const char *error;
  } cases[] = {
    { "F3T2OK", 3, 2, "" },
    { "F3", 3, -1, "" },
    { "F-1", -1, 7, "" },
    { "", 0, 0, "Target does not support this command." },
    { "Fz", 0, 0, "Unable to parse trace frame number" },
    { "F1Tz", 0, 0, "Unable to parse tracepoint number" },
    { "F1X", 0, 0, "Bogus reply from target: X" },
  };
  for (const auto &c : cases)
    {
      // These starting values appear in no successful reply, so a value left alone can be told
      // from one that was set. In the "F-1" row the tracepoint stays 7 and the selected frame
      // stays 9, while "F3" without a "T" part sets the tracepoint to -1.
      rs ()->remote_traceframe_number = 9;
      int tp = 7;
      int found = -2;
      peer_says (frame (c.reply));
      std::string err = error_of ([&] {
	found = m_remote->trace_find (tfind_number, 3, 0, 0, &tp);
      });
      EXPECT_EQ (err, c.error) << c.reply;
      EXPECT_EQ (peer_heard (), frame ("QTFrame:3")) << c.reply;
      if (*c.error != '\0')
	continue;
      EXPECT_EQ (found, c.frame) << c.reply;
      EXPECT_EQ (tp, c.tracepoint) << c.reply;
      /* Only a found frame is the stub's selected one.  */
      EXPECT_EQ (rs ()->remote_traceframe_number,
		 c.frame == -1 ? 9 : c.frame) << c.reply;
    }

  /* No frame at all.  */
  peer_says (frame ("F-1"));
  // Frame -1 goes out as 32 bits, "ffffffff". The null pointer means that the caller does not want
  // the tracepoint number.
  EXPECT_EQ (m_remote->trace_find (tfind_number, -1, 0, 0, nullptr), -1);
  EXPECT_EQ (peer_heard (), frame ("QTFrame:ffffffff"));
}

TEST_F (RemoteTest, TraceStatusAndBufferPackets)
{
  rs ()->noack_mode = true;

  trace_status ts;
  peer_says (frame ("T1;tnotrun:0;tframes:3"));
  EXPECT_EQ (m_remote->get_trace_status (&ts), 1);
  EXPECT_EQ (ts.traceframe_count, 3);
  EXPECT_EQ (peer_heard (), frame ("qTStatus"));

  peer_says (frame ("X1"));
  EXPECT_EQ (error_of ([&] { m_remote->get_trace_status (&ts); }),
	     "Bogus trace status reply from target: X1");
  // Throws away the query just sent, so the later check for an empty line sees only new traffic.
  peer_heard ();

  /* A stub without the query is not asked again.  */
  remote_protocol_packets[PACKET_qTStatus].support = PACKET_SUPPORT_UNKNOWN;
  peer_says (frame (""));
  EXPECT_EQ (m_remote->get_trace_status (&ts), -1);
  peer_heard ();
  EXPECT_EQ (m_remote->get_trace_status (&ts), -1);
  EXPECT_EQ (peer_heard (), "");

  peer_says (frame ("OK"));
  // A size of -1 is written as "-1" and not as a wrapped hexadecimal number; other sizes are
  // hexadecimal without a prefix.
  m_remote->set_trace_buffer_size (-1);
  EXPECT_EQ (peer_heard (), frame ("QTBuffer:size:-1"));
  peer_says (frame ("OK"));
  m_remote->set_trace_buffer_size (0x4000);
  EXPECT_EQ (peer_heard (), frame ("QTBuffer:size:4000"));
}

// The accepted size is remembered between rows, so their order matters: a repeated size sends
// nothing. Text after "E." is added to the error message, while a bare code such as "E01" is not.
TEST_F (RemoteTest, BranchTraceBufferSizesAreSentOnceEach)
{
  rs ()->noack_mode = true;
  remote_protocol_packets[PACKET_Qbtrace_conf_bts_size].support
    = PACKET_ENABLE;

  struct
  {
    unsigned int size;
    const char *reply;		/* Null when nothing is to be sent.  */
    const char *error;
  } cases[] = {
    { 0x1000, "OK", "" },
    { 0x1000, nullptr, "" },
    /* A stub that does not answer takes the size as given.  */
    { 0x2000, "", "" },
    { 0x2000, nullptr, "" },
    { 0x4000, "E.no room", "Failed to configure the BTS buffer size: no room" },
    { 0x8000, "E01", "Failed to configure the BTS buffer size." },
  };
  for (const auto &c : cases)
    {
      btrace_config conf {};
      conf.format = BTRACE_FORMAT_BTS;
      conf.bts.size = c.size;
      if (c.reply != nullptr)
	peer_says (frame (c.reply));
      EXPECT_EQ (error_of ([&] { m_remote->btrace_sync_conf (&conf); }),
		 c.error) << c.size;
      std::string sent = string_printf ("Qbtrace-conf:bts:size=0x%x", c.size);
      EXPECT_EQ (peer_heard (), c.reply != nullptr ? frame (sent) : "")
	<< c.size;
      // The empty reply switches the packet off, and with it off no later row would send anything.
      remote_protocol_packets[PACKET_Qbtrace_conf_bts_size].support
	= PACKET_ENABLE;
    }

  /* Without the packets there is no branch tracing to read.  */
  btrace_data data;
  EXPECT_EQ (error_of ([&] {
	       m_remote->read_btrace (&data, nullptr, BTRACE_READ_ALL);
	     }), "Target does not support branch tracing.");
}

// The first request is qTfSTM, and each "m" reply is followed by a qTsSTM until "l" arrives, so
// three replies mean three requests. An entry is a hexadecimal address, then the id as hex bytes:
// "61" is "a". A null id keeps every marker.
TEST_F (RemoteTest, StaticMarkersAreListedAcrossReplies)
{
  rs ()->noack_mode = true;

  /* Markers at 0x10, 0x20 (id "a"), 0x30, 0x40 (id "b").  */
  peer_says (frame ("m10:61:,20:61:") + frame ("m30:62:,40:62:")
	     + frame ("l"));
  std::vector<static_tracepoint_marker> all
    = m_remote->static_tracepoint_markers_by_strid (nullptr);
  EXPECT_EQ (peer_heard (), frame ("qTfSTM") + frame ("qTsSTM")
			    + frame ("qTsSTM"));
  ASSERT_EQ (all.size (), 4u);
  EXPECT_EQ (all[0].address, 0x10u);
  EXPECT_EQ (all[3].address, 0x40u);
  EXPECT_EQ (all[3].str_id, "b");

  peer_says (frame ("m10:61:,20:61:") + frame ("m30:62:") + frame ("l"));
  std::vector<static_tracepoint_marker> b
    = m_remote->static_tracepoint_markers_by_strid ("b");
  peer_heard ();
  ASSERT_EQ (b.size (), 1u);
  EXPECT_EQ (b[0].address, 0x30u);

  peer_says (frame ("E01"));
  EXPECT_EQ (error_of ([&] {
	       m_remote->static_tracepoint_markers_by_strid (nullptr);
	     }), "Remote failure reply: E01");
}

} // namespace
