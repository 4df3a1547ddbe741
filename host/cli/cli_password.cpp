#include "host/cli/cli_password.h"

#include <openssl/crypto.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace tikra::cli {
namespace {

// The terminal's settings before the echo went off, for the signal handler.
termios savedTerminal{};

void restoreAndDie(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Echo off for as long as it lives; Ctrl-C or a kill in between still gives the echo back.
// Ctrl-Z is left to the shell, which keeps a stopped job's terminal settings and brings them back
// with the job, so the echo stays off after `fg`.
class QuietTerminal {
 public:
  QuietTerminal() {
    tcgetattr(STDIN_FILENO, &savedTerminal);
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    for (const int signal : kSignals) previous_.push_back(::signal(signal, restoreAndDie));
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  ~QuietTerminal() {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::signal(kSignals[i], previous_[i]);
  }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  std::vector<sighandler_t> previous_;
};

// One line of stdin without its line ending. The buffer grows by copying into a larger one and
// wiping the old, so no copy of the bytes is left in freed memory.
safety::Secret readLine() {
  std::vector<char> buffer(256);
  std::size_t length = 0;
  char c = 0;
  while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
    if (length == buffer.size()) {
      std::vector<char> larger(buffer.size() * 2);
      std::copy(buffer.begin(), buffer.end(), larger.begin());
      OPENSSL_cleanse(buffer.data(), buffer.size());
      buffer.swap(larger);
    }
    buffer[length++] = c;
  }
  if (length > 0 && buffer[length - 1] == '\r') --length;
  safety::Secret secret(std::string_view(buffer.data(), length));
  OPENSSL_cleanse(buffer.data(), buffer.size());
  OPENSSL_cleanse(&c, 1);
  return secret;
}

}  // namespace

safety::Secret readPassword(std::ostream& prompt) {
  if (isatty(STDIN_FILENO) != 1) return readLine();
  // The echo goes off before the prompt shows, so nothing typed after it can be echoed.
  auto secret = [&prompt] {
    QuietTerminal quiet;
    prompt << "Password: " << std::flush;
    return readLine();
  }();
  prompt << '\n';
  return secret;
}

}  // namespace tikra::cli
