// The front end's diagnostic lines on standard output, whatever the host made of it: a pipe nobody
// reads any more, a full pipe, or one that takes them. The host never dies or stalls for them.
#include "tests/e2e/KorvaFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace
{

enum class Output
{
  Closed, // the reading end is gone
  Full,   // nothing reads, and no room is left
  Open,   // read by the parent
};

struct OutputCase
{
  const char* name;
  Output output;
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
  *os << c.name;
}

// Fills a pipe until it takes no more, then makes it blocking again as the host's stdout would be.
void FillPipe(int writeFd)
{
  const int flags = fcntl(writeFd, F_GETFL);
  fcntl(writeFd, F_SETFL, flags | O_NONBLOCK);
  char block[4096] = {};
  while (write(writeFd, block, sizeof block) > 0)
  {
  }
  fcntl(writeFd, F_SETFL, flags);
}

class DiagnosticOutput : public ::testing::TestWithParam<OutputCase>
{
};

TEST_P(DiagnosticOutput, NeverKillsOrStallsTheHost)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  if (GetParam().output == Output::Full) FillPipe(fds[1]);

  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0)
  {
    // The child plays the host, with SIGPIPE at its default action as most hosts leave it.
    signal(SIGPIPE, SIG_DFL);
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    testhost::Host host;
    auto instance = testhost::Instance::Create(*module, host);
    if (!instance || !instance->Activate(48000.0, 1, 512)) _exit(1);
    // RPN 0 data entry on channel 1 writes a line, and so does every MPE zone change.
    testhost::InputEvents events;
    for (int i = 0; i < 64; ++i)
      events.Midi(0, 0xB0, 101, 0).Midi(0, 0xB0, 100, 0).Midi(0, 0xB0, 6, 2).Midi(0, 0xB0, 6, 0);
    for (int round = 0; round < 20; ++round)
    {
      instance->Process(512, events);
      instance->PumpTimers();
      instance->PumpMainThread();
    }
    instance.reset();
    _exit(0);
  }
  close(fds[1]);
  if (GetParam().output == Output::Closed) close(fds[0]);

  std::string text;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
  {
    if (GetParam().output == Output::Open)
    {
      pollfd p{fds[0], POLLIN, 0};
      char buffer[4096];
      ssize_t n = 0;
      if (poll(&p, 1, 10) > 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    }
    else
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (done == 0)
  {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the host's main thread blocked on its standard output";
  }
  else
  {
    EXPECT_FALSE(WIFSIGNALED(status)) << "the host died of signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  if (GetParam().output != Output::Closed) close(fds[0]);
  if (GetParam().output == Output::Open)
  {
    EXPECT_NE(text.find("RPN received: channel 0, param 0, value 2\n"), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Pipes, DiagnosticOutput,
                         ::testing::Values(OutputCase{"Closed", Output::Closed},
                                           OutputCase{"Full", Output::Full},
                                           OutputCase{"Open", Output::Open}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
