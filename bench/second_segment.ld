/* For the split anchor: the five-call program's code and link name
   (.text.hot, .rodata.hot) behind the ELF header in a first segment, and
   the rest of the file, its padding, in a second one that nothing touches.

   The gap of one whole maximum page size makes the linker start a new
   segment; keeping the address's offset within the page keeps the file
   without padding, the second segment beginning in the file right where the
   first ends. */
SECTIONS
{
  .text.hot : { *(.text.hot .text.hot.*) }
  .rodata.hot : { *(.rodata.hot .rodata.hot.*) }
  . = ALIGN (CONSTANT (MAXPAGESIZE)) + CONSTANT (MAXPAGESIZE) + (. & (CONSTANT (MAXPAGESIZE) - 1));
}
INSERT AFTER .note.gnu.build-id;
