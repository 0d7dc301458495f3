// The real program: first start prints the demo credentials once, SIGTERM stops it cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct ProgramRun {
  std::string output;
  int exitStatus = -1;
};

// Starts orvex-service, reads its output until the demo-account line, sends
// SIGTERM and collects the rest and the exit status.
ProgramRun runUntilReadyThenTerminate(const std::string& dataDir) {
  // The child's stdout and stderr both go into the pipe. The parent closes its write end, so read
  // returns 0 once the child has exited and closed the pipe.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    const std::string binary = std::string(ORVEX_BINARY_DIR) + "/service/orvex-service";
    // Port 0 lets the system pick every port, including four exit ports. The pool is 500 lines and
    // hashing uses 1000 iterations.
    execl(binary.c_str(), binary.c_str(), "--data-dir", dataDir.c_str(), "--service-port", "0", "--resource-port", "0",
          "--exit-ports", "0,0,0,0", "--pool-size", "500", "--hash-iterations", "1000", nullptr);
    // Reached only if execl fails.
    _exit(127);
  }
  close(pipeFds[1]);
  ProgramRun run;
  char buffer[512];
  bool terminated = false;
  ssize_t got = 0;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    run.output.append(buffer, static_cast<std::size_t>(got));
    // Waits until the "demo account" line is complete, with a newline after it, before signalling.
    // The flag makes sure only one SIGTERM is sent, and reading goes on to collect the shutdown
    // output.
    if (!terminated && run.output.find("demo account") != std::string::npos &&
        run.output.find('\n', run.output.find("demo account")) != std::string::npos) {
      kill(pid, SIGTERM);
      terminated = true;
    }
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal rather than by exit reports -1.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ServiceProgram, FirstStartPrintsDemoCredentialsOnceAndSigtermExitsCleanly) {
  char pattern[] = "/tmp/orvex-service-program-XXXXXX";
  // mkdtemp replaces the XXXXXX in pattern in place, giving a new empty directory.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dataDir = pattern;

  const ProgramRun first = runUntilReadyThenTerminate(dataDir);
  EXPECT_EQ(first.exitStatus, 0) << first.output;
  EXPECT_NE(first.output.find("stopping (signal 15)"), std::string::npos) << first.output;
  const std::string credentials = readFile(dataDir + "/demo-account.txt");
  const auto passwordAt = credentials.find("password=");
  ASSERT_NE(passwordAt, std::string::npos);
  // 9 is the length of "password=". The value runs from after it up to the next newline.
  const std::string password = credentials.substr(passwordAt + 9, credentials.find('\n', passwordAt) - passwordAt - 9);
  EXPECT_EQ(password.size(), 16u);
  EXPECT_NE(first.output.find("demo@orvex.test password " + password), std::string::npos) << first.output;
  struct stat info {};
  ASSERT_EQ(stat((dataDir + "/demo-account.txt").c_str(), &info), 0);
  // The credentials file and the CA key must be readable and writable by the owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dataDir + "/tls/ca-key.pem").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The second start reuses the same directory. It must not print the password again, and it
  // reports the 500-line pool.
  const ProgramRun second = runUntilReadyThenTerminate(dataDir);
  EXPECT_EQ(second.exitStatus, 0) << second.output;
  EXPECT_EQ(second.output.find(password), std::string::npos) << "the password is printed only once";
  EXPECT_NE(second.output.find("pool of 500 lines"), std::string::npos) << second.output;
  std::filesystem::remove_all(dataDir);
}

TEST(ServiceProgram, BadFlagsAreRefused) {
  // An out-of-range port, an unknown flag, non-numeric exit ports and a flag missing its value
  // must each end with exit status 2.
  for (const char* flags : {"--service-port 70000", "--no-such-flag", "--exit-ports a,b", "--pool-size"}) {
    const std::string command = std::string(ORVEX_BINARY_DIR) + "/service/orvex-service " + flags + " > /dev/null 2>&1";
    // std::system returns a wait status, decoded with WIFEXITED and WEXITSTATUS.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << flags;
  }
}

}  // namespace
