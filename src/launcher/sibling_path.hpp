#pragma once

#include <string_view>

#include "launcher/path_buffer.hpp"

// Pure editing of a path's bytes: nothing here asks the system anything.
namespace zund {

// Replaces the last component of `path` with `name` when that component is a
// plain file name; after "..", "/", "." or nothing, `name` is only appended.
void replace_file_name(PathBuffer& path, std::string_view name);

// Cuts `path`, whose last component is a plain file name, back to its parent.
void remove_last_component(PathBuffer& path);

// Appends `name`, with one "/" first unless the path is empty or ends in one.
void append_component(PathBuffer& path, std::string_view name);

}  // namespace zund
