/* Initialisers set the lengths here: s gets nine characters plus the terminator, and [5] = 4 makes
   v six elements long. */
char s[] = "abc" "def" "ghi";
int v[] = { 1, 2, 3, [5] = 4 };
char m[2][4] = { "ab", "cd" };
int main(void) { return s[0] + v[1] + m[1][0]; }
