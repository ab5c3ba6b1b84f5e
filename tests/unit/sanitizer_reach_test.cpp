// Built only into sanitized builds. The program replaces the whole global
// operator new family with one that goes through malloc; these cases make sure
// the sanitizers still see the blocks handed out that way and stop at the
// first fault, so that a clean sanitized run of the suite means something.
#include <sanitizer/common_interface_defs.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

// The test preset sends sanitizer output to report files; the child of a
// death test must show its report on standard error instead, where the death
// test looks for it, and leave no report file behind.
void report_on_stderr() { __sanitizer_set_report_path("stderr"); }

TEST(SanitizerReachDeathTest, SeesOverflowAndReuseOfBlocksFromTheOwnOperatorNew) {
  EXPECT_DEATH(
      {
        report_on_stderr();
        char* volatile block = new char[8];
        block[8] = 1;
      },
      "heap-buffer-overflow");
  EXPECT_DEATH(
      {
        report_on_stderr();
        int* volatile block = new int{1};
        delete block;
        *block = 2;
      },
      "heap-use-after-free");
}

TEST(SanitizerReachDeathTest, UndefinedBehaviourEndsTheProcess) {
  EXPECT_DEATH(
      {
        report_on_stderr();
        volatile int large = INT_MAX;
        volatile int sum = large + 1;
        (void)sum;
      },
      "signed integer overflow");
}

}  // namespace
