#pragma once

// Marks a constant that a launch which succeeds reads. The release binary's
// link puts these beside the launch's code, on the page that every launch
// maps anyway; any other constant lies in the part of the file that only a
// failure touches. Elsewhere the section is one more part of .rodata.
#define ZUND_HOT_DATA [[gnu::section(".rodata.hot")]]
