#include "util/ipc_uds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "util/misc.h"

namespace {

std::string UniqueName(const std::string &tag) {
  static int counter = 0;
  return "qx_util_uds_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

// Client side, run in forked children only: connect (the server listens
// once its loop starts), then follow a script.
int ConnectTo(const std::string &name) {
  for (int attempt = 0; attempt < 400; ++attempt) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path + 1, name.data(), name.size());
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), 3 + name.size()) == 0) return fd;
    close(fd);
    usleep(5000);
  }
  return -1;
}

bool SendAll(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string RecvExactly(int fd, size_t size, useconds_t pause_every_64k = 0) {
  std::string out;
  char buffer[4096];
  while (out.size() < size) {
    ssize_t n = recv(fd, buffer, std::min(sizeof(buffer), size - out.size()), 0);
    if (n <= 0) break;
    size_t before = out.size();
    out.append(buffer, static_cast<size_t>(n));
    if (pause_every_64k && before / 65536 != out.size() / 65536) usleep(pause_every_64k);
  }
  return out;
}

std::string Pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  return data;
}

struct StopLoop {};

class UtilUds : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = UniqueName("srv");
    ASSERT_TRUE(server_.Create(name_)) << util::GetLastError();
    server_.Register([this](int pid) { added_.push_back(pid); },
                     [this](int pid) { deleted_.push_back(pid); },
                     [this](int pid, char *data, int size) {
                       ++recv_calls_;
                       received_[pid].append(data, static_cast<size_t>(size));
                       if (on_recv_) on_recv_(pid, received_[pid]);
                     },
                     [this](util::UdsStatus status, const std::string &text) {
                       if (status == util::UDS_TIMEOUT) {
                         ++timeouts_;
                         if (!text.empty()) errors_.push_back("timeout with text: " + text);
                         if (done_() || std::chrono::steady_clock::now() > deadline_)
                           throw StopLoop{};
                         return;
                       }
                       errors_.push_back(text);
                     });
  }

  // Runs the loop until done() holds at an idle moment (or 20 s passed).
  void RunUntil(std::function<bool()> done) {
    done_ = std::move(done);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    try {
      server_.Run(20);
      FAIL() << "Run returned: " << util::GetLastError();
    } catch (const StopLoop &) {
    }
    ASSERT_TRUE(done_()) << "timed out";
  }

  template <typename F>
  pid_t Fork(F script) {
    pid_t pid = fork();
    if (pid == 0) _exit(script());
    children_.push_back(pid);
    return pid;
  }

  void ExpectChildrenSucceeded() {
    for (pid_t pid : children_) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid << " " << status;
    }
    children_.clear();
  }

  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  std::string name_;
  util::UdsServer server_;
  std::vector<int> added_, deleted_;
  std::map<int, std::string> received_;
  int recv_calls_ = 0;
  int timeouts_ = 0;
  std::vector<std::string> errors_;
  std::function<void(int, const std::string &)> on_recv_;
  std::function<bool()> done_;
  std::chrono::steady_clock::time_point deadline_;
  std::vector<pid_t> children_;
};

TEST_F(UtilUds, ForkedClientsAreIdentifiedByPidAndAnswered) {
  on_recv_ = [this](int pid, const std::string &all) {
    if (all.back() == '\n') {
      std::string reply = "reply to " + all;
      EXPECT_TRUE(server_.Send(pid, reply.data(), static_cast<int>(reply.size())))
          << util::GetLastError();
    }
  };
  std::set<int> pids;
  for (int i = 0; i < 3; ++i) {
    pids.insert(Fork([this, i] {
      int fd = ConnectTo(name_);
      std::string request = "hello " + std::to_string(i) + "\n";
      if (fd < 0 || !SendAll(fd, request)) return 2;
      std::string expected = "reply to " + request;
      return RecvExactly(fd, expected.size()) == expected ? 0 : 3;
    }));
  }
  RunUntil([&] { return deleted_.size() == 3; });
  ExpectChildrenSucceeded();
  EXPECT_EQ(std::set<int>(added_.begin(), added_.end()), pids);
  EXPECT_EQ(std::set<int>(deleted_.begin(), deleted_.end()), pids);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_TRUE(server_.IsRunning());
}

