#include "launcher/sibling_path.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

#include <cstddef>
#include <ostream>
#include <string>

namespace zund {
namespace {

struct ReplaceCase {
  std::string before;
  std::string after;
};

// The paths hold raw bytes: shown escaped, as GoogleTest shows strings.
void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << testing::PrintToString(c.before); }

class ReplaceFileName : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceFileName, GivesTheSiblingPath) {
  PathBuffer path{GetParam().before};
  replace_file_name(path, "zund");
  EXPECT_EQ(path.view(), GetParam().after) << "from " << testing::PrintToString(GetParam().before);
}

// One case per line reads as a table; keep it so.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfLastComponent, ReplaceFileName,
    testing::Values(ReplaceCase{"/opt/tools/zund-cli", "/opt/tools/zund"},
                    ReplaceCase{"/opt/tools/zund-cli (deleted)", "/opt/tools/zund"},
                    ReplaceCase{"/zund-cli", "/zund"},
                    ReplaceCase{"/", "/zund"},
                    ReplaceCase{"/opt/tools/..", "/opt/tools/../zund"},
                    ReplaceCase{"/opt/tools/", "/opt/zund"},
                    ReplaceCase{"/opt/tools/.", "/opt/zund"},
                    ReplaceCase{"/opt/./zund-cli", "/opt/zund"},
                    ReplaceCase{"/opt//tools//zund-cli", "/opt//tools/zund"},
                    ReplaceCase{"/.", "/./zund"},
                    ReplaceCase{"zund-cli", "zund"},
                    ReplaceCase{"./zund-cli", "./zund"},
                    ReplaceCase{".", "./zund"},
                    ReplaceCase{"", "zund"},
                    // Beyond the obvious: the marker kept, separators and "." pieces
                    // behind the name dropped, odd bytes treated as a name.
                    ReplaceCase{"./", "./zund"},
                    ReplaceCase{"..", "../zund"},
                    ReplaceCase{".hidden", "zund"},
                    ReplaceCase{"/a/b//.//./", "/a/zund"},
                    ReplaceCase{"//", "//zund"},
                    ReplaceCase{std::string{"/opt/\xff\xfe/z\x01"}, std::string{"/opt/\xff\xfe/zund"}}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return test::name_from_bytes(info.param.before); });
// clang-format on

TEST(AppendComponent, LooksOnlyAtTheLastByte) {
  PathBuffer path{"/opt"};
  append_component(path, "zund");
  EXPECT_EQ(path.view(), "/opt/zund");
  path = "/opt/";
  append_component(path, "zund");
  EXPECT_EQ(path.view(), "/opt/zund");
  path = "";
  append_component(path, "zund");
  EXPECT_EQ(path.view(), "zund");
}

// Past the bytes held in place: the sibling's path, longer than the own path
// when the file name is short, moves to a block with every byte kept.
TEST(ReplaceFileName, GrowsPastTheBytesHeldInPlace) {
  for (const std::size_t length : {LINK_BUFFER_INITIAL_CAPACITY - 2, LINK_BUFFER_INITIAL_CAPACITY - 1}) {
    std::string directory(length - 2, 'd');
    directory[0] = '/';
    PathBuffer path{directory + "/z"};
    replace_file_name(path, "zund");
    EXPECT_EQ(path.view(), directory + "/zund") << "from a path of " << length << " bytes";
  }
}

TEST(RemoveLastComponent, NeverRemovesTheLeadingPart) {
  PathBuffer path{"/zund-cli"};
  remove_last_component(path);
  EXPECT_EQ(path.view(), "/");
  path = "./zund-cli";
  remove_last_component(path);
  EXPECT_EQ(path.view(), ".");
}

}  // namespace
}  // namespace zund
