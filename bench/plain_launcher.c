/* The yardstick: the launcher's steps written the plainest way in C. It
   repairs closed standard descriptors, ignores SIGPIPE while it runs, finds
   zund beside its own file and becomes it, with its own path first. */
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int fail(const char *why) {
  const char *text = strerror(errno);
  (void)!write(2, "plain_launcher: ", 16);
  (void)!write(2, why, strlen(why));
  (void)!write(2, ": ", 2);
  (void)!write(2, text, strlen(text));
  (void)!write(2, "\n", 1);
  return 126;
}

int main(int argc, char **argv) {
  struct pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  if (poll(standard, 3, 0) >= 0) {
    for (int fd = 0; fd < 3; ++fd) {
      if ((standard[fd].revents & POLLNVAL) && open("/dev/null", O_RDWR) == -1) abort();
    }
  }
  signal(SIGPIPE, SIG_IGN);

  char path[PATH_MAX + 8];
  ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  if (length == -1) return fail("readlink");
  path[length] = '\0';
  char *slash = strrchr(path, '/');
  strcpy(slash ? slash + 1 : path, "zund");

  if (argc > 0) argv[0] = path;
  signal(SIGPIPE, SIG_DFL);
  execv(path, argc > 0 ? argv : (char *[]){path, NULL});
  return fail("execv");
}
