/* Added to the linker's own script for the release binary. A launch that
   succeeds runs only the code and reads only the constants of the
   .text.hot and .rodata.hot input sections; they follow the ELF header in
   the first segment. Everything else (the failure paths, the errno texts,
   the rare branches) goes to a second one, which such a launch never
   touches. At its first fault the kernel maps every cached page of the
   faulting segment at once (fault-around), and the exec of zund unmaps them
   again: the pages of the second segment are then never mapped at all.

   The gap of one whole maximum page size makes the linker start a new
   segment; keeping the address's offset within the page keeps the file
   without padding, the second segment beginning in the file right where the
   first ends.

   GCC puts main in .text.startup whatever its attributes (in this program
   nothing else goes there), and the launch's code loads a few vector and
   number constants from the pools it makes itself (.rodata.cst*, a few
   dozen bytes in the whole program). */
SECTIONS
{
  .text.hot : { *(.text.hot .text.hot.*) *(.text.startup .text.startup.*) }
  .rodata.hot : { *(.rodata.hot .rodata.hot.*) *(.rodata.cst*) }
  . = ALIGN (CONSTANT (MAXPAGESIZE)) + CONSTANT (MAXPAGESIZE) + (. & (CONSTANT (MAXPAGESIZE) - 1));
}
INSERT AFTER .note.gnu.build-id;
