// The serial layer and its transports: the choice of transport, buffered
// reads with time-outs and sticky end of file, the remote log, pipes to
// commands, terminals on a pty pair, sockets and serial events.

#include "vorn/serial.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/command.h"
#include "vorn/ser-event.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/filestuff.h"
#include "tests/vorn/test_console.h"

// Opens real endpoints, such as pipes, pseudo-terminals and sockets, through the serial layer and
// checks the bytes, error codes, warnings and log text that come back. The suite registers the
// commands and transports once. Each test then gets a console backed by temporary files and its
// own directory, and its teardown restores the global settings. Most tests play the far end
// themselves; the pipe tests start a shell command instead, often cat, which echoes what it is
// sent. The log is compared only after the connection has closed, as closing writes its last line.
void _initialize_cli_interp ();
void _initialize_serial ();
void _initialize_ser_hardwire ();
void _initialize_ser_pipe ();
void _initialize_ser_tcp ();
void _initialize_ser_socket ();

namespace {

/* Run "set NAME ARG".  */
void
set_setting (const char *name, const char *arg)
{
  // lookup_cmd takes the address of the pointer, so it gets a copy. NAME may hold several words,
  // such as "tcp auto-retry".
  const char *p = name;
  cmd_list_element *c = lookup_cmd (&p, setlist, "set ", nullptr, 0, 1);
  do_set_command (arg, 0, c);
}

// Seconds with a fraction: 2 s and 500000000 ns give 2.5. The monotonic clock is used because a
// change of the system time would spoil the measured waits.
double
now ()
{
  struct timespec ts;
  clock_gettime (CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// A file that can't be opened reads as the empty string, so a missing log shows up as a failed
// comparison.
std::string
read_file (const std::string &path)
{
  std::ifstream in (path);
  std::stringstream ss;
  ss << in.rdbuf ();
  return ss.str ();
}

/* Closes a serial on every path of a test.  */
struct serial_closer
{
  // May be null, in which case nothing is closed. The closer owns the serial, so a test must not
  // close it by hand as well, nor copy the closer.
  serial *scb;
  ~serial_closer ()
  {
    if (scb != nullptr)
      serial_close (scb);
  }
};

/* A listening TCP socket on a free loopback port.  */
struct tcp_listener
{
  int fd = -1;
  int port = 0;

  tcp_listener ()
  {
    fd = socket (AF_INET, SOCK_STREAM, 0);
    // Zeroing the address also leaves the port at 0, which asks the kernel to pick a free one.
    // getsockname then reports its choice.
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    if (bind (fd, (struct sockaddr *) &addr, sizeof addr) != 0
	|| listen (fd, 4) != 0)
      ADD_FAILURE () << "cannot listen on loopback";
    socklen_t len = sizeof addr;
    getsockname (fd, (struct sockaddr *) &addr, &len);
    port = ntohs (addr.sin_port);
  }

  ~tcp_listener () { close (fd); }
};

/* A free loopback port with nothing listening on it.  */
int
unused_port ()
{
  // The listener's destructor closes the socket once the port has been copied out, so a connection
  // to that port is then refused.
  tcp_listener l;
  return l.port;
}

class SerialTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite ()
  {
    // These calls run once, before the first SetUp. The setting commands that set_setting looks up
    // and the transports that serial_open chooses from must be registered by then.
    _initialize_cli_interp ();
    _initialize_serial ();
    _initialize_ser_hardwire ();
    _initialize_ser_pipe ();
    _initialize_ser_tcp ();
    _initialize_ser_socket ();
    /* As the start-up does, so that commands keep the standard streams.  */
    notice_open_fds ();
  }

  void SetUp () override
  {
    // Temporary files from tmpfile vanish when they are closed, so TearDown has nothing further to
    // delete for them.
    m_in = tmpfile ();
    m_out = tmpfile ();
    m_err = tmpfile ();
    install_test_console (m_in, m_out, m_err);
    m_saved_pre_print = warning_pre_print;
    // The warnings expected in the tables begin with this prefix. The old pointer is saved just
    // before and put back in TearDown.
    warning_pre_print = "warning: ";
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char dir[] = "/tmp/serial-test-XXXXXX";
    ASSERT_NE (mkdtemp (dir), nullptr);
    m_dir = dir;
  }

  void TearDown () override
  {
    // The settings outlive a test, so they are put back here, while the console is still in place.
    // The UI pointers are cleared next, and only then are the files beneath them closed.
    set_setting ("remotelogfile", "");
    set_setting ("remotelogbase", "ascii");
    set_setting ("tcp auto-retry", "on");
    set_setting ("tcp connect-timeout", "15");
    warning_pre_print = m_saved_pre_print;
    current_ui = main_ui = nullptr;
    fclose (m_in);
    fclose (m_out);
    fclose (m_err);
    std::string cmd = "rm -rf " + m_dir;
    if (system (cmd.c_str ()) != 0)
      ADD_FAILURE () << "cannot remove " << m_dir;
  }

  std::string take_stderr ()
  {
    // Text may still sit in the stream's own buffer, so it is pushed out before the file is read.
    vorn_stderr->flush ();
    return take_stream (m_err);
  }

  /* Log the serial traffic from now on; the log file's name.  */
  std::string start_log ()
  {
    std::string log = m_dir + "/log";
    set_setting ("remotelogfile", log.c_str ());
    return log;
  }

  /* Read bytes until COUNT arrived or a code other than a byte.  */
  static std::string read_bytes (serial *scb, size_t count, int timeout)
  {
    std::string text;
    while (text.size () < count)
      {
	int c = serial_readchar (scb, timeout);
	// Codes such as a time-out or the end of file are negative, while the byte 0xff arrives as 255
	// and counts as data. The time-out applies to each byte, so the whole read may take up to
	// COUNT times as long. A short result tells the caller that something ended it.
	if (c < 0)
	  break;
	text += (char) c;
      }
    return text;
  }

  FILE *m_in, *m_out, *m_err;
  std::string m_dir;
  const char *m_saved_pre_print = nullptr;
};

TEST_F (SerialTest, ConnectionStringChoosesTheTransport)
{
  tcp_listener listener;
  std::string port = std::to_string (listener.port);

  std::string sock_path = m_dir + "/sock";
  int usock = socket (AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un uaddr = {};
  uaddr.sun_family = AF_UNIX;
  strcpy (uaddr.sun_path, sock_path.c_str ());
  ASSERT_EQ (bind (usock, (struct sockaddr *) &uaddr, sizeof uaddr), 0);
  // Nothing ever accepts these connections: the kernel completes them on its own while they fit in
  // the queue. The TCP listener's queue of 4 matches the four TCP cases below, so further cases
  // may need a longer one.
  ASSERT_EQ (listen (usock, 4), 0);

  struct
  {
    std::string name;
    const char *transport;	/* Null: the open fails.  */
    int error;
  } cases[] = {
    { "| cat", "pipe", 0 },
    { "|cat", "pipe", 0 },
    { "127.0.0.1:" + port, "tcp", 0 },
    { "tcp:127.0.0.1:" + port, "tcp", 0 },
    { "tcp4:localhost:" + port, "tcp", 0 },
    { ":" + port, "tcp", 0 },
    { sock_path, "local", 0 },
    { "/dev/null", "hardwire", 0 },
    { m_dir + "/missing", nullptr, ENOENT },
    /* A colon wins over an existing path.  */
    { m_dir + "/a:b", nullptr, 0 },
  };

  for (const auto &c : cases)
    {
      // Cleared so that a value left by an earlier case can't pass for the error of this one.
      errno = 0;
      serial *scb = nullptr;
      try
	{
	  // A failed open may either return null or throw, and the cases that expect failure accept
	  // both.
	  scb = serial_open (c.name.c_str ());
	}
      catch (const vorn_exception_error &ex)
	{
	  /* "a:b" is a host "…/a" with the port "b".  */
	  EXPECT_EQ (c.transport, nullptr) << c.name << ": " << ex.what ();
	  continue;
	}
      serial_closer closer { scb };
      if (c.transport == nullptr)
	{
	  EXPECT_EQ (scb, nullptr) << c.name;
	  // An error of 0 in the table means that the value of errno is not checked.
	  if (c.error != 0)
	    {
	      EXPECT_EQ (errno, c.error) << c.name;
	    }
	  continue;
	}
      ASSERT_NE (scb, nullptr) << c.name << ": " << strerror (errno);
      EXPECT_STREQ (scb->ops->name, c.transport) << c.name;
      // The serial keeps the whole text it was opened with, including a prefix such as "tcp:" or
      // the leading bar.
      EXPECT_STREQ (scb->name, c.name.c_str ());
      EXPECT_EQ (serial_for_fd (scb->fd), scb);
    }
  take_stderr ();
  close (usock);
}

TEST_F (SerialTest, ReadsTimeOutAndEndOfFileSticks)
{
  int sv[2];
  ASSERT_EQ (socketpair (AF_UNIX, SOCK_STREAM, 0, sv), 0);
  serial *scb = serial_fdopen (sv[0]);
  ASSERT_NE (scb, nullptr);

  /* A poll returns at once.  */
  double start = now ();
  EXPECT_EQ (serial_readchar (scb, 0), SERIAL_TIMEOUT);
  EXPECT_LT (now () - start, 0.5);

  /* A time-out of 1 waits about one second.  */
  start = now ();
  EXPECT_EQ (serial_readchar (scb, 1), SERIAL_TIMEOUT);
  // The limit is a little below one second to allow for rounding in the wait.
  EXPECT_GE (now () - start, 0.9);

  ASSERT_EQ (write (sv[1], "ab\xff", 3), 3);
  EXPECT_EQ (serial_readchar (scb, 1), 'a');
  // The first read fetched all three bytes and handed out one, so two remain. The next reads are
  // served from the buffer and succeed even with a time-out of 0.
  EXPECT_EQ (scb->bufcnt, 2);
  EXPECT_EQ (serial_readchar (scb, 0), 'b');
  EXPECT_EQ (serial_readchar (scb, 0), 0xff);

  close (sv[1]);
  EXPECT_EQ (serial_readchar (scb, 1), SERIAL_EOF);
  EXPECT_EQ (serial_readchar (scb, 1), SERIAL_EOF);
  /* Flushing does not hide the end of the stream.  */
  EXPECT_EQ (serial_flush_input (scb), SERIAL_ERROR);
  EXPECT_EQ (serial_readchar (scb, 0), SERIAL_EOF);

  // This gives up the serial but leaves the descriptor open, so the test still has to close its
  // end.
  serial_un_fdopen (scb);
  close (sv[0]);
}

TEST_F (SerialTest, RemoteLogRecordsTrafficInEachBase)
{
  // The log is set before the connection is opened, so that it covers the session from its first
  // byte.
  std::string log = start_log ();

  {
    serial *scb = serial_open ("| cat");
    ASSERT_NE (scb, nullptr);
    serial_closer closer { scb };
    ASSERT_EQ (serial_write (scb, "$g#67", 5), 0);
    EXPECT_EQ (read_bytes (scb, 5, 5), "$g#67");
    serial_log_command (nullptr, "info registers");
    // A backslash, a newline and a control character each need their own escape in the log: they
    // come out as \\, \n and \x01.
    ASSERT_EQ (serial_write (scb, "\\\n\x01", 3), 0);
    EXPECT_EQ (read_bytes (scb, 3, 5), "\\\n\x01");
    EXPECT_EQ (serial_readchar (scb, 1), SERIAL_TIMEOUT);
  }
  EXPECT_EQ (read_file (log),
	     "\nw $g#67\nr $g#67\nc info registers\nw \\\\\\n\\x01"
	     "\nr \\\\\\n\\x01<Timeout: 1 seconds>\nEnd of log\n");

  /* A second connection adds to the log rather than erase it.  */
  set_setting ("remotelogbase", "hex");
  {
    serial *scb = serial_open ("| cat");
    ASSERT_NE (scb, nullptr);
    serial_closer closer { scb };
    // The dollar sign is 36, which the log shows as 24 in hex and as 044 in octal.
    ASSERT_EQ (serial_write (scb, "$", 1), 0);
  }
  set_setting ("remotelogbase", "octal");
  {
    serial *scb = serial_open ("| cat");
    ASSERT_NE (scb, nullptr);
    serial_closer closer { scb };
    ASSERT_EQ (serial_write (scb, "$", 1), 0);
  }
  std::string text = read_file (log);
  EXPECT_NE (text.find ("<Timeout: 1 seconds>\nEnd of log\n\nw  24"
			"\nEnd of log\n\nw  044\nEnd of log\n"),
	     std::string::npos)
    << text;
}

TEST_F (SerialTest, BufferedBytesAreTakenAsReadsWouldTakeThem)
{
  std::string log = start_log ();
  {
    serial *scb = serial_open ("| cat");
    ASSERT_NE (scb, nullptr);
    serial_closer closer { scb };

    size_t count;
    // Before the first read nothing has been fetched, so there is no buffer to point to and the
    // count is 0.
    EXPECT_EQ (serial_buffered (scb, &count), nullptr);
    EXPECT_EQ (count, 0u);

    ASSERT_EQ (serial_write (scb, "a\\b\ncde", 7), 0);
    EXPECT_EQ (serial_readchar (scb, 5), 'a');
    const unsigned char *in = serial_buffered (scb, &count);
    // Seven bytes were sent and one was read, which leaves six. Taking four of them removes the
    // backslash, "b", the newline and "c", so "d" is next and "e" is the last one left.
    ASSERT_EQ (count, 6u);
    EXPECT_EQ (std::string ((const char *) in, count), "\\b\ncde");
    serial_take_buffered (scb, 4);
    EXPECT_EQ (serial_readchar (scb, 0), 'd');

    /* The serial's own debugging notes would come out of order.  */
    serial_debug (scb, 1);
    EXPECT_EQ (serial_buffered (scb, &count), nullptr);
    serial_debug (scb, 0);
    in = serial_buffered (scb, &count);
    ASSERT_EQ (count, 1u);
    serial_take_buffered (scb, 1);
    EXPECT_EQ (serial_buffered (scb, &count), nullptr);
    EXPECT_EQ (serial_readchar (scb, 0), SERIAL_TIMEOUT);
  }
  // The log shows one unbroken run of reads: bytes taken straight from the buffer are recorded
  // just as those read singly.
  EXPECT_EQ (read_file (log),
	     "\nw a\\\\b\\ncde\nr a\\\\b\\ncde<Timeout: 0 seconds>"
	     "\nEnd of log\n");
}

TEST_F (SerialTest, PipeShowsTheCommandsErrorOutput)
{
  // The command closes its standard output but lives on for a second, so the end of file arrives
  // while it is still running. Its error text has no final newline and must come through exactly
  // as written.
  serial *scb = serial_open ("| printf 'one\\ntwo' >&2; exec 1>&-; sleep 1");
  ASSERT_NE (scb, nullptr);
  serial_closer closer { scb };
  EXPECT_EQ (serial_readchar (scb, 5), SERIAL_EOF);
  EXPECT_EQ (take_stderr (), "one\ntwo");
}

TEST_F (SerialTest, PipeToAMissingCommandEnds)
{
  serial *scb = serial_open ("|/nonexistent/stub-program");
  // The open succeeds because starting the command is all it waits for. That the program is
  // missing shows only later, as an end of file.
  ASSERT_NE (scb, nullptr);
  serial_closer closer { scb };
  EXPECT_EQ (serial_readchar (scb, 5), SERIAL_EOF);
  take_stderr ();
}

TEST_F (SerialTest, ClosingAPipeKillsACommandThatWillNotExit)
{
  // An ignored signal stays ignored across exec, so the sleep can't be ended with SIGTERM. No
  // closer is used, because the close is itself what is timed.
  serial *scb = serial_open ("| trap '' TERM; exec sleep 60");
  ASSERT_NE (scb, nullptr);
  double start = now ();
  serial_close (scb);
  double spent = now () - start;
  EXPECT_LT (spent, 15.0);
  // The lower limit shows that the command was given time to leave by itself, and the upper one
  // that the close did not wait out the 60 seconds.
  EXPECT_GE (spent, 4.0);
}

TEST_F (SerialTest, TerminalBaudRatesAndRawMode)
{
  int master, slave;
  ASSERT_EQ (openpty (&master, &slave, nullptr, nullptr, nullptr), 0);
  char *name = ttyname (slave);
  ASSERT_NE (name, nullptr);
  // The serial opens the same terminal that SLAVE refers to, so the settings it makes can be read
  // back through SLAVE, while MASTER acts as the remote side.
  serial *scb = serial_open (name);
  ASSERT_NE (scb, nullptr);
  serial_closer closer { scb };
  EXPECT_STREQ (scb->ops->name, "hardwire");

  struct
  {
    int rate;
    int result;
    const char *warning;
  } cases[] = {
    { 9600, 0, "" },
    { 115200, 0, "" },
    { 9601, -1, "warning: Invalid baud rate 9601.  "
		"Closest values are 9600 and 19200.\n" },
    { 40, -1, "warning: Invalid baud rate 40.  Minimum value is 50.\n" },
    { 921600, -1, "warning: Invalid baud rate 921600.  "
		  "Maximum value is 460800.\n" },
  };
  for (const auto &c : cases)
    {
      errno = 0;
      EXPECT_EQ (serial_setbaudrate (scb, c.rate), c.result) << c.rate;
      // Taking the text for each case also empties the stream, so an accepted rate must leave no
      // warning at all.
      EXPECT_EQ (take_stderr (), c.warning) << c.rate;
      if (c.result != 0)
	{
	  EXPECT_EQ (errno, EINVAL);
	}
    }

  // The last rate accepted in the loop was 115200, so this is a real change that the following
  // checks can see.
  serial_setbaudrate (scb, 9600);
  struct termios t;
  ASSERT_EQ (tcgetattr (slave, &t), 0);
  EXPECT_EQ (cfgetospeed (&t), B9600);
  EXPECT_EQ (cfgetispeed (&t), B9600);

  serial_raw (scb);
  /* Pseudo-terminals refuse parity, so only "none" can be checked.  */
  EXPECT_EQ (serial_setparity (scb, VORNPARITY_NONE), 0);
  EXPECT_EQ (serial_setstopbits (scb, SERIAL_2_STOPBITS), 0);
  ASSERT_EQ (tcgetattr (slave, &t), 0);
  // With no local flags there is no echo and no waiting for a full line, and with no input flags
  // bytes such as carriage returns are not translated.
  EXPECT_EQ (t.c_lflag, 0u);
  EXPECT_EQ (t.c_iflag, 0u);
  EXPECT_EQ (t.c_cflag & CSIZE, (tcflag_t) CS8);
  EXPECT_TRUE (t.c_cflag & CLOCAL);
  EXPECT_FALSE (t.c_cflag & PARENB);
  EXPECT_TRUE (t.c_cflag & CSTOPB);
  // An unknown number of stop bits is reported by a result other than 0.
  EXPECT_EQ (serial_setstopbits (scb, 7), 1);

  /* Raw bytes pass both ways.  */
  ASSERT_EQ (serial_write (scb, "$?#3f", 5), 0);
  // Zeroed and longer than the five bytes read, so the text is terminated for the string
  // comparison.
  char buf[8] = {};
  ASSERT_EQ (read (master, buf, 5), 5);
  EXPECT_STREQ (buf, "$?#3f");
  ASSERT_EQ (write (master, "+\n", 2), 2);
  EXPECT_EQ (read_bytes (scb, 2, 2), "+\n");

  serial_ttystate state = serial_get_tty_state (scb);
  ASSERT_NE (state, nullptr);
  string_file out;
  serial_print_tty_state (scb, state, &out);
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ (out.string ().rfind ("c_iflag = 0x0, c_oflag = 0x0,\n", 0), 0u)
    << out.string ();
  serial_free_tty_state (state);
  close (master);
  close (slave);
}

TEST_F (SerialTest, TcpRefusedConnections)
{
  std::string name = "127.0.0.1:" + std::to_string (unused_port ());

  set_setting ("tcp auto-retry", "off");
  double start = now ();
  EXPECT_EQ (serial_open (name.c_str ()), nullptr);
  EXPECT_EQ (errno, ECONNREFUSED);
  // Without retries the refusal is reported at once. With them, the error becomes a time-out,
  // although each attempt was refused.
  EXPECT_LT (now () - start, 1.0);

  /* Retrying gives up once the time limit has passed.  */
  set_setting ("tcp auto-retry", "on");
  set_setting ("tcp connect-timeout", "1");
  start = now ();
  EXPECT_EQ (serial_open (name.c_str ()), nullptr);
  EXPECT_EQ (errno, ETIMEDOUT);
  double spent = now () - start;
  EXPECT_GE (spent, 1.0);
  EXPECT_LT (spent, 5.0);

  // A missing port is a mistake in the text and throws, whereas a host that can't be resolved
  // gives a warning and a null result.
  EXPECT_THROW (serial_open ("127.0.0.1:"), vorn_exception_error);
  // Names under "invalid" are reserved and never resolve. The end of the warning is the resolver's
  // own wording, so only its beginning is compared.
  EXPECT_EQ (serial_open ("no-such-host.invalid:1"), nullptr);
  EXPECT_EQ (errno, ENOENT);
  EXPECT_NE (take_stderr ().find ("no-such-host.invalid:1: cannot resolve "
				  "name: "),
	     std::string::npos);
}

TEST_F (SerialTest, TcpAndUdpCarryBytes)
{
  tcp_listener listener;
  std::string name = "tcp:127.0.0.1:" + std::to_string (listener.port);
  serial *scb = serial_open (name.c_str ());
  ASSERT_NE (scb, nullptr);
  serial_closer closer { scb };
  int peer = accept (listener.fd, nullptr, nullptr);
  ASSERT_GE (peer, 0);
  ASSERT_EQ (serial_write (scb, "$g#67", 5), 0);
  char buf[8] = {};
  ASSERT_EQ (read (peer, buf, 5), 5);
  EXPECT_STREQ (buf, "$g#67");
  ASSERT_EQ (write (peer, "+", 1), 1);
  EXPECT_EQ (serial_readchar (scb, 2), '+');
  /* The telnet break.  */
  ASSERT_EQ (serial_send_break (scb), 0);
  // Telnet commands start with the byte 255, and 243 is its code for a break.
  unsigned char brk[2];
  ASSERT_EQ (read (peer, brk, 2), 2);
  EXPECT_EQ (brk[0], 0xff);
  EXPECT_EQ (brk[1], 0xf3);
  close (peer);
  EXPECT_EQ (serial_readchar (scb, 2), SERIAL_EOF);

  int udp = socket (AF_INET, SOCK_DGRAM, 0);
  struct sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
  ASSERT_EQ (bind (udp, (struct sockaddr *) &addr, sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname (udp, (struct sockaddr *) &addr, &len);
  std::string uname = "udp:127.0.0.1:" + std::to_string (ntohs (addr.sin_port));
  serial *uscb = serial_open (uname.c_str ());
  ASSERT_NE (uscb, nullptr);
  serial_closer ucloser { uscb };
  ASSERT_EQ (serial_write (uscb, "$?#3f", 5), 0);
  struct sockaddr_in from;
  socklen_t fromlen = sizeof from;
  char ubuf[8] = {};
  // UDP has no connection to accept, so the sender's address is picked up along with the data. The
  // reply must go to that address to reach the serial.
  ASSERT_EQ (recvfrom (udp, ubuf, sizeof ubuf, 0, (struct sockaddr *) &from,
		       &fromlen), 5);
  EXPECT_STREQ (ubuf, "$?#3f");
  ASSERT_EQ (sendto (udp, "+$OK#9a", 7, 0, (struct sockaddr *) &from,
		     fromlen), 7);
  // The reply arrives as one datagram, yet reading it byte by byte loses nothing, since the serial
  // buffers the rest.
  EXPECT_EQ (read_bytes (uscb, 7, 2), "+$OK#9a");
  close (udp);
}

TEST_F (SerialTest, UnixSocketNameLength)
{
  std::string sock_path = m_dir + "/s";
  int usock = socket (AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un uaddr = {};
  uaddr.sun_family = AF_UNIX;
  strcpy (uaddr.sun_path, sock_path.c_str ());
  ASSERT_EQ (bind (usock, (struct sockaddr *) &uaddr, sizeof uaddr), 0);
  ASSERT_EQ (listen (usock, 4), 0);

  // A socket address on Linux has room for 108 bytes including the final null, so 107 is the
  // longest name that fits.
  struct
  {
    size_t length;
    bool opens;
    const char *warning;
  } cases[] = {
    { 107, true, "" },
    { 108, false, "warning: The socket name is too long.  It may be no "
		  "longer than 107 bytes.\n" },
  };

  for (const auto &c : cases)
    {
      /* A link of the wanted length to the socket still names a socket.  */
      std::string name = m_dir + "/";
      // Pads the name to the exact length. The directory and its slash take 24 bytes, so a length
      // of 107 needs 83 more.
      name += std::string (c.length - name.size (), 'x');
      ASSERT_EQ (symlink (sock_path.c_str (), name.c_str ()), 0);
      serial *scb = serial_open (name.c_str ());
      // Made before the result is known, which works because a null serial is left alone.
      serial_closer closer { scb };
      EXPECT_EQ (scb != nullptr, c.opens) << c.length;
      if (scb != nullptr)
	{
	  EXPECT_STREQ (scb->ops->name, "local");
	}
      EXPECT_EQ (take_stderr (), c.warning);
    }
  close (usock);
}

TEST_F (SerialTest, EventSetTwiceClearedOnce)
{
  serial_event *event = make_serial_event ();
  int fd = serial_event_fd (event);
  auto readable = [fd] ()
    {
      struct pollfd p = { fd, POLLIN, 0 };
      // A wait of 0 makes this a pure query: it returns 1 when the descriptor is readable and
      // never blocks.
      return poll (&p, 1, 0) == 1;
    };

  EXPECT_FALSE (readable ());
  serial_event_set (event);
  serial_event_set (event);
  EXPECT_TRUE (readable ());
  // One clear undoes both sets: the event is a flag and does not count how often it was set.
  serial_event_clear (event);
  EXPECT_FALSE (readable ());
  delete_serial_event (event);
}

} // namespace
