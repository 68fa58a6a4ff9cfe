// saved_edits_reopen_test.cpp - every kind of edit (a definition, the
// system variables, a file merged in) of every kind of module (the model,
// a plain module, a library, a linked module, a linked library), saved by
// every road a host or a statement has: the file written reopens to what
// the engine held, and no file of a module nobody changed is rewritten; or
// the save is refused with its reason and an error class and writes
// nothing. Both model formats, the C API and automation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/automation_fixture.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::ReadWhole;

// Model M holds Own := 1, plain module P (Q := 2), library T (R := 3),
// linked module L from sub/l (index Day, B := 1, Pages := Day * B) and
// linked library K from k (C := 4).
// Each kind gets its own system variables typed while it is current: the
// Time index, the sample size and the seed.
struct Kind {
  const char *module, *word, *tag, *variable;
  bool ownFile;  // kept in a file of its own inside the model
  std::vector<const char *> settings;
};
const Kind kKinds[] = {
    {"M", "Model", "model", "Own", false, {"Time := 1..3"}},
    {"P", "Module", "module", "Q", false, {"Randomseed := 7"}},
    {"T", "Library", "library", "R", false, {"SampleSize := 250", "Time := 2..4"}},
    {"L", "Linkmodule", "linkmodule", "B", true, {"SampleSize := 250", "Randomseed := 7"}},
    {"K", "Linklibrary", "linklibrary", "C", true, {"Time := 1..2", "SampleSize := 40"}},
};

enum class Edit { kDefinition, kSystemVariables, kMerge };
const Edit kEdits[] = {Edit::kDefinition, Edit::kSystemVariables, Edit::kMerge};
const char *EditName(Edit e) {
  return e == Edit::kDefinition ? "definition" : e == Edit::kSystemVariables ? "system variables" : "merge";
}

std::string Element(const char *tag, const char *name, const std::string &inner) {
  return std::string("<") + tag + " name=\"" + name + "\">\n" + inner + "</" + tag + ">\n";
}
std::string VariableText(bool xml, const char *word, const char *name, const char *definition) {
  if (xml) return Element(word[0] == 'I' ? "index" : "variable", name, std::string("<definition>") + definition +
                                                                          "</definition>\n");
  return std::string(word) + " " + name + "\r\nDefinition: " + definition + "\r\n\r\n";
}
std::string ModuleText(bool xml, const Kind &k, const std::string &inner) {
  if (xml) return Element(k.tag, k.module, inner);
  return std::string(k.word) + " " + k.module + "\r\n\r\n" + inner + "Close " + k.module + "\r\n\r\n";
}
std::string FileText(bool xml, const std::string &body) {
  return xml ? "<?xml version=\"1.0\"?>\n<qorx>" + body + "</qorx>\n" : body;
}
std::string IncludeText(bool xml, const Kind &k, const std::string &file) {
  const std::string record = std::string("0,") + k.word + " " + k.module + ",2,2,0," + (xml ? "1," : "0,") + file;
  return xml ? "<include fileinfo=\"" + record + "\"></include>\n" : "Include " + record + "\r\n\r\n";
}

