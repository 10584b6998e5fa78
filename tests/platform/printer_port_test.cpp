/*
 * Drives the printer port calls through whole jobs and checks the status bytes and what reaches
 * the destination: a file, a character device or a shell command. A test names the destination in
 * the fake environment, begins a job on a port, sends bytes one at a time, then ends or cancels
 * the job and reads the result back. Ports count from 0 while the variables count from 1, so port
 * 0 reads SELFDOC_LPT1. Failures can show while bytes are sent, at a flush or finish, or only in
 * the outcome of ending the job, and the tests cover each of these moments.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/cp437.h"
#include "platform/headless.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override { installHeadless(h); }
  // Cancelling on each port keeps a job that a failed assertion left open from reaching the next
  // test.
  void TearDown() override {
    for (int port = 0; port < kPrinterPortCount; ++port) printerEndJob(port, true);
  }

  std::string path(const std::string& name) const { return dir.file(name); }

  // Sends every byte once; returns the first status with the time-out bit, or 0.
  static uint8_t sendAll(int port, const std::string& bytes) {
    // Bytes after the refused one are not sent, so a nonzero result means the job was cut short
    // there.
    for (char c : bytes) {
      uint8_t status = biosPrintCharacter(port, static_cast<uint8_t>(c));
      if (status & PrinterTimeOut) return status;
    }
    return 0;
  }

  // Waits (up to 10 s) for the condition; whether it came.
  template <class Condition>
  static bool eventually(Condition condition) {
    for (int i = 0; i < 1000 && !condition(); ++i) usleep(10000);
    return condition();
  }

  // Gone, or a zombie that nobody has reaped yet.
  static bool processEnded(pid_t pid) {
    // The stat line reads like "123 (sleep) Z 1". The name may itself contain parentheses, so the
    // state is looked for after the last one. A process that is gone has no such file, which gives
    // an empty string and npos.
    std::string stat = readFileBytes("/proc/" + std::to_string(pid) + "/stat");
    size_t name = stat.rfind(')');
    return name == std::string::npos || stat.compare(name, 3, ") Z") == 0;
  }

  Headless h;
  TempDirectory dir;
};

TEST_F(PrinterPortTest, TextJobsToAFileAreAppendedAsUtf8) {
  std::string file = path("out.txt");
  // The old line must survive at the front of the result, which shows that the job appends and
  // does not truncate.
  std::ofstream(file) << "old\n";
  h.env["SELFDOC_LPT1"] = file;
  printerBeginJob(0, PrinterMode::Text);
  // Bytes 0x82, 0xa4 and 0x7f are printable in code page 437 and become é, ñ and ⌂, while carriage
  // return, line feed and form feed pass unchanged.
  EXPECT_EQ(sendAll(0, "a\x82\xa4\x7f\r\n\x0c"), 0);
  EXPECT_TRUE(printerEndJob(0, false).ok);
  EXPECT_EQ(readFileBytes(file), "old\na\u00e9\u00f1\u2302\r\n\x0c");
}

// The document's own characters go to a file as UTF-8 and to a device (here a pseudo-terminal in
// raw mode, a character device that can be read back) as their nearest code page 437 bytes.
TEST_F(PrinterPortTest, TheDocumentsOwnCharactersAsUtf8OrCp437) {
  // The character table is shared by the whole process, so the test starts from the plain code
  // page and puts it back at its end.
  useCp437Characters();
  setOwnCharacter(0x80, U'\u0141', 'L');  // Ł
  setOwnCharacter(0x05, U'\u2192', '>');  // →
  // The literal is split because a hex escape takes as many digits as follow: "\x05d" would be the
  // single byte 0x5d. Byte 0x06 has no character of its own set here and must come out unchanged
  // on both routes.
  const std::string job =
      "\x80\x05"
      "d\x82\x06\n";
  std::string file = path("out.txt");
  h.env["SELFDOC_LPT1"] = file;
  printerBeginJob(0, PrinterMode::Text);
  EXPECT_EQ(sendAll(0, job), 0);
  EXPECT_TRUE(printerEndJob(0, false).ok);
  EXPECT_EQ(readFileBytes(file),
            "\u0141\u2192"
            "d\u00e9\x06\n");

  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string device = ptsname(master);
  int slave = open(device.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios raw{};
  tcgetattr(slave, &raw);
  // Without raw mode the terminal would turn the line feed into carriage return and line feed, and
  // the bytes read from the master would differ from those printed.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  h.env["SELFDOC_LPT2"] = device;
  printerBeginJob(1, PrinterMode::Text);
  EXPECT_EQ(sendAll(1, job), 0);
  EXPECT_TRUE(printerEndJob(1, false).ok);
  char got[16] = {};
  ssize_t n = read(master, got, sizeof got);
  EXPECT_EQ(std::string(got, n > 0 ? static_cast<size_t>(n) : 0), "L>d\x82\x06\n");
  close(slave);
  close(master);
  useCp437Characters();
}

TEST_F(PrinterPortTest, RawJobsGoOutByteForByte) {
  std::string file = path("out.ps");
  h.env["SELFDOC_LPT3"] = file;
  std::string all;
  // All 256 values are sent, so NUL, control codes and bytes above 0x7f would each show up if raw
  // mode translated or dropped them.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  printerBeginJob(2, PrinterMode::Raw);
  EXPECT_EQ(sendAll(2, all), 0);
  EXPECT_TRUE(printerEndJob(2, false).ok);
  EXPECT_EQ(readFileBytes(file), all);
}

TEST_F(PrinterPortTest, DestinationsThatCannotBeOpenedAreOffLine) {
  struct Case {
    const char* value;  // null: unset
    int port;
  };
  std::string missingDir = path("no/such/dir/out.txt");
  const Case cases[] = {
      {nullptr, 0},
      {nullptr, 1},
      {"", 0},
      {missingDir.c_str(), 0},
      {"|", 1},
      {"|  ", 2},
      {"/dev/selfdoc-no-such-device", 0},
      {dir.path().c_str(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value ? c.value : "(unset)") + " on port " + std::to_string(c.port));
    // Clearing also removes PATH, so the unset case on port 0 cannot fall back to an lp command.
    h.env.clear();
    if (c.value) h.env["SELFDOC_LPT" + std::to_string(c.port + 1)] = c.value;
    printerBeginJob(c.port, PrinterMode::Text);
    EXPECT_EQ(biosPrintCharacter(c.port, 'x'), PrinterTimeOut | PrinterOffLine);
    // The next byte tries the destination again, with the same result.
    EXPECT_EQ(biosPrintCharacter(c.port, 'x'), PrinterTimeOut | PrinterOffLine);
    EXPECT_TRUE(printerEndJob(c.port, false).ok);
  }
  // Opening a missing device must not create an ordinary file under /dev in its place.
  EXPECT_FALSE(fs::exists("/dev/selfdoc-no-such-device"));
  EXPECT_EQ(biosPrintCharacter(3, 'x') & PrinterTimeOut, PrinterTimeOut);
}

TEST_F(PrinterPortTest, JobsArePipedToTheCommand) {
  std::string file = path("piped.txt");
  h.env["SELFDOC_LPT2"] = "|cat > '" + file + "'";
  printerBeginJob(1, PrinterMode::Text);
  EXPECT_EQ(sendAll(1, "line \x81\n"), 0);
  PrinterJobOutcome outcome = printerEndJob(1, false);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(readFileBytes(file), "line \u00fc\n");
}

TEST_F(PrinterPortTest, ACommandThatFailsIsReportedWithItsFirstLine) {
  // cat drains the input first, so the whole job is accepted and the failure can only appear when
  // the job ends.
  h.env["SELFDOC_LPT1"] = "|cat > /dev/null; echo 'queue Q does not exist' >&2; exit 3";
  printerBeginJob(0, PrinterMode::Text);
  EXPECT_EQ(sendAll(0, "text\n"), 0);
  PrinterJobOutcome outcome = printerEndJob(0, false);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.exitStatus, 3);
  EXPECT_EQ(outcome.output, "queue Q does not exist");
  EXPECT_NE(outcome.command.find("exit 3"), std::string::npos);
}

TEST_F(PrinterPortTest, ACommandThatDiesMidJobStopsTakingData) {
  std::string file = path("head.txt");
  h.env["SELFDOC_LPT1"] = "|head -c 10 > '" + file + "'";
  printerBeginJob(0, PrinterMode::Raw);
  // The job is far larger than a pipe normally buffers, so writing must run into the closed pipe
  // once head has taken its 10 bytes and exited.
  std::string job(300000, 'x');
  job.replace(0, 10, "0123456789");
  // SIGPIPE is ignored: the broken pipe shows as a status, not as the end of the program.
  EXPECT_EQ(sendAll(0, job), PrinterTimeOut | PrinterOutOfPaper);
  EXPECT_EQ(readFileBytes(file), "0123456789");
  EXPECT_EQ(biosPrinterStatus(0), PrinterTimeOut | PrinterOutOfPaper);
  // Retrying runs the command again, which takes the next bytes.
  EXPECT_EQ(biosPrintCharacter(0, 'y'), PrinterSelected);
  EXPECT_TRUE(printerEndJob(0, false).ok);
}

TEST_F(PrinterPortTest, ACommandThatCannotRunIsOffLine) {
  h.env["SELFDOC_LPT1"] = "|selfdoc-no-such-command-here";
  printerBeginJob(0, PrinterMode::Raw);
  // The shell exits with 127 when it finds no such command, and the port shows that as off line,
  // unlike the out-of-paper status of a command that ran and stopped reading.
  EXPECT_EQ(sendAll(0, std::string(300000, 'x')), PrinterTimeOut | PrinterOffLine);
  printerEndJob(0, true);
  // A short job is all written or refused at its end, which reports the failure.
  printerBeginJob(0, PrinterMode::Raw);
  EXPECT_EQ(sendAll(0, "x"), 0);
  PrinterJobOutcome outcome = printerEndJob(0, false);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.exitStatus, 127);
  EXPECT_NE(outcome.output.find("not found"), std::string::npos);
}

TEST_F(PrinterPortTest, ACancelledCommandIsStoppedBeforeItSeesTheEnd) {
  std::string file = path("cancelled.txt");
  // The echo runs only if cat ends normally at the end of its input, so the file would betray a
  // cancel that closed the pipe before stopping the command.
  h.env["SELFDOC_LPT1"] = "|cat > /dev/null && echo submitted > '" + file + "'";
  printerBeginJob(0, PrinterMode::Raw);
  EXPECT_EQ(sendAll(0, std::string(100000, 'x')), 0);
  EXPECT_TRUE(printerEndJob(0, true).ok);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(PrinterPortTest, ACommandThatRunsOnAfterItsInputTimesOut) {
  h.pollsSeeNoKeys = true;
  h.realWaitMs = 0;  // the fake clock runs out the time-out
  std::string file = path("finished");
  std::string child = path("child");
  // The shell records the pid of its background sleep and then waits for it, so the command
  // outlives its input by up to 30 seconds. The last touch would reveal a shell that was allowed
  // to go on.
  h.env["SELFDOC_LPT1"] =
      "|cat > /dev/null; sleep 30 & echo $! > '" + child + "'; wait; touch '" + file + "'";
  printerBeginJob(0, PrinterMode::Text);
  EXPECT_EQ(sendAll(0, "x"), 0);
  EXPECT_EQ(printerFinish(0), PrinterTimeOut);
  // The redirection creates the file before echo fills it, so the wait is for content and not for
  // existence.
  ASSERT_TRUE(eventually([&] { return !readFileBytes(child).empty(); }));
  EXPECT_EQ(printerFinish(0), PrinterTimeOut);  // still running; no second command started
  EXPECT_TRUE(printerEndJob(0, true).ok);
  // Stopped with its whole process group: the shell's own child too.
  pid_t sleeper = std::stoi(readFileBytes(child));
  EXPECT_TRUE(eventually([&] { return processEnded(sleeper); }));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(PrinterPortTest, FinishingWaitsForTheCommand) {
  std::string file = path("finished");
  h.env["SELFDOC_LPT1"] = "|cat > '" + file + "'; exit 0";
  printerBeginJob(0, PrinterMode::Text);
  EXPECT_EQ(sendAll(0, "all"), 0);
  EXPECT_EQ(printerFinish(0), PrinterSelected);
  // The file is read before the job is ended, so its content proves that printerFinish itself
  // waited for cat to write everything.
  EXPECT_EQ(readFileBytes(file), "all");
  EXPECT_TRUE(printerEndJob(0, false).ok);
}

TEST_F(PrinterPortTest, AFullDeviceStopsTakingData) {
  h.env["SELFDOC_LPT1"] = "/dev/full";
  printerBeginJob(0, PrinterMode::Text);
  // Writes to /dev/full fail for lack of space, yet these bytes are accepted because they are
  // still held back. The error shows at the flush, and again at the second one.
  EXPECT_EQ(sendAll(0, "short"), 0);
  EXPECT_EQ(printerFlush(0), PrinterTimeOut | PrinterOutOfPaper);
  EXPECT_EQ(printerFlush(0), PrinterTimeOut | PrinterOutOfPaper);
  printerEndJob(0, true);
}

TEST_F(PrinterPortTest, Lpt1DefaultsToLpWhenItIsOnThePath) {
  fs::create_directory(dir.file("bin"));
  std::string lp = path("bin/lp");
  // The script only has to exist and be executable, since the test asks for the destination and
  // prints nothing.
  std::ofstream(lp) << "#!/bin/sh\n";
  chmod(lp.c_str(), 0755);
  h.env["PATH"] = "/nonexistent:" + path("bin");
  EXPECT_EQ(printerDestination(0), "|lp");
  // The lp default belongs to the first port alone; the second stays without a destination on the
  // same PATH.
  EXPECT_EQ(printerDestination(1), "");
  h.env["SELFDOC_LPT1"] = "/tmp/x";
  EXPECT_EQ(printerDestination(0), "/tmp/x");
  h.env.erase("SELFDOC_LPT1");
  h.env["PATH"] = "/nonexistent";
  EXPECT_EQ(printerDestination(0), "");
}

}  // namespace
