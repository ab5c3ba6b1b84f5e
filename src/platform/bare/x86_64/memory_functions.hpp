#pragma once

// The byte routines behind memcpy and the others: the string instructions.
#include "platform/bare/x86_string_instructions.hpp"