// The file's identity on disk: a save replaces a file by a new one.
ino_t Inode(const std::string &path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

// The fixture's files and probes, shared by the C API and automation tests.
class SavedEdits {
 public:
  explicit SavedEdits(const std::filesystem::path &home) : home_(home) {}

  std::string Path(const std::string &relative) const { return (home_ / relative).string(); }
  // The file name of the stem in the model's format.
  std::string Named(const char *stem) const {
    std::string name(stem);
    name += xml_ ? ".xml" : ".qel";
    return name;
  }
  std::string Model() const { return Path(Named("m")); }
  std::string Copy() const { return Path(Named("other/copy")); }
  std::string Linked(const Kind &k) const { return Path(Named(k.module[0] == 'L' ? "sub/l" : "k")); }
  std::string Merged() const { return Path(Named("merged")); }

  // Writes the model's files by hand (the model's without its file
  // record).
  void WriteFiles(bool xml) {
    xml_ = xml;
    std::filesystem::remove_all(home_ / "sub");
    std::filesystem::create_directory(home_ / "sub");
    Write(Named("sub/l"), FileText(xml, ModuleText(xml, kKinds[3],
                                                  VariableText(xml, "Index", "Day", "1..3") +
                                                      VariableText(xml, "Variable", "B", "1") +
                                                      VariableText(xml, "Variable", "Pages", "Day * B"))));
    Write(Named("k"), FileText(xml, ModuleText(xml, kKinds[4], VariableText(xml, "Variable", "C", "4"))));
    Write(Named("m"),
          FileText(xml, ModuleText(xml, kKinds[0],
                                   VariableText(xml, "Variable", "Own", "1") +
                                       ModuleText(xml, kKinds[1], VariableText(xml, "Variable", "Q", "2")) +
                                       ModuleText(xml, kKinds[2], VariableText(xml, "Variable", "R", "3")) +
                                       IncludeText(xml, kKinds[3], Named("sub/l")) +
                                       IncludeText(xml, kKinds[4], Named("k")))));
  }

  // The model's files as they are now become the ones each case starts
  // from.
  void KeepFiles() {
    kept_.clear();
    for (const std::string &path : {Model(), Linked(kKinds[3]), Linked(kKinds[4])}) kept_.push_back(ReadWhole(path));
  }
  // The kept files back in place, no copy, and the file that merges Cx := 9
  // into module k.
  void RestoreFiles(const Kind &k) {
    const std::string paths[] = {Model(), Linked(kKinds[3]), Linked(kKinds[4])};
    for (size_t i = 0; i < kept_.size(); ++i) std::ofstream(paths[i], std::ios::binary) << kept_[i];
    std::filesystem::remove_all(home_ / "other");
    std::filesystem::create_directory(home_ / "other");
    Write(Named("merged"), FileText(xml_, ModuleText(xml_, k, VariableText(xml_, "Variable", "Cx", "9"))));
  }

  // What the engine answers for each probe, as one text.
  template <class Ask>
  static std::string Probes(Edit edit, Ask ask) {
    std::string all;
    for (const char *p : {"(Own)", "(Q)", "(R)", "(B)", "(C)", "(Pages)", "(SampleSize)", "(Randomseed)", "(Time)"})
      all += std::string(p) + " " + ask(p);
    if (edit == Edit::kMerge)
      for (const char *p : {"(Cx)", "(Isin Of Cx)"}) all += std::string(p) + " " + ask(p);
    return all;
  }

  // The files of L and K as they are now, to tell which a save replaced.
  void KeepLinkedFiles() {
    for (int i : {3, 4}) inodes_[i - 3] = Inode(Linked(kKinds[i]));
  }
  // The linked files of modules the edit did not touch are the files they
  // were; a save that rewrote one rewrote a module nobody changed.
  void ExpectUntouchedLinkedFiles(const Kind &edited, Edit edit) const {
    for (int i : {3, 4}) {
      const Kind &k = kKinds[i];
      if (edit != Edit::kSystemVariables && &k == &edited) continue;
      EXPECT_EQ(Inode(Linked(k)), inodes_[i - 3]) << k.word << " " << k.module << " was rewritten";
    }
  }

 private:
  void Write(const std::string &relative, const std::string &text) {
    std::ofstream(Path(relative), std::ios::binary) << text;
  }

  std::filesystem::path home_;
  bool xml_ = false;
  std::vector<std::string> kept_;
  ino_t inodes_[2] = {};
};

// A copy names the modules of a file of their own by their files alone:
// it holds what the engine holds unless the edit lies in such a module's
// file and not yet there. The system variables belong to the model.
bool CopyIsRefused(const Kind &k, Edit edit) { return k.ownFile && edit != Edit::kSystemVariables; }

class SavedEditsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }

  std::string Ask(const char *expression) {
    Drain();
    QuorvelEngine_SendCommand(handle_, expression);
    return Drain();
  }

  // The model's files as the engine saves them: the hand-written files
  // opened and saved, which gives the model's file its record.
  void SaveModelFiles(bool xml) {
    files_.WriteFiles(xml);
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, files_.Model().c_str())) << Drain();
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, nullptr)) << Drain();
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_)) << Drain();
    ASSERT_NE(ReadWhole(files_.Model()).find(xml ? "<fileinfo>" : "Fileinfo: "), std::string::npos);
    files_.KeepFiles();
    Drain();
  }

  void OpenSavedModel(const Kind &k) {
    files_.RestoreFiles(k);
    files_.KeepLinkedFiles();
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, files_.Model().c_str())) << Drain();
    Drain();
  }

  void ApplyEdit(const Kind &k, Edit edit) {
    switch (edit) {
      case Edit::kDefinition: ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, k.variable, "Definition", "77")); break;
      case Edit::kSystemVariables:
        // Typed while the module is the current one.
        ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, (std::string("Select ") + k.module).c_str())) << Drain();
        for (const char *setting : k.settings) ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, setting)) << Drain();
        if (k.module[0] != 'M') {
          ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, (std::string("Close ") + k.module).c_str())) << Drain();
        }
        break;
      case Edit::kMerge: ASSERT_TRUE(QuorvelEngine_AddModule(handle_, files_.Merged().c_str(), 1)) << Drain(); break;
    }
    Drain();
  }

  std::string Probes(Edit edit) {
    return SavedEdits::Probes(edit, [this](const char *p) { return Ask(p); });
  }

  SavedEdits files_{home_.path()};
};

