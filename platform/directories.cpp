// directories.cpp - the engine's data directory, found from the engine
// library's own path, and the user's home and documents folders.
#include "platform/directories.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "vosk_build_config.h"

namespace vosk::platform {
namespace {

namespace fs = std::filesystem;

// The installed plug-ins' folder, inside the library folder.
constexpr const char *kPluginFolderName = "vosk";

// A lexically normal path without a trailing separator (the root excepted).
std::string Tidy(const fs::path &p) {
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// True when the object that holds `info` is the main program: dladdr then
// names it by argv[0], which may be relative or a bare command name.
bool IsMainProgram(const Dl_info &info) {
  Dl_info mainInfo{};
  auto header = reinterpret_cast<void *>(getauxval(AT_PHDR));
  return header && dladdr(header, &mainInfo) != 0 && mainInfo.dli_fbase == info.dli_fbase;
}

}  // namespace

std::string EngineLibraryPath() {
  Dl_info info{};
  std::error_code ec;
  if (dladdr(reinterpret_cast<void *>(&EngineLibraryPath), &info) == 0 || !info.dli_fname ||
      !*info.dli_fname || IsMainProgram(info)) {
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : Tidy(exe);
  }
  // A library loaded by a relative path was found from the current
  // directory, which the engine never changes.
  fs::path lib = fs::absolute(info.dli_fname, ec);
  return ec ? std::string(info.dli_fname) : Tidy(lib);
}

std::string PluginFolderOf(const std::string &libraryPath) {
  fs::path folder = fs::path(libraryPath).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (fs::is_directory(folder / kPluginFolderName, ec)) folder /= kPluginFolderName;
  return Tidy(folder);
}

std::string EngineDataDirectoryFor(const std::string &libraryPath) {
  fs::path libraryDir = fs::path(libraryPath).parent_path();
  if (libraryDir.empty()) libraryDir = ".";
  fs::path installed = (libraryDir / VOSK_LIBDIR_TO_DATADIR).lexically_normal();
  std::error_code ec;
  if (fs::is_regular_file(installed / kStringListFileName, ec)) return Tidy(installed);
  return Tidy(libraryDir);
}

std::string EngineDataDirectory() {
  std::string library = EngineLibraryPath();
  return library.empty() ? InstalledDataDirectory() : EngineDataDirectoryFor(library);
}

std::string InstalledDataDirectory() { return VOSK_INSTALL_DATADIR; }

std::string UserHomeDirectory() {
  if (const char *home = std::getenv("HOME"); home && *home) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd *found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string UserDocumentsDirectory() {
  // The folder is named as the system finds it: absolute, without "." or
  // ".." steps, doubled separators or a trailing one. The engine compares
  // paths with it as texts, and a name it cannot hold must match every
  // path inside the folder, however the environment spelled it.
  auto named = [](const fs::path &folder) {
    std::error_code ec;
    fs::path full = fs::absolute(folder, ec);
    return Tidy(ec ? folder : full);
  };
  if (const char *docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs) return named(docs);
  const fs::path home = UserHomeDirectory();
  const fs::path documents = home / "Documents";
  std::error_code ec;
  return named(fs::is_directory(documents, ec) ? documents : home);
}

}  // namespace vosk::platform
