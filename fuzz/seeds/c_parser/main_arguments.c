/* Gives main its three-parameter form, with envp after argc and argv. */
int main(int argc, char **argv, char **envp) { return argc; }