TEST_F(UtilUds, RequestSplitAcrossReadsArrivesInOrder) {
  std::string first = std::string(3000, 'x') + "|", second = std::string(9000, 'y') + ".";
  // The client sends the second part only once the server has read the
  // first, so the request surely arrives in two reads.
  int first_read[2];
  ASSERT_EQ(pipe(first_read), 0);
  on_recv_ = [&](int pid, const std::string &all) {
    if (all == first) {
      EXPECT_EQ(write(first_read[1], "r", 1), 1);
    }
    if (all.back() == '.') server_.Send(pid, "ok", 2);
  };
  pid_t child = Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, first)) return 2;
    char signal;
    if (read(first_read[0], &signal, 1) != 1) return 4;
    if (!SendAll(fd, second)) return 2;
    return RecvExactly(fd, 2) == "ok" ? 0 : 3;
  });
  RunUntil([&] { return deleted_.size() == 1; });
  ExpectChildrenSucceeded();
  close(first_read[0]);
  close(first_read[1]);
  EXPECT_EQ(received_[child], first + second);
  EXPECT_GE(recv_calls_, 2);
}

TEST_F(UtilUds, RepliesToASlowReaderArriveWholeAndInOrder) {
  const std::string big = Pattern(6 << 20);
  const std::string small = "after the big one";
  on_recv_ = [&](int pid, const std::string &all) {
    if (all == "go") {
      // Each reply is queued behind the one still being written.
      EXPECT_TRUE(server_.Send(pid, big.data(), static_cast<int>(big.size())));
      EXPECT_TRUE(server_.Send(pid, small.data(), static_cast<int>(small.size())));
      EXPECT_TRUE(server_.Send(pid, big.data(), static_cast<int>(big.size())));
    }
  };
  Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "go")) return 2;
    std::string expected = big + small + big;
    std::string got = RecvExactly(fd, expected.size(), 2000);
    return got == expected ? 0 : 3;
  });
  RunUntil([&] { return deleted_.size() == 1; });
  ExpectChildrenSucceeded();
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Replies made in one callback, small ones and shared messages among them,
// leave whole and in order; a shared message is written from itself and
// let go once it is out.
TEST_F(UtilUds, SharedMessagesAndManySmallRepliesArriveInOrder) {
  auto shared = std::make_shared<const std::string>(Pattern(5 << 20));
  auto small = [](int i) { return "reply " + std::to_string(i) + ";"; };
  std::string expected;
  for (int i = 0; i < 3000; ++i)
    expected += (i % 1000 == 500 ? *shared : std::string()) + small(i);
  on_recv_ = [&](int pid, const std::string &all) {
    if (all != "go") return;
    for (int i = 0; i < 3000; ++i) {
      if (i % 1000 == 500) {
        EXPECT_TRUE(server_.Send(pid, shared)) << util::GetLastError();
      }
      std::string reply = small(i);
      EXPECT_TRUE(server_.Send(pid, reply.data(), static_cast<int>(reply.size())));
    }
    EXPECT_FALSE(server_.Send(pid, std::make_shared<const std::string>()));
  };
  Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "go")) return 2;
    return RecvExactly(fd, expected.size(), 500) == expected ? 0 : 3;
  });
  RunUntil([&] { return deleted_.size() == 1; });
  ExpectChildrenSucceeded();
  EXPECT_EQ(shared.use_count(), 1);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A client that does not read is disconnected once its unsent replies pass
