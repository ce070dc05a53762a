/* Packs C statements and GNU extensions into one function: loops, labels inside a switch,
   statement expressions, compound literals, inline assembly and the __ZANTHEK_ quantifiers. */
int main(int argc, char **argv)
{
  int i, n = argc, s = 0;
  for(i = 0; i < n; i++)
    if(i % 2) continue; else s += i;
  for(int j = 0;;) break;
  while(n) n--;
  do s++; while(s < 3);
  switch(s) { case 1: L: s = 2; default: goto L; }
  s = ({ int t = s; t * 2; });
  /* With the middle operand omitted, a non-zero s yields itself, otherwise 1. */
  s = s ? : 1;
  s = (int)sizeof(struct { int a; }) + sizeof s + __alignof__(double);
  s = ((struct s { int a; }){ .a = 1 }).a + ((int[]){ 1, 2 })[1];
  s = __builtin_offsetof(struct s, a);
  asm volatile("" : "=r"(s) : "r"(n) : "memory");
  s = __ZANTHEK_forall { int i; i < n } && __ZANTHEK_exists { int k; k };
  s = a[1][2] + f(1, 2)(3) + p->q.r + *p++ + -~!x + (a, b) + "ab" "cd"[0];
  return s;
}
