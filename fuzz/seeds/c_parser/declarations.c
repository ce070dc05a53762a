/* Exercises declaration syntax: bit-fields, an anonymous union, function pointers, implicit int,
   old-style parameters, and a typedef name T that inner blocks redeclare as a variable. */
typedef unsigned long size_t;
typedef int T;
struct s { int a : 3; const : 2; struct s *next; union { int b; char c[4]; }; } v = { 1, 0 };
enum e { A, B = 5, C, };
int *p[3], (*q)[3], (*fp)(int, ...), x[2][3] = { { 1 }, 2 };
char *const cp;
static x2;
extern int ea[];
typeof(int **) t1;
typeof(v) t2;
int f(int a, char *b);
int g(a, b) int a; char *b; { return a; }
h() { }
void k(int (y), int v[]) { { int T; T = 1; } { long T; } unsigned int (*T)(void); }
