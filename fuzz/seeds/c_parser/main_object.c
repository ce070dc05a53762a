/* Makes main an initialised int object instead of a function. */
int main = 5;
