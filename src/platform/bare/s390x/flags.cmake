# Nothing of its own: the compiler keeps the frame pointer (r11) in leaf
# functions too with -fno-omit-frame-pointer alone, and marks nothing that
# would add a program header.
