/* Added to the linker's own script for the release binary. A launch that
   succeeds runs only the code and reads only the constants of the
   .text.hot and .rodata.hot input sections; they follow the ELF header at
   the start of the one segment, so that such a launch touches the file's
   first page and no other. The kernel still maps every cached page of the
   segment at the first fault (fault-around), and the exec of zund unmaps
   them again, which is why the file is kept small as a whole: a second
   segment for the rare code would keep its pages unmapped, but costs the
   exec and the exit one more mapping, more than those pages cost.

   GCC puts main in .text.startup whatever its attributes (in this program
   nothing else goes there), and the launch's code loads a few vector and
   number constants from the pools it makes itself (.rodata.cst*, a few
   dozen bytes in the whole program). */
SECTIONS
{
  .text.hot : { *(.text.hot .text.hot.*) *(.text.startup .text.startup.*) }
  .rodata.hot : { *(.rodata.hot .rodata.hot.*) *(.rodata.cst*) }
}
INSERT AFTER .note.gnu.build-id;