// the bound; another client is served all along.
TEST_F(UtilUds, ClientThatDoesNotReadIsDisconnectedAtTheBound) {
  const std::string chunk = Pattern(256 << 10);
  server_.SetMaxQueuedBytes(2 << 20);
  int refused_after = -1;
  pid_t reader = -1;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  on_recv_ = [&](int pid, const std::string &all) {
    if (all == "flood") {
      for (int i = 0; i < 64 && refused_after < 0; ++i)
        if (!server_.Send(pid, chunk.data(), static_cast<int>(chunk.size()))) refused_after = i;
      EXPECT_EQ(write(go[1], "g", 1), 1);
    } else if (all == "ping") {
      EXPECT_TRUE(server_.Send(pid, "pong", 4));
    }
  };
  Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "flood")) return 2;
    char byte;
    if (read(go[0], &byte, 1) != 1) return 4;
    // Whatever was written before the disconnection, then the end.
    std::string got = RecvExactly(fd, 64 * chunk.size());
    return got.size() < 64 * chunk.size() ? 0 : 3;
  });
  reader = Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "ping")) return 2;
    return RecvExactly(fd, 4) == "pong" ? 0 : 3;
  });
  RunUntil([&] { return deleted_.size() == 2; });
  ExpectChildrenSucceeded();
  close(go[0]);
  close(go[1]);
  EXPECT_GT(refused_after, 0);
  EXPECT_EQ(received_[reader], "ping");
}

// Clients that each stay under their own bound cannot together hold more
// than the bound of all: the one with the most unsent bytes goes first,
// and a client that reads is still answered.
TEST_F(UtilUds, ClientsThatDoNotReadAreBoundTogether) {
  const std::string chunk = Pattern(256 << 10);
  server_.SetMaxQueuedBytes(4 << 20);
  server_.SetMaxTotalQueuedBytes(6 << 20);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<int> floods;
  bool later_refused = false;
  on_recv_ = [&](int pid, const std::string &all) {
    if (all == "flood") {
      // 3 MiB each: under the bound of one, the third over the bound of all.
      for (int i = 0; i < 12; ++i)
        if (!server_.Send(pid, chunk.data(), static_cast<int>(chunk.size()))) later_refused = true;
      floods.push_back(pid);
      if (floods.size() == 3) {
        EXPECT_EQ(write(go[1], "ggg", 3), 3);
      }
    } else if (all == "ping") {
      EXPECT_TRUE(server_.Send(pid, "pong", 4));
    }
  };
  for (int k = 0; k < 3; ++k) {
    Fork([&] {
      int fd = ConnectTo(name_);
      if (fd < 0 || !SendAll(fd, "flood")) return 2;
      char byte;
      if (read(go[0], &byte, 1) != 1) return 4;
      RecvExactly(fd, 12 * chunk.size());
      return 0;
    });
  }
  pid_t reader = Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "ping")) return 2;
    return RecvExactly(fd, 4) == "pong" ? 0 : 3;
  });
  RunUntil([&] { return deleted_.size() == 4; });
  ExpectChildrenSucceeded();
  close(go[0]);
  close(go[1]);
  EXPECT_EQ(received_[reader], "ping");
  // A flood was cut: the first client's 3 MiB went when the third asked
  // for room (its own bound alone would have let all three through).
  bool dropped = false;
  for (const std::string &e : errors_) dropped |= e.find("over the bound of all clients; disconnected") != std::string::npos;
  EXPECT_TRUE(dropped || later_refused);
  EXPECT_TRUE(dropped) << ::testing::PrintToString(errors_);
}

