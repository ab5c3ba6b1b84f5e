// Does nothing: linked the way the launcher is, its system calls are those of
// the C library's own start-up, which the budget test subtracts.
int main() { return 0; }
