/*
 * Checks that collect_arguments rebuilds its list from the vector last given to record_arguments,
 * on each call.
 */
#include "runtime/recorded_arguments.hpp"
#include "launcher/launcher.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zund {
namespace {

TEST(CollectArguments, CopiesEveryRecordedEntryByteForByte) {
  char name[] = "zund-cli";
  char empty[] = "";
  char odd[] = "\xff\xfe\n";
  char* vector[] = {name, empty, odd, nullptr};
  record_arguments(3, vector);
  EXPECT_EQ(collect_arguments(), (std::vector<OsString>{"zund-cli", "", "\xff\xfe\n"}));
  // Changes only the test's own array, so a list kept from the first call would still begin with
  // \xff.
  odd[0] = 'x';
  EXPECT_EQ(collect_arguments()[2], "x\xfe\n") << "read afresh from the recorded vector";
}

TEST(CollectArguments, ACountOfZeroGivesNoEntries) {
  char* vector[] = {nullptr};
  record_arguments(0, vector);
  EXPECT_TRUE(collect_arguments().empty());
}

}  // namespace
}  // namespace zund
