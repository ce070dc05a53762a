/* Makes main an object of a struct type defined in the same declaration. */
struct s { int a; } main;
char other[10];
