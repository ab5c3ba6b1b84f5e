#pragma once

// Marks a constant that a launch which succeeds reads. The release binary's
// link puts these beside the launch's code, on the file's first page, so
// that such a launch reads no other; any other constant lies on the pages
// behind, which only a failure reads. Elsewhere the section is one more
// part of .rodata.
#define ZUND_HOT_DATA [[gnu::section(".rodata.hot")]]
