/* Declares arrays at the edge of 32-bit sizes: b alone has 2^20 times 2^12, that is 2^32,
   elements. */
char a[4294967295u];
int b[1 << 20][1 << 12];
int main(void) { return ~-~-~-a[0]; }
