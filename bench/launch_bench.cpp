// Launches each way of starting zund in interleaved rounds on one CPU, and
// reports per launch its wall time or its page faults.
//
//   launch_bench time|faults ROUNDS WARMUP CPU NAME=PROGRAM...
//
// Each round starts every way once, in an order shuffled afresh for every
// round (from a fixed seed, so a run can be repeated), so that drift of the
// machine (frequency, caches, other load) falls on all ways alike and each way
// can be compared with the others of its round. The order must not merely
// rotate: each way would then always follow the same other way, and one that
// follows a heavy way (a launcher over glibc, the shell) pays for the caches
// that way left cold. Run so, the same binary measured 0.06 times the
// five-call program's overhead slower in one place than in the next. The
// first WARMUP rounds are run and not reported.
//
// time: nanoseconds from the spawn to the reaped exit.
// faults: the minor page faults of the launched process through its end
// (wait4's ru_minflt), with address randomisation turned off for it, so that
// where the stack and its strings lie, and so which pages they touch, is
// the same at every launch.
//
// Output: a line of the names, then one line per reported round with each
// way's figure, all tab-separated; bench/run makes the statistics.

#include <sched.h>
#include <spawn.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>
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

struct Launch {
  std::int64_t nanoseconds;
  long minor_faults;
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

Launch launch_once(const Way& way) {
  // The same arguments for every way, so that the launchers forward some.
  char* argv[] = {const_cast<char*>(way.program.c_str()), const_cast<char*>("--bench"), const_cast<char*>("two words"),
                  nullptr};
  const std::int64_t start = now_ns();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ);
  if (spawned != 0) die(way.name + ": cannot start " + way.program + ": " + std::strerror(spawned));
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) == -1) {
    if (errno != EINTR) die(std::string{"wait4: "} + std::strerror(errno));
  }
  const std::int64_t end = now_ns();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die(way.name + ": zund did not end with status 0");
  return {end - start, usage.ru_minflt};
}

void pin_to_cpu(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) die("cannot pin to CPU " + std::to_string(cpu));
}

// The persona is inherited through the spawn and kept across exec; this
// process's own layout, made at its exec, stays as it was.
void turn_off_address_randomisation() {
  const int persona = personality(0xffffffff);
  if (persona == -1 || personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) == -1) {
    die(std::string{"cannot turn off address randomisation: "} + std::strerror(errno));
  }
  if ((personality(0xffffffff) & ADDR_NO_RANDOMIZE) == 0) die("address randomisation stayed on");
}

std::vector<Way> parse_ways(int argc, char** argv) {
  std::vector<Way> ways;
  for (int index = 5; index < argc; ++index) {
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
  if (argc < 6) die("usage: launch_bench time|faults ROUNDS WARMUP CPU NAME=PROGRAM...");
  const std::string measure{argv[1]};
  if (measure != "time" && measure != "faults") die("measure time or faults, not " + measure);
  const long rounds = std::strtol(argv[2], nullptr, 10);
  const long warmup = std::strtol(argv[3], nullptr, 10);
  if (rounds < 1 || warmup < 0) die("ROUNDS must be at least 1 and WARMUP at least 0");
  pin_to_cpu(static_cast<int>(std::strtol(argv[4], nullptr, 10)));
  if (measure == "faults") turn_off_address_randomisation();
  const std::vector<Way> ways = parse_ways(argc, argv);

  // Printed only at the end, so that no output falls between the launches.
  const std::size_t count = ways.size();
  std::vector<std::vector<std::int64_t>> reported;
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937_64 shuffler{20261220};
  for (long round = 0; round < warmup + rounds; ++round) {
    std::vector<std::int64_t> figures(count);
    std::shuffle(order.begin(), order.end(), shuffler);
    for (const std::size_t index : order) {
      const Launch launch = launch_once(ways[index]);
      figures[index] = measure == "time" ? launch.nanoseconds : launch.minor_faults;
    }
    if (round >= warmup) reported.push_back(std::move(figures));
  }

  for (std::size_t index = 0; index < count; ++index) {
    std::printf("%s%c", ways[index].name.c_str(), index + 1 < count ? '\t' : '\n');
  }
  for (const std::vector<std::int64_t>& figures : reported) {
    for (std::size_t index = 0; index < count; ++index) {
      std::printf("%lld%c", static_cast<long long>(figures[index]), index + 1 < count ? '\t' : '\n');
    }
  }
  return 0;
}
