/* The floor of the fork-per-connection model, for the dtarvinod benchmark:
 * the parent accepts and forks, the child reads one frame of the server's
 * framing (a 50-byte header with the body length in decimal, NUL-padded,
 * then the body), answers a fixed CHECK_STATUS response in one write and
 * ends; the parent reaps as dtarvinod does, so the children's CPU and page
 * faults reach the parent's counters the same way.
 * Usage: bare_fork_server PORT (on 127.0.0.1). */
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kHeader = 50, kMaxBody = 1 << 20 };

static const char kAnswer[] =
    "<Message><Header><Version>3.1.30_DTARVINO</Version></Header><Body>"
    "<Process>CHECK_STATUS_RESPONSE</Process><Object><Flag>TRUE</Flag>"
    "</Object></Body></Message>";

static void Reap(int sig) {
  int saved = errno;
  (void)sig;
  while (waitpid(-1, NULL, WNOHANG) > 0) {
  }
  errno = saved;
}

static int ReadFull(int fd, char* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = read(fd, buf + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return -1;
    done += (size_t)got;
  }
  return 0;
}

static void Serve(int fd) {
  static char body[kMaxBody];
  char header[kHeader + 1];
  if (ReadFull(fd, header, kHeader) != 0) return;
  header[kHeader] = '\0';
  long length = strtol(header, NULL, 10);
  if (length <= 0 || length > kMaxBody) return;
  if (ReadFull(fd, body, (size_t)length) != 0) return;
  static char out[kHeader + sizeof kAnswer];
  memset(out, 0, kHeader);
  snprintf(out, kHeader, "%zu", sizeof kAnswer);
  memcpy(out + kHeader, kAnswer, sizeof kAnswer);
  ssize_t sent = write(fd, out, sizeof out);
  (void)sent;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: bare_fork_server PORT\n", stderr);
    return 2;
  }
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  struct sockaddr_in address;
  memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons((unsigned short)atoi(argv[1]));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
      listen(listener, 1024) != 0) {
    perror("bare_fork_server");
    return 1;
  }
  struct sigaction reap;
  memset(&reap, 0, sizeof reap);
  reap.sa_handler = Reap;
  sigemptyset(&reap.sa_mask);
  sigaction(SIGCHLD, &reap, NULL);
  for (;;) {
    int fd = accept(listener, NULL, NULL);
    if (fd < 0) continue;
    pid_t pid = fork();
    if (pid == 0) {
      close(listener);
      Serve(fd);
      close(fd);
      _exit(0);
    }
    close(fd);
  }
}