// With no descriptor left and no spare to refuse with, the listening socket
// leaves the poll; it comes back once descriptors are free again, even when
// no client of the server closes.
TEST_F(UtilUds, AListenerPausedForWantOfDescriptorsResumes) {
  pid_t runner = fork();
  if (runner == 0) {
    struct rlimit limit {64, 64};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(10);
    util::UdsServer server;
    std::vector<int> filler;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
    // Room for the listening socket and the epoll instance only: no spare.
    for (int k = 0; k < 2 && !filler.empty(); ++k) {
      close(filler.back());
      filler.pop_back();
    }
    const std::string name = UniqueName("paused");
    if (!server.Create(name)) _exit(11);
    bool answered = false;
    int idle = 0;
    server.Register(nullptr, nullptr,
                    [&](int pid, char *, int) { answered = server.Send(pid, "pong", 4); },
                    [&](util::UdsStatus status, const std::string &) {
                      if (status != util::UDS_TIMEOUT) return;
                      // After a few idle rounds, with the connection pending
                      // and refused for want of descriptors, some are freed.
                      if (++idle == 10) {
                        for (int k = 0; k < 4 && !filler.empty(); ++k) {
                          close(filler.back());
                          filler.pop_back();
                        }
                      }
                      if (answered || idle > 200) throw StopLoop{};
                    });
    pid_t client = fork();
    if (client == 0) {
      for (int fd : filler) close(fd);
      int fd = ConnectTo(name);
      if (fd < 0 || !SendAll(fd, "ping")) _exit(2);
      _exit(RecvExactly(fd, 4) == "pong" ? 0 : 3);
    }
    try {
      server.Run(20);
    } catch (const StopLoop &) {
    }
    int status = 0;
    if (!answered) kill(client, SIGKILL);
    waitpid(client, &status, 0);
    _exit(answered && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 12);
  }
  children_.push_back(runner);
  int status = 0;
  ASSERT_EQ(waitpid(runner, &status, 0), runner);
  children_.clear();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "runner status " << WEXITSTATUS(status);
}

// A client that writes without pause is read a turn at a time, so another
// client is answered while the first is still writing.
TEST_F(UtilUds, AClientWritingWithoutPauseDoesNotStallAnother) {
  const size_t flood_bytes = 96u << 20;
  size_t flooded = 0, flood_seen_at_ping = 0, largest_turn = 0;
  on_recv_ = [&](int pid, const std::string &all) {
    if (all == "ping") {
      flood_seen_at_ping = flooded;
      EXPECT_TRUE(server_.Send(pid, "pong", 4));
    } else {
      flooded += all.size();
      largest_turn = std::max(largest_turn, all.size());
      received_[pid].clear();  // only the count matters
    }
  };
  int started[2];
  ASSERT_EQ(pipe(started), 0);
  Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0) return 2;
    const std::string chunk(1 << 20, 'f');
    for (size_t sent = 0; sent < flood_bytes; sent += chunk.size()) {
      if (!SendAll(fd, chunk)) return 3;
      if (sent == 4u << 20 && write(started[1], "s", 1) != 1) return 4;
    }
    return 0;
  });
  Fork([&] {
    char byte;
    if (read(started[0], &byte, 1) != 1) return 4;
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "ping")) return 2;
    return RecvExactly(fd, 4) == "pong" ? 0 : 3;
  });
  RunUntil([&] { return deleted_.size() == 2; });
  ExpectChildrenSucceeded();
  close(started[0]);
  close(started[1]);
  EXPECT_GT(flood_seen_at_ping, 0u);
  EXPECT_LT(flood_seen_at_ping, flood_bytes);
  // What one turn hands over is bounded, whatever the client writes.
  EXPECT_LE(largest_turn, size_t{(256u << 10) + 4096}) << largest_turn;
}

// Backlogged says when a connection's replies pile up; its reading pauses,
// and the drained callback runs once the client has caught up.
TEST_F(UtilUds, BacklogPausesTheConnectionUntilItDrains) {
  const std::string big = Pattern(util::UdsServer::kBacklogBytes + (1 << 20));
  bool backlogged = false, drained = false, backlogged_after = true;
  server_.RegisterDrained([&](int pid) {
    drained = true;
    backlogged_after = server_.Backlogged(pid);
    EXPECT_EQ(server_.CurrentConnection() >= 0, true);
  });
  on_recv_ = [&](int pid, const std::string &all) {
    if (all == "go") {
      EXPECT_TRUE(server_.Send(pid, big.data(), static_cast<int>(big.size())));
      backlogged = server_.Backlogged(pid);
    }
  };
  Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "go")) return 2;
    return RecvExactly(fd, big.size(), 1000) == big ? 0 : 3;
  });
  RunUntil([&] { return deleted_.size() == 1; });
  ExpectChildrenSucceeded();
  EXPECT_TRUE(backlogged);
  EXPECT_TRUE(drained);
  EXPECT_FALSE(backlogged_after);
}

