/* Makes main a pointer to a function, beside an ordinary function f. */
int (*main)(void);
int f(void) { return 1; }
