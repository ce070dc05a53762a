/* Jumps forward into a block past the declaration of a, an array whose length n is known only at
   run time. */
void f(int n)
{
  goto l;
  {
    int a[n];
  l:
    a[0] = 1;
  }
}
int main(void) { f(2); return 0; }
