/*
 * Checks that the argument entries come straight from the start record: the count says how many
 * there are, and each keeps its recorded address and bytes.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "launcher/launcher.hpp"

namespace zund {
namespace {

// Views compare by content, where the char pointers themselves would compare by address.
std::vector<std::string_view> entries(std::span<char* const> arguments) { return {arguments.begin(), arguments.end()}; }

TEST(CollectArguments, GivesEveryRecordedEntryByteForByte) {
  char name[] = "zund-cli";
  char empty[] = "";
  char odd[] = "\xff\xfe\n";
  char* vector[] = {name, empty, odd, nullptr};
  const StartRecord start{3, vector, nullptr};
  EXPECT_EQ(entries(collect_arguments(start)), (std::vector<std::string_view>{"zund-cli", "", "\xff\xfe\n"}));
  // The entries are the recorded bytes themselves, not copies of them.
  EXPECT_EQ(collect_arguments(start)[2], odd);
}

TEST(CollectArguments, ACountOfZeroGivesNoEntries) {
  char* vector[] = {nullptr};
  const StartRecord start{0, vector, nullptr};
  EXPECT_TRUE(collect_arguments(start).empty());
}

}  // namespace
}  // namespace zund
