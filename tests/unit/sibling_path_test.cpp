#include "launcher/sibling_path.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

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
                    ReplaceCase{"a/.x", "a/zund"},
                    ReplaceCase{"/a/b//.//./", "/a/zund"},
                    ReplaceCase{"//", "//zund"},
                    ReplaceCase{std::string{"/opt/\xff\xfe/z\x01"}, std::string{"/opt/\xff\xfe/zund"}}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return test::name_from_bytes(info.param.before); });
// clang-format on

// The short road for the kernel's target: every path it takes ends as the
// general road ends it; the rest it leaves untouched. Paths of the kernel's
// shape, a deletion marker or odd bytes in the name included, are taken; a
// "." beside the last "/" leaves even a kernel's path to the general road.
struct ShortRoadCase {
  std::string path;
  bool taken;
};

void PrintTo(const ShortRoadCase& c, std::ostream* out) { *out << testing::PrintToString(c.path); }

class ReplacePlainLastName : public testing::TestWithParam<ShortRoadCase> {};

TEST_P(ReplacePlainLastName, GivesTheGeneralBytesOrLeavesThePath) {
  PathBuffer general{GetParam().path};
  replace_last_component(general, "zund");
  PathBuffer short_road{GetParam().path};
  ASSERT_EQ(replace_plain_last_name(short_road, "zund"), GetParam().taken);
  EXPECT_EQ(short_road.view(), GetParam().taken ? general.view() : std::string_view{GetParam().path});
  // Either road, as the launch takes them: the general bytes, and whether
  // the short road made them.
  PathBuffer either{GetParam().path};
  EXPECT_EQ(replace_file_name(either, "zund"), GetParam().taken);
  EXPECT_EQ(either.view(), general.view());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    KernelShapedOrNot, ReplacePlainLastName,
    testing::Values(ShortRoadCase{"/opt/tools/zund-cli", true},
                    ShortRoadCase{"/opt/tools/zund-cli (deleted)", true},
                    ShortRoadCase{"/zund-cli", true},
                    ShortRoadCase{std::string{"/opt/\xff\xfe/z\x01"}, true},
                    ShortRoadCase{"/opt/../zund-cli", false},
                    ShortRoadCase{"/opt/v1./zund-cli", false},
                    ShortRoadCase{"/opt/.x/...", false},
                    ShortRoadCase{"/opt/.x", false},
                    ShortRoadCase{"/", false},
                    ShortRoadCase{"/opt/tools/", false},
                    ShortRoadCase{"/opt/tools/.", false},
                    ShortRoadCase{"/opt/tools/..", false},
                    ShortRoadCase{"/opt/./zund-cli", false},
                    ShortRoadCase{"/./zund-cli", false},
                    ShortRoadCase{"/opt//zund-cli", false},
                    ShortRoadCase{"//zund-cli", false},
                    ShortRoadCase{"zund-cli", false},
                    ShortRoadCase{"./zund-cli", false},
                    ShortRoadCase{"", false}),
    [](const testing::TestParamInfo<ShortRoadCase>& info) { return test::name_from_bytes(info.param.path); });
// clang-format on

// A name that does not fit the room in place is left to the general road,
// which grows the buffer.
TEST(ReplacePlainLastName, LeavesANameThatDoesNotFitToTheGeneralRoad) {
  std::string directory(LINK_BUFFER_INITIAL_CAPACITY - 3, 'd');
  directory[0] = '/';
  PathBuffer path{directory + "/z"};
  EXPECT_FALSE(replace_plain_last_name(path, "zund"));
  EXPECT_EQ(path.view(), directory + "/z");
}

// An empty name leaves the parent with its "/", on either road.
TEST(ReplacePlainLastName, TakesAnEmptyNameAsTheGeneralRoadDoes) {
  PathBuffer general{"/opt/zund-cli"};
  replace_last_component(general, "");
  PathBuffer short_road{"/opt/zund-cli"};
  ASSERT_TRUE(replace_plain_last_name(short_road, ""));
  EXPECT_EQ(short_road.view(), "/opt/");
  EXPECT_EQ(general.view(), "/opt/");
}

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