// CloseAfterSend lets the queued replies out, then ends the connection.
TEST_F(UtilUds, CloseAfterSendEndsTheConnectionBehindItsReplies) {
  const std::string big = Pattern(3 << 20);
  on_recv_ = [&](int pid, const std::string &) {
    EXPECT_TRUE(server_.Send(pid, big.data(), static_cast<int>(big.size())));
    EXPECT_TRUE(server_.CloseAfterSend(pid));
  };
  Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "go")) return 2;
    if (RecvExactly(fd, big.size()) != big) return 3;
    char byte;
    return recv(fd, &byte, 1, 0) == 0 ? 0 : 4;
  });
  RunUntil([&] { return deleted_.size() == 1; });
  ExpectChildrenSucceeded();
}

TEST_F(UtilUds, ClientClosingWithAPendingReplyIsClosedOnce) {
  const std::string big = Pattern(4 << 20);
  // The client may go while the reply is still being written, so Send may
  // already see it gone; either way the client is closed once.
  on_recv_ = [&](int pid, const std::string &) { server_.Send(pid, big.data(), static_cast<int>(big.size())); };
  Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, "go")) return 2;
    // The first bytes show the reply is being sent; the rest stays queued.
    if (RecvExactly(fd, 1).size() != 1) return 3;
    close(fd);
    return 0;
  });
  RunUntil([&] { return deleted_.size() == 1; });
  usleep(50000);
  ExpectChildrenSucceeded();
  EXPECT_EQ(deleted_.size(), 1u);
}