// Each save road of the C API and the statements, after each edit of each
// module kind, in both formats.
TEST_F(SavedEditsTest, EverySavedEditReopensOrTheSaveIsRefused) {
  enum class Road { kModelNull, kModelSame, kModelNew, kFileOfEdit, kFileOfModelNew, kStatement, kModelIn, kIn };
  struct RoadRow {
    Road road;
    const char *name;
    bool copy;  // written as a copy: refused while a linked file lacks the edit
  };
  const RoadRow kRoads[] = {
      {Road::kModelNull, "SaveModel(NULL)", false},
      {Road::kModelSame, "SaveModel(its path)", false},
      {Road::kModelNew, "SaveModel(new path)", false},
      {Road::kFileOfEdit, "SaveFile(the edited file, NULL)", false},
      {Road::kFileOfModelNew, "SaveFile(M, new path)", true},
      {Road::kStatement, "Save Model", false},
      {Road::kModelIn, "Save Model In", true},
      {Road::kIn, "Save In", true},
  };
  for (const bool xml : {false, true}) {
    SaveModelFiles(xml);
    for (const Kind &k : kKinds)
      for (const Edit edit : kEdits)
        for (const RoadRow &r : kRoads) {
          SCOPED_TRACE(std::string(xml ? "xml" : "text") + ", " + EditName(edit) + " of " + k.word + " " + k.module +
                       ", " + r.name);
          OpenSavedModel(k);
          ApplyEdit(k, edit);
          const std::string held = Probes(edit);
          const bool toCopy = r.road == Road::kModelNew || r.copy;
          const std::string written = toCopy ? files_.Copy() : files_.Model();
          const std::string copyPath = files_.Copy();
          // The file the edit lies in: the linked file for L and K, else the
          // model's.
          const char *editedFile = k.ownFile && edit != Edit::kSystemVariables ? k.module : "M";
          bool saved = false;
          switch (r.road) {
            case Road::kModelNull: saved = QuorvelEngine_SaveModel(handle_, nullptr); break;
            case Road::kModelSame: saved = QuorvelEngine_SaveModel(handle_, files_.Model().c_str()); break;
            case Road::kModelNew: saved = QuorvelEngine_SaveModel(handle_, copyPath.c_str()); break;
            case Road::kFileOfEdit: saved = QuorvelEngine_SaveFile(handle_, editedFile, nullptr); break;
            case Road::kFileOfModelNew: saved = QuorvelEngine_SaveFile(handle_, "M", copyPath.c_str()); break;
            case Road::kStatement: saved = QuorvelEngine_SendCommand(handle_, "Save Model"); break;
            case Road::kModelIn:
              saved = QuorvelEngine_SendCommand(handle_, ("Save Model In " + copyPath).c_str());
              break;
            case Road::kIn: saved = QuorvelEngine_SendCommand(handle_, ("Save In " + copyPath).c_str()); break;
          }
          const std::string output = Drain();
          if (r.copy && CopyIsRefused(k, edit)) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
            EXPECT_NE(output.find(std::string(k.word) + " " + k.module + " has changes not saved to its file"),
                      std::string::npos)
                << output;
            EXPECT_FALSE(std::filesystem::exists(copyPath));
          } else {
            EXPECT_TRUE(saved) << output;
            EXPECT_EQ(QuorvelEngine_GetError(handle_), 0) << output;
            files_.ExpectUntouchedLinkedFiles(k, edit);
            ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
            ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, written.c_str())) << Drain() << ReadWhole(written);
            Drain();
            EXPECT_EQ(Probes(edit), held);
          }
          ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
          Drain();
        }
  }
}

