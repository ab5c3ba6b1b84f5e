/* The zund that the benchmark starts: it ends at once, so that what is
   measured is the way of getting to it. */
int main(void) { return 0; }
