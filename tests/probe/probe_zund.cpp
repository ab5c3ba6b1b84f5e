// Stands in for zund in the black-box tests: records what it was given in
// files beside its own executable, so that a test can compare that with what
// it sent. Only the C library is used, so that it starts fast under load.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

char directory[PATH_MAX];

FILE* open_record(const char* name) {
  char path[PATH_MAX + 32];
  std::snprintf(path, sizeof path, "%s/record.%s", directory, name);
  FILE* file = std::fopen(path, "we");
  if (file == nullptr) std::exit(90);
  return file;
}

void write_entries(const char* name, char* const* entries, int count) {
  FILE* file = open_record(name);
  for (int index = 0; count < 0 ? entries[index] != nullptr : index < count; ++index) {
    std::fwrite(entries[index], 1, std::strlen(entries[index]), file);
    std::fputc('\0', file);
  }
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  const ssize_t length = readlink("/proc/self/exe", directory, sizeof directory - 1);
  if (length <= 0) return 91;
  directory[length] = '\0';
  *std::strrchr(directory, '/') = '\0';

  // Descriptors first, before this program opens any of its own.
  char descriptors[16384];
  std::size_t used = 0;
  DIR* listing = opendir("/proc/self/fd");
  if (listing == nullptr) return 92;
  const int listing_fd = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd == listing_fd) continue;
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t target_length = readlink(link, target, sizeof target - 1);
    target[target_length < 0 ? 0 : target_length] = '\0';
    const int status_flags = fcntl(fd, F_GETFL);
    const int descriptor_flags = fcntl(fd, F_GETFD);
    used += static_cast<std::size_t>(
        std::snprintf(descriptors + used, sizeof descriptors - used, "%d\t%s\t%d\t%d\t%d\n", fd, target,
                      status_flags & O_ACCMODE, descriptor_flags & FD_CLOEXEC, (status_flags & O_PATH) != 0 ? 1 : 0));
    if (used >= sizeof descriptors) return 93;
  }
  closedir(listing);

  write_entries("argv", argv, argc);
  write_entries("env", environ, -1);

  FILE* fds = open_record("fds");
  std::fwrite(descriptors, 1, used, fds);
  std::fclose(fds);

  FILE* status = open_record("status");
  std::fprintf(status, "Pid:\t%d\nPPid:\t%d\n", getpid(), getppid());
  if (FILE* own = std::fopen("/proc/self/status", "re")) {
    char line[512];
    while (std::fgets(line, sizeof line, own)) {
      if (std::strncmp(line, "Sig", 3) == 0 || std::strncmp(line, "ShdPnd", 6) == 0) std::fputs(line, status);
    }
    std::fclose(own);
  }
  std::fclose(status);
  return 0;
}
