/*
** vosk_register.c - the installer's registration step: loads a library of
** the engine (libvosk.so or a plug-in) and calls its DllRegisterServer, or
** with -u its DllUnregisterServer, printing the result.
**
**   vosk-register [-u] [--] LIBRARY...
**   vosk-register --help
**
** Each library is loaded by the path given (a name without a slash is
** taken in the current directory, never searched for). The exit status is
** 0 when every call answered 0, else 1. The entries go into the settings
** file the engine reads (VOSK_SETTINGS_FILE overrides its location). A
** library whose writes fail (a full disk) leaves the settings file as it
** was and says why on standard error, naming the file.
*/
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int (*RegistrationEntry)(void);

/* 0 when the library's entry answered 0. */
static int RunEntry(const char *library, const char *entryName) {
  char path[4096];
  /* dlopen searches the library path for a bare name: anchor it here. */
  if (strchr(library, '/') == NULL) {
    if (snprintf(path, sizeof path, "./%s", library) >= (int)sizeof path) {
      fprintf(stderr, "vosk-register: %s: path too long\n", library);
      return 1;
    }
    library = path;
  }
  void *handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == NULL) {
    fprintf(stderr, "vosk-register: %s\n", dlerror());
    return 1;
  }
  RegistrationEntry entry;
  *(void **)&entry = dlsym(handle, entryName);
  if (entry == NULL) {
    fprintf(stderr, "vosk-register: %s has no %s\n", library, entryName);
    dlclose(handle);
    return 1;
  }
  const int result = entry();
  printf("%s: %s returned %d\n", library, entryName, result);
  dlclose(handle);
  return result == 0 ? 0 : 1;
}

static const char kUsage[] =
    "usage: vosk-register [-u] [--] LIBRARY...\n"
    "Calls DllRegisterServer (with -u DllUnregisterServer) of each library,\n"
    "which writes its entries into the settings file (VOSK_SETTINGS_FILE\n"
    "names another).\n";

int main(int argc, char **argv) {
  const char *entryName = "DllRegisterServer";
  int first = 1;
  /* Options come before the libraries; "--" ends them. */
  for (; first < argc && argv[first][0] == '-'; ++first) {
    if (strcmp(argv[first], "--") == 0) {
      ++first;
      break;
    }
    if (strcmp(argv[first], "-h") == 0 || strcmp(argv[first], "--help") == 0) {
      fputs(kUsage, stdout);
      return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 2;
    }
    if (strcmp(argv[first], "-u") != 0) {
      fprintf(stderr, "vosk-register: unknown option %s\nTry 'vosk-register --help' for more information.\n",
              argv[first]);
      return 2;
    }
    entryName = "DllUnregisterServer";
  }
  if (first >= argc) {
    fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) status |= RunEntry(argv[i], entryName);
  return status;
}
