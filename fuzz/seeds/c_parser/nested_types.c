/* Nests a self-referential struct directly, in an array and inside a union, and reaches its
   members through chained access. */
struct s { int a; struct s *next; };
struct t { struct s first; struct s rest[2]; };
union u { struct t x; int y; };
int main(void) { struct t v; v.first.a = 1; return v.rest[1].a; }
