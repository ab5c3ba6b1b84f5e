#pragma once

// The byte routines behind memcpy and the others: the plain loops, which on
// this architecture are as short as anything of its own would be.
#include "platform/bare/byte_loops.hpp"
