/* The TOC, which every access to the program's constants goes through r2 to,
   placed with the constants and read-only. The linker creates a .got for it
   even when it holds nothing, and a static link writes nothing there at run
   time; left where the default script has it, the section is writable and
   becomes a second, writable LOAD segment of its own. Added to the default
   script, before the section it has for .got, which then stays empty and is
   dropped. The READONLY type takes GNU ld 2.38 or later. */
SECTIONS {
  .got (READONLY) : { *(.got .toc) }
}
INSERT AFTER .rodata;