// Each connection of a process is served on its own: a reply goes to the
// connection whose request it answers, and the process keeps a connection
// until its last one closes.
TEST_F(UtilUds, ConnectionsOfOneProcessAreEachAnswered) {
  std::vector<bool> still_connected;
  server_.Register([this](int pid) { added_.push_back(pid); },
                   [&](int pid) {
                     deleted_.push_back(pid);
                     still_connected.push_back(server_.HasConnection(pid));
                   },
                   [this](int pid, char *data, int size) {
                     std::string text(data, static_cast<size_t>(size));
                     received_[pid].append(text);
                     std::string reply = "to-" + text.substr(3);
                     EXPECT_TRUE(server_.Send(pid, reply.data(), static_cast<int>(reply.size())));
                   },
                   [this](util::UdsStatus status, const std::string &text) {
                     if (status != util::UDS_TIMEOUT) errors_.push_back(text);
                     if (status == util::UDS_TIMEOUT && (done_() || std::chrono::steady_clock::now() > deadline_))
                       throw StopLoop{};
                   });
  pid_t child = Fork([&] {
    int a = ConnectTo(name_);
    int b = ConnectTo(name_);
    if (a < 0 || b < 0 || !SendAll(b, "on-b")) return 2;
    if (RecvExactly(b, 4) != "to-b") return 3;
    if (!SendAll(a, "on-a") || RecvExactly(a, 4) != "to-a") return 4;
    close(b);
    if (!SendAll(a, "on-c") || RecvExactly(a, 4) != "to-c") return 5;
    close(a);
    return 0;
  });
  RunUntil([&] { return deleted_.size() == 2; });
  ExpectChildrenSucceeded();
  EXPECT_EQ(added_, (std::vector<int>{child, child}));
  EXPECT_EQ(still_connected, (std::vector<bool>{true, false}));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A client that writes its last bytes and closes at once is reported gone
// before those bytes are handed over, all of them in one call; a large
// burst from a client that stays is handed over whole as well.
// The bytes that came just before the end are delivered first; the
// connection closes after them.
TEST_F(UtilUds, LastBytesBeforeACloseComeBeforeTheDeleteCallback) {
  int done[2];
  ASSERT_EQ(pipe(done), 0);
  std::vector<std::string> events;
  const std::string burst = Pattern(3 * 4096 + 100);
  server_.Register(
      [&](int pid) {
        // Holds the loop until the client has written and closed.
        char byte;
        EXPECT_EQ(read(done[0], &byte, 1), 1);
        events.push_back("add");
      },
      [&](int) { events.push_back("delete"); },
      [&](int, char *data, int size) { events.push_back("recv " + std::string(data, static_cast<size_t>(size))); },
      [&](util::UdsStatus status, const std::string &text) {
        if (status != util::UDS_TIMEOUT) errors_.push_back(text);
        if (status == util::UDS_TIMEOUT && (events.size() >= 3 || std::chrono::steady_clock::now() > deadline_))
          throw StopLoop{};
      });
  Fork([&] {
    int fd = ConnectTo(name_);
    if (fd < 0 || !SendAll(fd, burst)) return 2;
    close(fd);
    return write(done[1], "x", 1) == 1 ? 0 : 3;
  });
  deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  try {
    server_.Run(20);
  } catch (const StopLoop &) {
  }
  ExpectChildrenSucceeded();
  close(done[0]);
  close(done[1]);
  EXPECT_EQ(events, (std::vector<std::string>{"add", "recv " + burst, "delete"}));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Credentials belong to the connection the server delivers: a process that
// changes its groups and reconnects is seen with the new ones, and a closed
// client has none.
TEST_F(UtilUds, PeerCredentialsAreThoseOfTheCurrentConnection) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a peer other credentials";
  struct Seen {
    bool found;
    util::PeerCredentials credentials;
  };
  std::vector<Seen> seen;
  server_.Register(
      [&](int pid) {
        Seen s{};
        s.found = server_.GetPeerCredentials(pid, s.credentials);
        seen.push_back(s);
        added_.push_back(pid);
      },
      [&](int pid) {
        util::PeerCredentials gone;
        EXPECT_FALSE(server_.GetPeerCredentials(pid, gone));
        deleted_.push_back(pid);
      },
      [&](int pid, char *data, int size) {
        if (std::string(data, static_cast<size_t>(size)) == "go") server_.Send(pid, "ok", 2);
      },
      [&](util::UdsStatus status, const std::string &) {
        if (status == util::UDS_TIMEOUT && (deleted_.size() == 1 || std::chrono::steady_clock::now() > deadline_))
          throw StopLoop{};
      });
  // Many groups, more than fit the first guess of the server.
  std::vector<gid_t> many;
  for (gid_t g = 70000; g < 70100; ++g) many.push_back(g);
  pid_t child = Fork([&] {
    gid_t first[] = {4242};
    if (setgroups(1, first) != 0 || setgid(4343) != 0) return 2;
    int a = ConnectTo(name_);
    if (a < 0 || !SendAll(a, "go") || RecvExactly(a, 2) != "ok") return 3;
    if (setgroups(many.size(), many.data()) != 0 || setuid(65534) != 0) return 4;
    int b = ConnectTo(name_);
    if (b < 0 || !SendAll(b, "go") || RecvExactly(b, 2) != "ok") return 5;
    close(b);
    usleep(100000);
    close(a);
    return 0;
  });
  deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  try {
    server_.Run(20);
  } catch (const StopLoop &) {
  }
  ExpectChildrenSucceeded();
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen &s : seen) {
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.credentials.pid, child);
    EXPECT_EQ(s.credentials.gid, 4343u);
    EXPECT_TRUE(s.credentials.has_groups);
  }
  EXPECT_EQ(seen[0].credentials.uid, 0u);
  EXPECT_EQ(seen[0].credentials.groups, std::vector<gid_t>{4242});
  EXPECT_EQ(seen[1].credentials.uid, 65534u);
  EXPECT_EQ(seen[1].credentials.groups, many);
  // Only the newer connection was registered; its close removed the client.
  EXPECT_EQ(deleted_, std::vector<int>{child});
}