// A save refused, or one that could not write, leaves the change marks as
// they were: the module nobody changed still holds back no copy.
TEST_F(SavedEditsTest, ARefusedSaveLeavesNoChangeBehind) {
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    SaveModelFiles(xml);
    OpenSavedModel(kKinds[3]);
    ApplyEdit(kKinds[4], Edit::kDefinition);
    EXPECT_FALSE(QuorvelEngine_SaveFile(handle_, "M", files_.Copy().c_str()));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    EXPECT_FALSE(QuorvelEngine_SaveFile(handle_, "L", files_.Path("none/l.qel").c_str()));
    EXPECT_NE(QuorvelEngine_GetError(handle_), 0);
    Drain();
    ASSERT_TRUE(QuorvelEngine_SaveFile(handle_, "K", nullptr)) << Drain();
    const std::string held = Probes(Edit::kDefinition);
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save Model In " + files_.Copy()).c_str())) << Drain();
    files_.ExpectUntouchedLinkedFiles(kKinds[4], Edit::kDefinition);
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, files_.Copy().c_str())) << Drain();
    Drain();
    EXPECT_EQ(Probes(Edit::kDefinition), held);
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

class SavedEditsAutomationTest : public test::AutomationTest {
 protected:
  bool Open(const std::string &path) {
    com::BSTR p = com::BstrFromAnsi(path), result = nullptr;
    const com::HRESULT hr = engine_->OpenModel(&p, &result);
    com::SysFreeString(p);
    return hr == com::S_OK && Take(result) == "M";
  }
  bool Close() {
    com::VARIANT_BOOL closed = 0;
    return engine_->CloseModel(&closed) == com::S_OK && closed == 1;
  }
  bool SaveModel(const std::string &path) {
    com::BSTR p = com::BstrFromAnsi(path);
    com::VARIANT_BOOL saved = 0;
    EXPECT_EQ(engine_->SaveModel(&p, &saved), com::S_OK);
    com::SysFreeString(p);
    return saved == 1;
  }
  bool SaveModuleFile(const char *module, const std::string &path) {
    com::BSTR m = com::BstrFromAnsi(module), p = com::BstrFromAnsi(path);
    com::VARIANT_BOOL saved = 0;
    EXPECT_EQ(engine_->SaveModuleFile(&m, &p, &saved), com::S_OK);
    com::SysFreeString(m);
    com::SysFreeString(p);
    return saved == 1;
  }
  std::string Ask(const char *expression) {
    SendText(expression);
    return Output();
  }
  void SaveModelFiles(bool xml) {
    files_.WriteFiles(xml);
    ASSERT_TRUE(Open(files_.Model())) << Output();
    ASSERT_TRUE(SaveModel(files_.Model())) << Output();
    ASSERT_TRUE(Close());
    files_.KeepFiles();
  }
  void OpenSavedModel(const Kind &k) {
    files_.RestoreFiles(k);
    files_.KeepLinkedFiles();
    ASSERT_TRUE(Open(files_.Model())) << Output();
  }
  void ApplyEdit(const Kind &k, Edit edit) {
    switch (edit) {
      case Edit::kDefinition: ASSERT_TRUE(SendText(std::string(k.variable) + " := 77")) << Output(); break;
      case Edit::kSystemVariables:
        ASSERT_TRUE(SendText(std::string("Select ") + k.module)) << Output();
        for (const char *setting : k.settings) ASSERT_TRUE(SendText(setting)) << Output();
        if (k.module[0] != 'M') {
          ASSERT_TRUE(SendText(std::string("Close ") + k.module)) << Output();
        }
        break;
      case Edit::kMerge: {
        com::BSTR p = com::BstrFromAnsi(files_.Merged()), result = nullptr;
        com::VARIANT_BOOL merge = 1;
        ASSERT_EQ(engine_->AddModule(&p, &merge, &result), com::S_OK);
        com::SysFreeString(p);
        Take(result);
        ASSERT_EQ(Code(), 0) << Output();
        break;
      }
    }
  }

