# 0 "g.c"
# 0 "<built-in>"
# 0 "<command-line>"
# 1 "/usr/include/stdc-predef.h" 1 3 4
# 0 "<command-line>" 2
# 1 "g.c"
# 1 "h.h" 1
typedef int T;
T y;
# 2 "g.c" 2

int x = 3;
char *s = "a\x41\101";
