// The programs a case starts and the folders it starts them from: a fresh
// directory per case, processes ended by their id, commands of the Linux
// host, and the environment the started programs see.
#pragma once

#include <windows.h>

#include <set>
#include <string>

#include "waiting.h"

namespace harness {

// The directory of the running test executable (where the built programs are).
std::string BuildDir();

// A fresh temporary directory holding a copy of moritelda.exe and the files a
// case needs; removed with everything in it at the end of the case.
class CaseDir {
public:
    explicit CaseDir(const std::string& nameHint = "case");
    ~CaseDir();
    CaseDir(const CaseDir&) = delete;
    CaseDir& operator=(const CaseDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    // The file's bytes; false when it does not exist.
    bool Read(const std::string& name, std::string& bytes) const;
    bool Exists(const std::string& name) const;
    // Copies a built program (e.g. "moritelda.exe") into the directory.
    void AddProgram(const std::string& exeName) const;

private:
    std::string path_;
};

// A program started in its own process; ended by its process id at the end of
// the case if it is still running.
class Program {
public:
    // Starts exePath from startDir (a directory other than the program's own,
    // so that the program must find its own directory). The command line is
    // the quoted path and the arguments, or, with unquoted, the bare path as a
    // shortcut without quotes would give it.
    Program(const std::string& exePath, const std::string& arguments = "", const std::string& startDir = "",
            bool unquoted = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD ProcessId() const { return processId_; }
    DWORD ThreadId() const { return threadId_; }
    HANDLE Handle() const { return process_; }
    // The exit code, or STILL_ACTIVE when it did not end within the wait.
    DWORD WaitForExit(DWORD timeoutMs = WAIT_MS);
    bool Running() const;
    // Ends the message loop the way the program's own quit commands do.
    bool PostQuit();
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    DWORD threadId_ = 0;
};

// Runs a command line of the Linux host through /bin/sh (Wine starts Unix
// programs, but gives no handle to wait on), and waits until it has ended.
// The command must not contain double quotes. False when it did not end
// within the wait.
bool RunHostCommand(const std::string& shellCommand, DWORD timeoutMs = WAIT_MS);

// The ids of the running processes of that program file name.
std::set<DWORD> ProcessesNamed(const char* exeName);
// A run started right after the last one quit waits until that one's
// single-instance mutex is gone, or it would take itself for a second copy.
void AwaitTheLastRunsEnd();
// Starts the moritelda.exe of dir under a locale of the host. Wine takes the
// locale from the host when a process starts, and a Wine program cannot hand
// its children another one; so the program is started by the host's shell
// (every descriptor to /dev/null, so that nothing it holds keeps the test's
// pipes open) and found as the moritelda.exe that was not running before.
// Its process id, or 0 when none came.
DWORD StartUnderLocale(const CaseDir& dir, const char* locale);

// APPDATA for the programs a case starts, as the user's application data
// (where moritelda keeps its journal when its own directory cannot); the old
// value comes back at the end of the case.
class UserDataFolder {
public:
    explicit UserDataFolder(const std::string& path);
    ~UserDataFolder();
    UserDataFolder(const UserDataFolder&) = delete;
    UserDataFolder& operator=(const UserDataFolder&) = delete;

private:
    bool hadOld_ = false;
    std::string old_;
};

}  // namespace harness
