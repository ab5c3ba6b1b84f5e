// Times each way of launching zund in interleaved rounds on one CPU.
//
//   launch_bench ROUNDS WARMUP CPU NAME=PROGRAM...
//
// Each round starts every way once, in an order that rotates from round to
// round, so that drift of the machine (frequency, caches, other load) falls on
// all ways alike and each way can be compared with the others of its round.
// Output: a line of the names, then one line per measured round with the
// wall time of each way from spawn to reaped exit, in nanoseconds, all
// tab-separated; bench/run makes the statistics.

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct Way {
  std::string name;
  std::string program;
};

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "launch_bench: %s\n", message.c_str());
  std::exit(2);
}

std::int64_t now_ns() {
  timespec moment{};
  clock_gettime(CLOCK_MONOTONIC, &moment);
  return std::int64_t{moment.tv_sec} * 1'000'000'000 + moment.tv_nsec;
}

std::int64_t time_one_launch(const Way& way) {
  // The same arguments for every way, so that the launchers forward some.
  char* argv[] = {const_cast<char*>(way.program.c_str()), const_cast<char*>("--bench"),
                  const_cast<char*>("two words"), nullptr};
  const std::int64_t start = now_ns();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ);
  if (spawned != 0) die(way.name + ": cannot start " + way.program + ": " + std::strerror(spawned));
  int status = 0;
  while (waitpid(child, &status, 0) == -1) {
    if (errno != EINTR) die(std::string{"waitpid: "} + std::strerror(errno));
  }
  const std::int64_t end = now_ns();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die(way.name + ": zund did not end with status 0");
  return end - start;
}

void pin_to_cpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) die("cannot pin to CPU " + std::to_string(cpu));
}

std::vector<Way> parse_ways(int argc, char** argv) {
  std::vector<Way> ways;
  for (int index = 4; index < argc; ++index) {
    const std::string entry{argv[index]};
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) die("expected NAME=PROGRAM, got " + entry);
    ways.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
  }
  if (ways.empty()) die("no way of launching zund was given");
  return ways;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) die("usage: launch_bench ROUNDS WARMUP CPU NAME=PROGRAM...");
  const long rounds = std::strtol(argv[1], nullptr, 10);
  const long warmup = std::strtol(argv[2], nullptr, 10);
  if (rounds < 1 || warmup < 0) die("ROUNDS must be at least 1 and WARMUP at least 0");
  pin_to_cpu(static_cast<int>(std::strtol(argv[3], nullptr, 10)));
  std::vector<Way> ways = parse_ways(argc, argv);

  // Printed only at the end, so that no output falls between the launches.
  const std::size_t count = ways.size();
  std::vector<std::vector<std::int64_t>> measured;
  for (long round = 0; round < warmup + rounds; ++round) {
    std::vector<std::int64_t> times(count);
    for (std::size_t step = 0; step < count; ++step) {
      const std::size_t index = (static_cast<std::size_t>(round) + step) % count;
      times[index] = time_one_launch(ways[index]);
    }
    if (round >= warmup) measured.push_back(std::move(times));
  }

  for (std::size_t index = 0; index < count; ++index) {
    std::printf("%s%c", ways[index].name.c_str(), index + 1 < count ? '\t' : '\n');
  }
  for (const std::vector<std::int64_t>& times : measured) {
    for (std::size_t index = 0; index < count; ++index) {
      std::printf("%lld%c", static_cast<long long>(times[index]), index + 1 < count ? '\t' : '\n');
    }
  }
  return 0;
}