  SavedEdits files_{home_.path()};
};

// Automation's SaveModel (the model's path, a new path) and SaveModuleFile
// (the model to a new path, the edited file to its own).
TEST_F(SavedEditsAutomationTest, EverySavedEditReopensOrTheSaveIsRefused) {
  enum class Road { kModelSame, kModelNew, kModuleFileOfModelNew, kModuleFileOfEdit };
  const struct {
    Road road;
    const char *name;
  } kRoads[] = {{Road::kModelSame, "SaveModel(its path)"},
                {Road::kModelNew, "SaveModel(new path)"},
                {Road::kModuleFileOfModelNew, "SaveModuleFile(M, new path)"},
                {Road::kModuleFileOfEdit, "SaveModuleFile(the edited file, its path)"}};
  for (const bool xml : {false, true}) {
    SaveModelFiles(xml);
    for (const Kind &k : kKinds)
      for (const Edit edit : kEdits)
        for (const auto &r : kRoads) {
          SCOPED_TRACE(std::string(xml ? "xml" : "text") + ", " + EditName(edit) + " of " + k.word + " " + k.module +
                       ", " + r.name);
          OpenSavedModel(k);
          ApplyEdit(k, edit);
          const std::string held = SavedEdits::Probes(edit, [this](const char *p) { return Ask(p); });
          const bool inLinkedFile = k.ownFile && edit != Edit::kSystemVariables;
          const bool toCopy = r.road == Road::kModelNew || r.road == Road::kModuleFileOfModelNew;
          bool saved = false;
          switch (r.road) {
            case Road::kModelSame: saved = SaveModel(files_.Model()); break;
            case Road::kModelNew: saved = SaveModel(files_.Copy()); break;
            case Road::kModuleFileOfModelNew: saved = SaveModuleFile("M", files_.Copy()); break;
            case Road::kModuleFileOfEdit:
              saved = SaveModuleFile(inLinkedFile ? k.module : "M", inLinkedFile ? files_.Linked(k) : files_.Model());
              break;
          }
          if (r.road == Road::kModuleFileOfModelNew && CopyIsRefused(k, edit)) {
            EXPECT_FALSE(saved);
            EXPECT_NE(Code(), 0);
            EXPECT_NE(Output().find("has changes not saved to its file"), std::string::npos);
            EXPECT_FALSE(std::filesystem::exists(files_.Copy()));
          } else {
            EXPECT_TRUE(saved) << Output();
            EXPECT_EQ(Code(), 0) << Output();
            files_.ExpectUntouchedLinkedFiles(k, edit);
            ASSERT_TRUE(Close());
            ASSERT_TRUE(Open(toCopy ? files_.Copy() : files_.Model())) << Output();
            EXPECT_EQ(SavedEdits::Probes(edit, [this](const char *p) { return Ask(p); }), held);
          }
          ASSERT_TRUE(Close());
        }
  }
}

// SaveModuleFile marks the module to be written; one that wrote nothing
// leaves no mark behind, so a copy of the model is not refused for a module
// nobody changed.
TEST_F(SavedEditsAutomationTest, AFailedModuleSaveLeavesNoChangeBehind) {
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    SaveModelFiles(xml);
    OpenSavedModel(kKinds[0]);
    EXPECT_FALSE(SaveModuleFile("L", files_.Path("none/l.qel")));
    EXPECT_NE(Code(), 0);
    Output();
    EXPECT_TRUE(SaveModuleFile("M", files_.Copy())) << Output();
    EXPECT_EQ(Code(), 0) << Output();
    files_.ExpectUntouchedLinkedFiles(kKinds[0], Edit::kDefinition);
    ASSERT_TRUE(Close());
  }
}

}  // namespace
}  // namespace vosk