// Work handed over from other threads runs on the loop's thread, in order,
// also when it was posted before the loop started.
TEST_F(UtilUds, PostedTasksRunOnTheLoopThread) {
  std::vector<int> order;
  std::thread::id loop_thread;
  bool all_on_loop = true;
  auto task = [&](int n) {
    return [&, n] {
      if (loop_thread == std::thread::id()) loop_thread = std::this_thread::get_id();
      all_on_loop &= loop_thread == std::this_thread::get_id();
      order.push_back(n);
    };
  };
  EXPECT_FALSE(server_.Post(nullptr));
  EXPECT_EQ(util::GetLastError(), "invalid parameter");
  ASSERT_TRUE(server_.Post(task(0)));
  std::atomic<bool> go{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&, t] {
      while (!go) usleep(1000);
      for (int i = 0; i < 50; ++i) server_.Post(task(1000 * (t + 1) + i));
    });
  }
  ASSERT_TRUE(server_.Post([&] { go = true; }));
  // Without a time-out the loop waits only for posted work.
  ASSERT_TRUE(server_.Post([&] {}));
  std::atomic<int> done_posters{0};
  std::thread stopper([&] {
    for (auto &p : posters) p.join();
    done_posters = 1;
    server_.Post([&] { throw StopLoop{}; });
  });
  try {
    server_.Run(-1);
    ADD_FAILURE() << "Run returned: " << util::GetLastError();
  } catch (const StopLoop &) {
  }
  stopper.join();
  EXPECT_EQ(done_posters, 1);
  EXPECT_TRUE(all_on_loop);
  EXPECT_EQ(loop_thread, std::this_thread::get_id());
  ASSERT_EQ(order.size(), 201u);
  EXPECT_EQ(order[0], 0);
  // Each poster's tasks keep their order.
  for (int t = 1; t <= 4; ++t) {
    int last = -1;
    for (int n : order)
      if (n / 1000 == t) {
        EXPECT_GT(n, last);
        last = n;
      }
    EXPECT_EQ(last, 1000 * t + 49);
  }
  EXPECT_EQ(timeouts_, 0);
}

TEST_F(UtilUds, IdleTimeoutsAndSendErrors) {
  EXPECT_FALSE(server_.Send(12345, "x", 1));
  EXPECT_EQ(util::GetLastError(), "client not found");
  EXPECT_FALSE(server_.Send(12345, "x", 0));
  EXPECT_EQ(util::GetLastError(), "invalid parameter");
  EXPECT_FALSE(server_.Send(12345, nullptr, 1));
  EXPECT_EQ(util::GetLastError(), "invalid parameter");
  RunUntil([&] { return timeouts_ >= 3; });
  EXPECT_TRUE(server_.IsRunning());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(UtilUds, LongestNameBindsOnceAndConnects) {
  std::string name = UniqueName("long");
  name.resize(106, 'n');
  util::UdsServer server;
  ASSERT_TRUE(server.Create(name)) << util::GetLastError();
  util::UdsServer clash;
  EXPECT_FALSE(clash.Create(name));
  EXPECT_EQ(util::GetLastError(), "bind socket: Address already in use");

  util::UdsClient refused;
  ASSERT_TRUE(refused.Create());
  EXPECT_FALSE(refused.Connect(name));
  EXPECT_EQ(util::GetLastError(), "connet '" + name + "': Connection refused");

  // A second server on our own fixture's name fails the same way.
  util::UdsServer again;
  EXPECT_FALSE(again.Create(name_));

  // The fixture's server answers a UdsClient.
  on_recv_ = [&](int pid, const std::string &all) {
    if (all == "ping") server_.Send(pid, "pong", 4);
  };
  Fork([&] {
    util::UdsClient client;
    if (!client.Create()) return 2;
    bool connected = false;
    for (int i = 0; i < 400 && !connected; ++i) {
      connected = client.Connect(name_);
      if (!connected) usleep(5000);
    }
    if (!connected || client.Send("ping", 4) != 4) return 3;
    char reply[4];
    return client.Recv(reply, 4) == 4 && std::string(reply, 4) == "pong" ? 0 : 4;
  });
  RunUntil([&] { return deleted_.size() == 1; });
  ExpectChildrenSucceeded();
}

}  // namespace
