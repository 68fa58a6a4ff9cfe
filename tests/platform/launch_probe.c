/* launch_probe.c - a program for the launch tests. It writes its working
** directory and then each argument, one per line, into the file named by
** its first argument, through a temporary name so that a reader sees the
** whole record or none. */
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.part", argv[1]);
  FILE *f = fopen(temporary, "w");
  if (f == NULL) return 1;
  char directory[4096];
  fprintf(f, "%s\n", getcwd(directory, sizeof directory) != NULL ? directory : "?");
  for (int i = 0; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
  fclose(f);
  return rename(temporary, argv[1]) == 0 ? 0 : 1;
}
